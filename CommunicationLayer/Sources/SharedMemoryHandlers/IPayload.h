#pragma once

#include <cstdint>

namespace Vistrel {

// A task's payload bytes, wherever they lie.
class IPayload {
public:
    virtual const char* data() const = 0;
    virtual std::uint64_t size() const = 0;
    virtual ~IPayload() = default;
};

} // namespace Vistrel
