#pragma once

// The composite pass: the lit opaque scene in front of its background (sky box, screen sky cache,
// white background or horizon plate) into the pooled target "CompositeResult", one full-screen
// draw of "Composite.glsl". Keeps no state. Render thread only.
//
// Without a sky box (no cube-map service yet) and without a background cache the scene is put
// over the white background, which needs no sky. An orthographic view shows the sky box as a
// perspective view from its place and with its proportions would.

#include "rl/passes/CompositeBackground.h"

#include "control/camera/CameraUbo.h"
#include "cvars/CVarRegistry.h"
#include "rhi/RenderTarget.h"
#include "rhi/shader/UberParams.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTargetManager;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class GBuffer;

// "CompositeParams", 88 bytes.
struct CompositeParams {
    glm::mat4 skyboxRotation{1.0f};
    glm::vec3 sunDirection{0.0f};
    float sunPower = 0.0f;
    float horizonPlateRotation = 0.0f;
    float skyboxBrightnessScale = 1.0f;
};
static_assert(sizeof(CompositeParams) == 88);

// The rotation of the sky box by `degrees` about +Y.
glm::mat4 skyboxRotationMatrix(float degrees);

rhi::RenderTarget compositePass(const std::shared_ptr<rhi::RenderTargetManager>& renderTargetManager,
                                const CVarRegistry& registry, const CompositeBackground& background,
                                const world::CameraUbo::CameraBuffer& cameraBuffer, const GBuffer& gBuffer,
                                const std::shared_ptr<rhi::Texture2D>& lightBuffer,
                                const std::shared_ptr<rhi::Texture2D>& exposureTexture, const glm::vec3& sunDirection,
                                rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2D>& backgroundCache,
                                bool horizonPlate, rhi::shader::UberParams uberParams);

} // namespace vistrel::renderer::rl
