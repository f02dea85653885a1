#pragma once

// The lightmap's size calculator: the larger of the maplet that gives the instance's densest
// triangle r_giLightmapMapletPixelPerWorldspaceArea texels per square metre and the one that
// gives it r_giLightmapMapletPixelPerScreenPixel texels per pixel it covers on screen.

#include "rl/gi/maplets/MapletSizeCalculatorBase.h"

namespace vistrel::renderer::rl::gi::maplets {

class LightmapSizeCalculator : public MapletSizeCalculatorBase {
public:
    using MapletSizeCalculatorBase::MapletSizeCalculatorBase;

    MapletSizeLevel calculateMapletSize(const MapletInstanceGeometry& instance, uint64_t layerEdge, float bias,
                                        const world::Camera& camera) override;
    void resetCaches() override {}
};

} // namespace vistrel::renderer::rl::gi::maplets
