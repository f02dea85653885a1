/*
 * Turns a screen density and a world density into one maplet level each and keeps the one with
 * more texels.
 */
#include "rl/gi/maplets/LightmapSizeCalculator.h"

#include "cvars/CVarRegistry.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::gi::maplets {

MapletSizeLevel LightmapSizeCalculator::calculateMapletSize(const MapletInstanceGeometry& instance, uint64_t layerEdge,
                                                            float bias, const world::Camera& camera)
{
    const auto [screen, world] =
        CalculateMapletInstanceMetrics(instance, camera, registry.r_giMapletScreenPixelMaxResolution.value);
    const uint64_t edge = uint64_t(float(layerEdge));
    // The density ratio compares areas, so its square root gives the ratio of edges.
    const MapletSizeLevel screenLevel = CalculateMapletSizeLevel(
        std::sqrt(registry.r_giLightmapMapletPixelPerScreenPixel.value / screen.x), edge, bias);
    const MapletSizeLevel worldLevel = CalculateMapletSizeLevel(
        std::sqrt(registry.r_giLightmapMapletPixelPerWorldspaceArea.value / world.x), edge, bias);
    // A higher level halves the edge, so the smaller number is the larger maplet: of levels 1 and
    // 3, level 1 wins.
    return std::min(screenLevel, worldLevel);
}

} // namespace vistrel::renderer::rl::gi::maplets
