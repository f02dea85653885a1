/*
 * Each preset picks a base triangle budget and passes it to one shared helper, which reads the
 * common console variables and then fixes the alpha, view-turn and hit-count fields. The hardware
 * global-illumination preset replaces some of these values afterwards, so its assignments must
 * stay behind the helper call.
 */
#include "rl/bvh/BvhCullingParameters.h"

#include "cvars/CVarRegistry.h"
#include "rl/settings/RenderSettings.h"

namespace vistrel::renderer::rl::bvh {

namespace {
// The four fields assigned here are exactly those initFromRegistry leaves alone, so no preset
// depends on the struct's default values. A new field needs a line in one of the two places.
BvhCullingParameters preset(const CVarRegistry& registry, int base, bool highQualityCapture)
{
    BvhCullingParameters parameters;
    parameters.initFromRegistry(registry, base, highQualityCapture);
    parameters.skipAlphaMaterials = true;
    parameters.rebuildOnViewTurn = false;
    parameters.useHitCounts = false;
    parameters.hitCountScale = 1.0f;
    return parameters;
}
} // namespace

void BvhCullingParameters::initFromRegistry(const CVarRegistry& registry, int base, bool highQuality)
{
    lod = registry.r_bvhLod.value;
    surfaceAreaWeight = registry.r_giSurfaceAreaWeight.value;
    viewAngleRatio = registry.r_giViewAngleRatio.value;
    cullEarlyOutThreshold = registry.r_giCullEarlyOutThreshold.value;
    emissiveImportance = registry.r_giEmissiveImportance.value;
    emissiveProximityDistance = registry.r_giEmissiveProximityDistance.value;
    distanceWeight = registry.r_giDistanceWeight.value;
    highQualityCapture = highQuality;
    // The base is only an input: the budget that counts is what the settings helper makes of it
    // and the capture flag.
    maxTriangleCount = settings::getNumBvhTriangles(registry, base, highQuality);
}

BvhCullingParameters BvhCullingParameters::GetGiBvhParametersForSWRT(const CVarRegistry& registry,
                                                                     bool highQualityCapture)
{
    return preset(registry, registry.r_giMaxTriangleCount.value, highQualityCapture);
}

BvhCullingParameters BvhCullingParameters::GetGiBvhParametersForHWRT(const CVarRegistry& registry,
                                                                     bool highQualityCapture)
{
    // The switch chooses the budget variable only. The angle ratio and the early-out threshold
    // below come from the RTX variables either way.
    const int base = registry.r_giForceDefaultParamsForRTX.value ? registry.r_giMaxTriangleCount.value
                                                                 : registry.r_giMaxTriangleCountRTX.value;
    BvhCullingParameters parameters = preset(registry, base, highQualityCapture);
    // Negated: alpha meshlets stay in the structure when reflections are to show them.
    parameters.skipAlphaMaterials = !settings::showAlphaMaterialInReflections(registry, true);
    parameters.viewAngleRatio = registry.r_giViewAngleRatioRTX.value;
    parameters.cullEarlyOutThreshold = registry.r_giCullEarlyOutThresholdRTX.value;
    return parameters;
}

BvhCullingParameters BvhCullingParameters::GetSunShadowBvhParametersForHWRT(const CVarRegistry& registry,
                                                                            bool highQualityCapture)
{
    // Sun shadows share the r_gi scoring weights and differ from the software preset above in
    // their budget variable.
    return preset(registry, registry.r_rtSunMaxTriangleCountRTX.value, highQualityCapture);
}

BvhCullingParameters BvhCullingParameters::GetSunShadowBvhParametersForSWRT(const CVarRegistry& registry,
                                                                            bool highQualityCapture)
{
    return preset(registry, registry.r_rtSunMaxTriangleCount.value, highQualityCapture);
}

} // namespace vistrel::renderer::rl::bvh
