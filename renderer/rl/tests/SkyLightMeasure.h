#pragma once

// The measure of the sky's light on open ground against the sun's: a grey floor 40 m wide (y up,
// as the sky's) and, 2.5 m over its middle, a plate 0.4 m square whose shadow a camera looks down
// on from 3 m above, 0.8 m to every side of the spot. The spot sees all but some 0.4 % of the sky
// (the plate's cosine-weighted share of it); the sunlit floor around it takes the sun and the
// same sky. Its ratio, the spot's light over the sunlit floor's less the spot's, is that of the
// sky's irradiance on level ground to the sun's (a clear sky's "DHI / (DNI sin h)"). The floor is
// also the land the sky shows below its horizon (the model's ground goes on to the horizon), and
// the land's light that the air sends back down is part of the sky's: its albedo is that of the
// clear sky the ratio is held against (Bird and Hulstrom's, 0.2). Shared by the rendering test and
// the benchmark of the sky's light; glm only.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vistrel::skylight {

inline constexpr glm::uvec2 OpenGroundFrame{48, 48};
inline constexpr float PlateHeight = 2.5f;
inline constexpr float PlateSide = 0.4f;
inline constexpr float PlateThickness = 0.02f;
inline constexpr float FloorHalfWidth = 20.0f;
inline constexpr float CameraHeight = 3.0f;
// Half the floor the camera sees to each side of the spot (its field of view's half tangent times
// its height).
inline constexpr float SeenHalfWidth = 0.8f;
// The ground's linear albedo.
inline constexpr float GroundAlbedo = 0.2f;
// How far the detail levels' ratios may lie apart (the largest over the smallest, less one).
inline constexpr double LevelSpread = 0.05;

// The sRGB colour a material gives for a linear albedo (the ground's by default).
inline float srgbColour(float albedo = GroundAlbedo)
{
    return albedo <= 0.0031308f ? 12.92f * albedo : 1.055f * std::pow(albedo, 1.0f / 2.4f) - 0.055f;
}

// Towards a sun `elevation` degrees high, in the +x half of the sky.
inline glm::vec3 towardsSun(double elevation)
{
    const double h = elevation * std::numbers::pi / 180.0;
    return glm::vec3(float(std::cos(h)), float(std::sin(h)), 0.0f);
}

// Where the plate's shadow falls on the floor.
inline glm::vec3 spotCentre(double elevation)
{
    const glm::vec3 sun = towardsSun(elevation);
    return glm::vec3(-PlateHeight * sun.x / sun.y, 0.0f, 0.0f);
}

// The camera's horizontal field of view (radians), square frames.
inline float fieldOfView()
{
    return 2.0f * std::atan(SeenHalfWidth / CameraHeight);
}

inline double luminance(const glm::vec3& c)
{
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// The light of the spot's middle (a quarter of the plate's side to each side) and of the sunlit
// floor around it (further than 0.35 m from the spot's middle along x or z), as luminance.
struct SpotLight {
    double shaded = 0.0;
    double sunlit = 0.0;
    double skyOverSun() const { return sunlit > shaded ? shaded / (sunlit - shaded) : 0.0; }
};

// From a frame of `frame` pixels, `light(column, row)` each pixel's linear light; the measure is
// the same whichever way the frame's rows run.
template <typename Light>
SpotLight measureSpot(const Light& light, glm::uvec2 frame = OpenGroundFrame)
{
    double shaded = 0.0, sunlit = 0.0;
    int shadedCount = 0, sunlitCount = 0;
    for (uint32_t row = 0; row < frame.y; ++row) {
        for (uint32_t column = 0; column < frame.x; ++column) {
            const glm::vec2 ground =
                ((glm::vec2(float(column), float(row)) + 0.5f) / glm::vec2(frame) * 2.0f - 1.0f) * SeenHalfWidth;
            const float from = std::max(std::abs(ground.x), std::abs(ground.y));
            const double value = luminance(light(column, row));
            if (from < 0.25f * PlateSide) {
                shaded += value;
                ++shadedCount;
            } else if (from > 0.35f && from < 0.75f) {
                sunlit += value;
                ++sunlitCount;
            }
        }
    }
    return {shadedCount ? shaded / shadedCount : 0.0, sunlitCount ? sunlit / sunlitCount : 0.0};
}

} // namespace vistrel::skylight
