#pragma once

// The per-frame input of the transparency pass: which culling result to draw, the camera, the
// section plane, the quality of the frame, the sky and the sun, and what reflections may use.
// Reflections traced by the GI pass need a GI pass; without one (`giAvailable` false) every
// layer is shaded with sky reflections only. `fogResult` is the fog of the frame (empty: none),
// which the pass lays over the scene behind and in front of the transparent layers.

#include "rl/culling/CullingId.h"
#include "rl/culling/CullingParameters.h"
#include "rl/fog/FogResult.h"
#include "rl/settings/RenderSettingsTypes.h"

#include "control/camera/CameraUbo.h"
#include "rhi/RenderTarget.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

class SectionPlaneState;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class Cubemap;
}
namespace vistrel::renderer::rl::gi {
class GIBase;
struct GiFrameInputs;
} // namespace vistrel::renderer::rl::gi

namespace vistrel::renderer::rl {

class RenderingMode;

struct AlphaPassParameters {
    AlphaPassParameters(const CVarRegistry& registry, const world::CameraUbo::CameraBuffer* cameraBuffer,
                        const SectionPlaneState* sectionPlaneState, CullingId cullingId,
                        CullingParameters::CullingResultType cullingResultType,
                        std::shared_ptr<rhi::Cubemap> skyCubeMap, const glm::vec3& sunDirection);
    AlphaPassParameters(const CVarRegistry& registry, const world::CameraUbo::CameraBuffer* cameraBuffer,
                        const SectionPlaneState* sectionPlaneState, CullingId cullingId,
                        CullingParameters::CullingResultType cullingResultType,
                        std::shared_ptr<rhi::Cubemap> skyCubeMap, const glm::vec3& sunDirection,
                        const RenderingMode* renderingMode, rhi::RenderTarget lastSceneTarget, FogResult fogResult);

    // Quality, sample index, accumulation and texture bias of the current frame.
    void setCurrentRenderingMode(const RenderingMode& mode, const CVarRegistry& registry);
    // The GI pass's kind of tracer; NONE without a GI pass.
    settings::RayTracingMode rayTracingMode() const noexcept;

    CullingId cullingId;
    CullingParameters::CullingResultType cullingResultType;
    const world::CameraUbo::CameraBuffer* cameraBuffer;
    const SectionPlaneState* sectionPlaneState;
    settings::QualityState qualityState = settings::QualityState::DEFAULT;
    std::shared_ptr<rhi::Cubemap> skyCubeMap;
    uint64_t frameSampleIndex = 0;
    bool accumulating = false;
    float textureLodBias = 0.0f;
    glm::vec3 sunDirection;
    glm::vec3 sunIntensity{0.0f};
    rhi::RenderTarget lastSceneTarget;
    FogResult fogResult;
    bool reflectionsEnabled = false;
    bool giAvailable = false;
    // The GI pass that traces the layers' reflections, with its frame's inputs (either null: the
    // layers reflect the sky).
    gi::GIBase* gi = nullptr;
    const gi::GiFrameInputs* giInputs = nullptr;
};

} // namespace vistrel::renderer::rl
