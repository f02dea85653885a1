#pragma once

// Where the sun's direction comes from: the date, hour, time zone and place, or an explicit
// direction. The values are those of the interface's date record.

#include <cstdint>

namespace vistrel::renderer::world {

enum class SunMode : std::int32_t {
    PlaceAndTime = 0,
    Explicit = 1,
};

} // namespace vistrel::renderer::world
