#pragma once

// The time of day as the world file stores it (56 bytes in this order): the date, hour and place,
// the sun mode, the azimuth of an explicit sun and the sun's direction.

#include <cstdint>

#include <glm/vec3.hpp>

namespace vistrel::renderer::world {

struct TimeOfDayValues {
    float hour = 12.0f;
    std::uint32_t day = 21;
    std::uint32_t month = 6;
    std::uint32_t year = 2020;
    double longitude = 12.0;
    double latitude = 50.0;
    float timeZone = 0.0f;
    std::uint32_t sunMode = 0;
    float sunAzimuth = 0.0f;
    glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};

    bool operator==(const TimeOfDayValues& other) const noexcept = default;
};

} // namespace vistrel::renderer::world
