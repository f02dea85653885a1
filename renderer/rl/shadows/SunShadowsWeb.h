#pragma once

// The web render path's form of the sun's shadow maps: the same maps, boxes and cascade fits as
// the desktop form, but a cascade's casters are drawn with a constant depth offset only (the web
// device offers no slope-scaled rasteriser bias), and the web view shades its sunlight from the
// global map alone. Render thread only.

#include "rl/shadows/SunShadowsBase.h"

namespace vistrel::renderer::rl {

class SunShadowsWeb final : public SunShadowsBase {
public:
    using SunShadowsBase::SunShadowsBase;

    void renderCascadeShadowMap(SunShadowsCascade& cascade, const glm::uvec2& viewportSize,
                                const ShadowBias& bias) override;
};

} // namespace vistrel::renderer::rl
