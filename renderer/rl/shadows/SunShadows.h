#pragma once

// The desktop form of the sun's shadow maps: a cascade draws the scene's shadow casters culled
// against its camera into its layer of the cascade array, with a rasteriser-style depth bias
// (r_sunShadowOffsetFactor, r_sunShadowOffsetUnits); a cascade whose fit and casters did not change
// keeps its map. Render thread only.

#include "rl/shadows/SunShadowsBase.h"

namespace vistrel::renderer::rl {

class SunShadows final : public SunShadowsBase {
public:
    SunShadows(rhi::RenderExecutor& executor, ISceneRenderingManager& scene, const CVarRegistry& registry,
               const rhi::GPUResourceAllocatorPtr& allocator)
        : SunShadowsBase(executor, scene, registry, allocator)
    {
        m_keepsUnchangedCascades = true;
    }

    void renderCascadeShadowMap(SunShadowsCascade& cascade, const glm::uvec2& viewportSize,
                                const ShadowBias& bias) override;
};

} // namespace vistrel::renderer::rl
