#pragma once

// A sky box level read back texel by texel: each texel's direction (Vulkan's order and orientation
// of the cube's faces), its solid angle and its radiance, for the tests that hold the light a sky
// box gives against the light it should hold. glm only.

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vistrel::renderer::rl::testing {

struct SkyBoxTexel {
    glm::dvec3 direction{0.0};
    double solidAngle = 0.0;
    glm::dvec3 radiance{0.0};
};

// The direction a texel's middle shows on a face of a cube map, from the face's coordinates s and
// t in [-1, 1] (not normalised: its length is the texel's distance from the cube's middle).
inline glm::dvec3 cubeDirection(uint32_t face, double s, double t)
{
    switch (face) {
    case 0:
        return {1.0, -t, -s};
    case 1:
        return {-1.0, -t, s};
    case 2:
        return {s, 1.0, t};
    case 3:
        return {s, -1.0, -t};
    case 4:
        return {s, -t, 1.0};
    default:
        return {-s, -t, -1.0};
    }
}

// Every `stride`-th texel along each row and column of the six faces (RGBA_16F, `size` texels), its
// solid angle grown to the stride's square of texels it stands for.
inline std::vector<SkyBoxTexel> skyBoxTexels(const std::array<std::vector<uint8_t>, 6>& faces, glm::uvec2 size,
                                             uint32_t stride = 1)
{
    std::vector<SkyBoxTexel> texels;
    for (uint32_t face = 0; face < 6; ++face) {
        if (faces[face].size() < std::size_t(size.x) * size.y * 8) {
            continue;
        }
        for (uint32_t y = stride / 2; y < size.y; y += stride) {
            for (uint32_t x = stride / 2; x < size.x; x += stride) {
                const glm::dvec3 d =
                    cubeDirection(face, (x + 0.5) / size.x * 2.0 - 1.0, (y + 0.5) / size.y * 2.0 - 1.0);
                const double length = glm::length(d);
                uint16_t half[4];
                std::memcpy(half, &faces[face][(std::size_t(y) * size.x + x) * 8], sizeof half);
                texels.push_back({d / length,
                                  4.0 * stride * stride / (double(size.x) * size.y) / (length * length * length),
                                  glm::dvec3(glm::unpackHalf1x16(half[0]), glm::unpackHalf1x16(half[1]),
                                             glm::unpackHalf1x16(half[2]))});
            }
        }
    }
    return texels;
}

} // namespace vistrel::renderer::rl::testing
