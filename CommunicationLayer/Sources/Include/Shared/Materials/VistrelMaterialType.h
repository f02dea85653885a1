#pragma once

#include <cstdint>

namespace Vistrel::Materials {

// The material editor's kind of material; signed 32-bit on the link. Other values are not valid.
enum class VistrelMaterialType : std::int32_t {
    Generic = 0,
    Grass = 1,
    Water = 2,
    Foliage = 3,
    ClearCoat = 4,
    Carpet = 5,
    SelfIlluminated = 6,
};

} // namespace Vistrel::Materials
