#pragma once

// The small scene the web path's tests draw through both render paths: a grey backdrop filling
// the 32 x 32 view of frontCamera behind three coloured quads (rough dielectrics and a smooth
// metal), which shadow it from a sun behind the camera.

#include "FrameTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace vistrel::renderer::rl::testing::webscene {

inline constexpr glm::uvec2 ViewSize{32, 32};

inline glm::mat4 quadAt(const glm::vec3& centre, float size)
{
    return glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(size));
}

inline std::vector<QuadScene::Quad> litQuads()
{
    return {
        {quadAt(glm::vec3(0.0f, 0.0f, -1.0f), 8.0f), glm::vec3(0.5f), 1.0f, 0.0f},
        {quadAt(glm::vec3(-0.9f, 0.6f, 0.0f), 0.8f), glm::vec3(0.8f, 0.1f, 0.1f), 1.0f, 0.0f},
        {quadAt(glm::vec3(0.9f, 0.6f, 0.0f), 0.8f), glm::vec3(0.1f, 0.7f, 0.1f), 0.6f, 0.0f},
        {quadAt(glm::vec3(0.0f, -0.8f, 0.0f), 0.8f), glm::vec3(0.1f, 0.2f, 0.8f), 0.3f, 1.0f},
    };
}

// The pixel at the centre of a quad's square at `depth` (the view is 90 degrees wide: x over the
// distance spans [-1, 1] across it).
inline uint32_t pixelOf(const glm::vec2& centre, float depth)
{
    const float distance = 2.0f - depth;
    const glm::vec2 ndc = centre / distance;
    const glm::uvec2 pixel(glm::floor((ndc * 0.5f + 0.5f) * glm::vec2(ViewSize)));
    return pixel.y * ViewSize.x + pixel.x;
}

} // namespace vistrel::renderer::rl::testing::webscene
