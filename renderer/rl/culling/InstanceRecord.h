#pragma once

// The per-instance vertex stream of every model draw (8 bytes, see
// getVertexInputInfoForAttributeFlagsInstanced). Records written by the culling shaders keep the
// model entity index in the low 24 bits and the instance's visibility (0 to 255, read as v / 255)
// in the high 8 bits; records of the unculled path hold the plain entity index.

#include <cstdint>

namespace vistrel::renderer::rl {

struct InstanceRecord {
    static constexpr std::uint32_t EntityIndexMask = 0xFFFFFFu;

    std::uint32_t entityIndex = 0;
    std::uint16_t frontMaterialIndex = 0;
    std::uint16_t backMaterialIndex = 0;

    bool operator==(const InstanceRecord& other) const noexcept = default;
};
static_assert(sizeof(InstanceRecord) == 8);

} // namespace vistrel::renderer::rl
