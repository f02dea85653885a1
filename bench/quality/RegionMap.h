#pragma once

// Which region of the generated house each pixel of the report's pictures shows, found by casting
// the camera's ray through the pixel's centre into the house's triangles: the sky, a wall facing
// the sun in its light, a wall turned away from the sun, the ground in the sun or in the house's
// shadow, a window's glass (and what shows through it), the rest of the house (roof, doors), and
// the land below the horizon beyond the model's ground (not scored).
// Pixels near the border of two regions belong to neither (Edge), so that a picture's region means
// are not skewed by a pixel of their neighbour.

#include "GeneratedHouse.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace vistrel::bench::quality {

// Land: what lies beyond the model's ground below the horizon (a person's lawn ends short of it).
enum class Region : uint8_t { Sky, SunlitWall, ShadedWall, SunlitGround, ShadedGround, Pane, OtherHouse, Land, Edge };
constexpr int RegionCount = 9;

const char* regionName(Region region);

// A pinhole camera as the renderers take it: a horizontal field of view over the picture's width.
struct PinholeView {
    glm::vec3 eye;
    glm::vec3 target;
    float horizontalFov = 0.0f; // radians
    int width = 0;
    int height = 0;

    // The unit direction of the ray through a point of the picture, in pixels from its top left
    // corner (a pixel's centre is at its index plus a half).
    glm::vec3 direction(float x, float y) const;
};

class RegionMap {
public:
    RegionMap(const GeneratedHouse& house, const PinholeView& view, const glm::vec3& towardsSun);

    Region at(int x, int y) const { return m_regions[std::size_t(y) * std::size_t(m_width) + std::size_t(x)]; }
    // Whether a pixel shows the house or the ground (the pictures are scored there), edges included.
    bool scored(int x, int y) const { return m_scored[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] != 0; }
    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }

private:
    int m_width;
    int m_height;
    std::vector<Region> m_regions;
    std::vector<uint8_t> m_scored;
};

} // namespace vistrel::bench::quality
