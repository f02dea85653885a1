// The parameter presets of hierarchy culling.
#include "rl/bvh/BvhCullingParameters.h"

#include "cvars/CVarRegistry.h"

#include <gtest/gtest.h>

namespace vistrel::renderer::rl::bvh::culling_parameters_test {

using Preset = BvhCullingParameters (*)(const CVarRegistry&, bool);

TEST(BvhCullingParameters, PresetBudgetsFollowDetailCaptureAndHeadset)
{
    struct Case {
        const char* name;
        Preset preset;
        int budget;
        int captureBudget;
    };
    const Case cases[] = {
        {"GI software", &BvhCullingParameters::GetGiBvhParametersForSWRT, 100000, 200000},
        {"GI hardware", &BvhCullingParameters::GetGiBvhParametersForHWRT, 400000, 800000},
        {"sun software", &BvhCullingParameters::GetSunShadowBvhParametersForSWRT, -1, -1},
        {"sun hardware", &BvhCullingParameters::GetSunShadowBvhParametersForHWRT, -1, -1},
    };
    CVarRegistry registry;
    for (const Case& c : cases) {
        const BvhCullingParameters still = c.preset(registry, false);
        const BvhCullingParameters capture = c.preset(registry, true);
        EXPECT_EQ(still.maxTriangleCount, c.budget) << c.name;
        EXPECT_EQ(capture.maxTriangleCount, c.captureBudget) << c.name;
        EXPECT_TRUE(capture.highQualityCapture) << c.name;
        EXPECT_NE(still, capture) << c.name << ": the capture flag is part of the record";
        EXPECT_FALSE(still.rebuildOnViewTurn);
        EXPECT_FALSE(still.useHitCounts);
        EXPECT_EQ(still.lod, registry.r_bvhLod.value);
    }
    registry.vr_hmd.value = true;
    EXPECT_EQ(BvhCullingParameters::GetGiBvhParametersForSWRT(registry, true).maxTriangleCount, 80000)
        << "a headset takes 0.8 of the budget and a capture does not double it";
}

TEST(BvhCullingParameters, ForcedDefaultsForHardwareKeepTheHardwareAngleAndThreshold)
{
    CVarRegistry registry;
    registry.r_giForceDefaultParamsForRTX.value = true;
    registry.r_giViewAngleRatioRTX.value = 0.25f;
    const BvhCullingParameters parameters = BvhCullingParameters::GetGiBvhParametersForHWRT(registry, false);
    EXPECT_EQ(parameters.maxTriangleCount, 100000);
    EXPECT_EQ(parameters.viewAngleRatio, 0.25f);
    EXPECT_EQ(parameters.cullEarlyOutThreshold, registry.r_giCullEarlyOutThresholdRTX.value);
    EXPECT_EQ(BvhCullingParameters::GetGiBvhParametersForSWRT(registry, false).viewAngleRatio,
              registry.r_giViewAngleRatio.value);
}

TEST(BvhCullingParameters, InitFromRegistryKeepsTheChoiceFlags)
{
    CVarRegistry registry;
    BvhCullingParameters parameters;
    parameters.skipAlphaMaterials = false;
    parameters.useHitCounts = true;
    parameters.hitCountScale = 3.0f;
    parameters.initFromRegistry(registry, 1000, true);
    EXPECT_FALSE(parameters.skipAlphaMaterials);
    EXPECT_TRUE(parameters.useHitCounts);
    EXPECT_EQ(parameters.hitCountScale, 3.0f);
    EXPECT_EQ(parameters.maxTriangleCount, 2000);
    EXPECT_EQ(parameters.distanceWeight, registry.r_giDistanceWeight.value);
}

} // namespace vistrel::renderer::rl::bvh::culling_parameters_test
