#pragma once

// The web render path's form of the sun's shadow maps: the same maps, boxes, cascade fits and
// depth bias as the desktop form (r_sunShadowOffsetUnits in steps of the depth's precision and
// r_sunShadowOffsetFactor of its slope, never a shift of the clip-space depth, which would move
// the casters past the map's far end), but a cascade is redrawn on its schedule even when its fit
// did not change. Render thread only.

#include "rl/shadows/SunShadowsBase.h"

namespace vistrel::renderer::rl {

class SunShadowsWeb final : public SunShadowsBase {
public:
    using SunShadowsBase::SunShadowsBase;

    void renderCascadeShadowMap(SunShadowsCascade& cascade, const glm::uvec2& viewportSize,
                                const ShadowBias& bias) override;
};

} // namespace vistrel::renderer::rl
