#pragma once

// A value of type T at a byte offset of bytes read back from the device.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vistrel::renderer::world::testing {

template <typename T>
T at(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

} // namespace vistrel::renderer::world::testing
