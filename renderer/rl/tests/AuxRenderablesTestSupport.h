#pragma once

// Test aid of the auxiliary renderables: a manager and its drawer on this machine's device, and
// one frame of them drawn over a black target with a scene depth of one value everywhere.

#include "FrameTestSupport.h"

#include "rl/auxrenderables/AuxRenderablesDrawer.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "cvars/CVarRegistry.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace vistrel::renderer::rl::testing {

class AuxRenderablesTest : public FrameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The manager's frame update with `camera`, then the drawer over a black target of `size`
    // whose scene depth is `sceneDepth` everywhere (reverse depth: 0 is nothing in the scene):
    // the target's colours. The sun shines along +Z, as much of it as `sunOcclusion`'s texel
    // lets through. The view's camera record is `recordCamera`'s (none: `camera`'s).
    std::vector<glm::vec4> drawFrame(glm::uvec2 size, const world::Camera& camera, float sceneDepth = 0.0f,
                                     const std::shared_ptr<rhi::Texture2D>& sunOcclusion = nullptr,
                                     const world::Camera* recordCamera = nullptr);
    // The same over `sceneDepth` (a depth or colour target, read in its red channel).
    std::vector<glm::vec4> drawFrameOver(glm::uvec2 size, const world::Camera& camera,
                                         const rhi::RenderTarget& sceneDepth,
                                         const std::shared_ptr<rhi::Texture2D>& sunOcclusion = nullptr,
                                         const world::Camera* recordCamera = nullptr);
    // The pixel that a world position falls on, as the scene's own draws place it.
    static glm::ivec2 pixelOf(const world::Camera& camera, glm::uvec2 size, const glm::vec3& position);
    // The mouse's position (0 to 1 across, v downwards) over the centre of that pixel.
    static glm::vec2 uvOf(const world::Camera& camera, glm::uvec2 size, const glm::vec3& position);
    static glm::vec4 at(const std::vector<glm::vec4>& texels, glm::uvec2 size, glm::ivec2 pixel)
    {
        return texels[size_t(pixel.y) * size.x + size_t(pixel.x)];
    }

    // The drawer's settings: single-sampled unless a test says otherwise.
    CVarRegistry drawerRegistry;
    std::unique_ptr<auxrenderables::AuxRenderablesManager> manager;
    std::unique_ptr<auxrenderables::AuxRenderablesDrawer> drawer;
};

} // namespace vistrel::renderer::rl::testing
