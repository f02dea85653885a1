// The render settings turn console variables into decisions: each row sets the detail level and
// the headset flag and checks the modes, ranges and budgets that follow.

#include "rl/settings/RenderSettings.h"

#include "control/camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace {

using namespace settings;

// One row of inputs, the detail level and headset flag, followed by the results expected from
// them. Modes are held as plain numbers, and the test casts the reflection and GI enums to match.
struct SpecCase {
    int spec;
    bool vr;
    uint8_t reflection;
    uint8_t gi;
    uint8_t sunShadow;
    uint8_t lightsFull;
    uint8_t lightsReduced;
    bool pcss;
    float diffuseRange;
    int bvhTriangles;
    int bvhTrianglesDoubled;
    int grassUnitsPerMeter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SpecCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SpecCase& c, std::ostream* out)
{
    *out << "spec " << c.spec << (c.vr ? " in VR" : "");
}

class RenderSettingsBySpec : public ::testing::TestWithParam<SpecCase> {
protected:
    // Both variables are set before the test body asks for any setting; the others keep their
    // defaults.
    void SetUp() override
    {
        registry.sys_spec.set(GetParam().spec, SignalingMode::Emit);
        registry.vr_hmd.set(GetParam().vr, SignalingMode::Emit);
    }
    // GoogleTest builds a new fixture for each row, so no row sees the variables of another.
    CVarRegistry registry;
};

TEST_P(RenderSettingsBySpec, ModesRangesAndBudgetsFollowTheDetailLevel)
{
    const SpecCase& c = GetParam();
    EXPECT_EQ(uint8_t(getReflectionMode(registry)), c.reflection);
    EXPECT_EQ(uint8_t(getGiMode(registry)), c.gi);
    EXPECT_EQ(getSunSsShadowMode(registry), c.sunShadow);
    // The flag chooses between the two light columns: true is checked against lightsFull, false
    // against lightsReduced.
    EXPECT_EQ(getLightsSsShadowMode(registry, true), c.lightsFull);
    EXPECT_EQ(getLightsSsShadowMode(registry, false), c.lightsReduced);
    EXPECT_EQ(getPcss(registry), c.pcss);
    EXPECT_FLOAT_EQ(getGiDiffuseRange(registry), c.diffuseRange);
    // A base of 1000 triangles makes the scale easy to read: 800 is a factor of 0.8 and 1200 one
    // of 1.2. The last argument asks for the doubled budget.
    EXPECT_EQ(getNumBvhTriangles(registry, 1000, false), c.bvhTriangles);
    EXPECT_EQ(getNumBvhTriangles(registry, 1000, true), c.bvhTrianglesDoubled);
    // A budget of -1 comes back unchanged, neither scaled nor doubled, at any of the levels.
    EXPECT_EQ(getNumBvhTriangles(registry, -1, true), -1);
    EXPECT_EQ(getGrassRenderSettings(QualityState::DEFAULT, registry).unitsPerMeter, c.grassUnitsPerMeter);
    // Capturing gives the dense grass in every row, even in those where the interactive state gets
    // 35.
    EXPECT_EQ(getGrassRenderSettings(QualityState::HQ_CAPTURING, registry).unitsPerMeter, 45);
}

// Levels 0 and 3 appear with and without the headset, which isolates its effect. At level 3 it
// takes the triangles from 1200 to 960, a factor of 0.8, and the doubling no longer applies. Soft
// shadows go off and grass drops from 45 to 35, while the reflection mode and the diffuse range
// stay as they are.
INSTANTIATE_TEST_SUITE_P(Specs, RenderSettingsBySpec,
                         ::testing::Values(SpecCase{0, false, 0, 1, 0, 1, 0, false, 5.0f, 800, 1600, 35},
                                           SpecCase{1, false, 1, 2, 3, 1, 0, false, 5.0f, 800, 1600, 45},
                                           SpecCase{2, false, 2, 3, 3, 3, 0, true, 1000000.0f, 1000, 2000, 45},
                                           SpecCase{3, false, 2, 3, 3, 3, 1, true, 1000000.0f, 1200, 2400, 45},
                                           SpecCase{0, true, 0, 0, 0, 0, 0, false, 5.0f, 640, 640, 35},
                                           SpecCase{3, true, 2, 3, 1, 0, 0, false, 1000000.0f, 960, 960, 35}));

// The table above has sun mode 3 for levels 1 to 3 outside VR; with the variable off the mode
// becomes 2, so the screen space shadows themselves remain.
TEST(RenderSettings, SunShadowModeDropsNormalMapShadowsWhenTheyAreOff)
{
    CVarRegistry registry;
    registry.r_normalMapShadow.set(false, SignalingMode::Emit);
    EXPECT_EQ(getSunSsShadowMode(registry), 2);
    EXPECT_EQ(getLightsSsShadowMode(registry, true), 2);
}

TEST(RenderSettings, ConvergenceFramesScaleWithTheSquaredUpsampleFactorAndAddRecacheFrames)
{
    CVarRegistry registry;
    // Squaring 0.5 would give a quarter of the frames, yet the count stays at 16. A factor of 2
    // gives 16 * 4 = 64.
    EXPECT_EQ(getNumberOfConvergenceFrames(registry, 0.5f), 16);
    EXPECT_EQ(getNumberOfConvergenceFrames(registry, 2.0f), 64);
    registry.r_giNvDenoisingForCaptures.set(true, SignalingMode::Emit);
    // At factor 1 the capture denoiser adds 16 frames to the base of 16.
    EXPECT_EQ(getNumberOfConvergenceFrames(registry, 1.0f), 32);
    // With accumulation the bias follows the frame count: half of log2(32) is 2.5, taken as
    // negative.
    EXPECT_FLOAT_EQ(getRequiredTextureLodBias(registry, true, 1.0f), -2.5f);
}

TEST(RenderSettings, TextureLodBiasIsOneMipLowerPerDoubledUpsampling)
{
    CVarRegistry registry;
    // Without accumulation the bias is -0.3 - log2(factor), so a factor of 2 gives -1.3.
    EXPECT_FLOAT_EQ(getRequiredTextureLodBias(registry, false, 1.0f), -0.3f);
    EXPECT_FLOAT_EQ(getRequiredTextureLodBias(registry, false, 2.0f), -1.3f);
}

TEST(RenderSettings, AccumulatingLodBiasWithoutConvergenceFramesStaysFinite)
{
    CVarRegistry registry;
    // The logarithm of zero frames would be infinite, so this case has to fall back to the plain
    // bias of -0.3.
    registry.r_rollingAverageConvergenceFrames.set(0, SignalingMode::Emit);
    const float bias = getRequiredTextureLodBias(registry, true, 1.0f);
    EXPECT_TRUE(std::isfinite(bias));
    EXPECT_FLOAT_EQ(bias, -0.3f);
}

TEST(RenderSettings, AmbientBrightnessIsPiecewiseLinearAndContinuous)
{
    CVarRegistry registry;
    // The two pieces meet at 0.5. Below it the slope is 0.94, so 0.25 gives 0.03 + 0.235 = 0.265;
    // above it the slope is 0.4, which ends at 0.7.
    const std::pair<float, float> table[] = {{0.0f, 0.03f}, {0.25f, 0.265f}, {0.5f, 0.5f}, {1.0f, 0.7f}};
    for (const auto& [amount, brightness] : table) {
        registry.r_giAmbientAmount.set(amount, SignalingMode::Emit);
        EXPECT_NEAR(getAmbientBrightness(registry), brightness, 1e-6f) << amount;
    }
    // The loop's last row has left the ambient amount at 1 in this registry.
    EXPECT_FLOAT_EQ(getIblAmbientAmount(registry), 1.0f);
}

// The first three members go into console variables, while the quality is passed to the call.
struct DenoiserCase {
    int mode;
    bool forCaptures;
    int stereo;
    QualityState quality;
    DenoiserConfig expected;
};

TEST(RenderSettings, DenoiserConfigurationResolvesTheAutomaticModes)
{
    // Modes 1 and 6 depend on the quality: they start at checkerboard and half resolution and both
    // rise to full resolution at HQ. Mode 4 stays at half resolution there. Capturing turns mode 1
    // off unless the capture variable is set, and stereo turns it off as well.
    const DenoiserCase table[] = {
        {1, false, 0, QualityState::DEFAULT, DenoiserConfig::CHECKERBOARD},
        {1, false, 0, QualityState::HQ, DenoiserConfig::FULL_RES},
        {1, false, 0, QualityState::HQ_CAPTURING, DenoiserConfig::OFF},
        {1, true, 0, QualityState::HQ_CAPTURING, DenoiserConfig::FULL_RES},
        {5, false, 0, QualityState::DEFAULT, DenoiserConfig::CHECKERBOARD},
        {6, false, 0, QualityState::DEFAULT, DenoiserConfig::HALF_RES},
        {6, false, 0, QualityState::HQ, DenoiserConfig::FULL_RES},
        {4, false, 0, QualityState::HQ, DenoiserConfig::HALF_RES},
        {0, false, 0, QualityState::DEFAULT, DenoiserConfig::OFF},
        {1, false, 1, QualityState::DEFAULT, DenoiserConfig::OFF},
    };
    for (const DenoiserCase& c : table) {
        // A new registry per row keeps one row's variables out of the next.
        CVarRegistry registry;
        registry.r_giNvDenoising.set(c.mode, SignalingMode::Emit);
        registry.r_giNvDenoisingForCaptures.set(c.forCaptures, SignalingMode::Emit);
        registry.r_stereoMode.set(c.stereo, SignalingMode::Emit);
        EXPECT_EQ(getDenoiserConfig(registry, true, c.quality), c.expected)
            << "mode " << c.mode << " quality " << int(c.quality);
        // With the second argument false, the result is OFF whatever mode and quality the row asks
        // for.
        EXPECT_EQ(getDenoiserConfig(registry, false, c.quality), DenoiserConfig::OFF);
    }
}

TEST(RenderSettings, HalfResolutionAndPixelCountsFollowTheDenoiserConfiguration)
{
    // With the denoiser off, the quality decides. With HALF_RES the diffuse pass is halved even at
    // HQ, but the alpha pass keeps its full resolution.
    EXPECT_TRUE(useHalfRes(DenoiserConfig::OFF, GiPassType::SPECULAR, QualityState::DEFAULT));
    EXPECT_FALSE(useHalfRes(DenoiserConfig::OFF, GiPassType::SPECULAR, QualityState::HQ));
    EXPECT_TRUE(useHalfRes(DenoiserConfig::HALF_RES, GiPassType::DIFFUSE, QualityState::HQ));
    EXPECT_FALSE(useHalfRes(DenoiserConfig::HALF_RES, GiPassType::ALPHA, QualityState::HQ));

    // The view has 200 * 100 = 20000 pixels. Half resolution halves both sides, 100 * 50 = 5000,
    // while the checkerboard halves the width alone, 100 * 100 = 10000. The alpha pass needs all
    // 20000 under either configuration.
    const world::Camera camera(1.5f, CameraParams::HORIZONTAL, {200, 100}, {0.05f, 2000.0f});
    EXPECT_EQ(getNeededPixels(DenoiserConfig::HALF_RES, GiPassType::DIFFUSE, camera), 5000u);
    EXPECT_EQ(getNeededPixels(DenoiserConfig::CHECKERBOARD, GiPassType::DIFFUSE, camera), 10000u);
    EXPECT_EQ(getNeededPixels(DenoiserConfig::HALF_RES, GiPassType::ALPHA, camera), 20000u);
    EXPECT_EQ(getPixelOrRaySetup(DenoiserConfig::CHECKERBOARD, GiPassType::DIFFUSE, camera, {200, 100}),
              glm::uvec2(100, 100));
    EXPECT_EQ(getPixelOrRaySetup(DenoiserConfig::CHECKERBOARD, GiPassType::ALPHA, camera, {200, 100}),
              glm::uvec2(200, 100));
}

TEST(RenderSettings, TransparentReflectionsNeedHardwareRayTracingAndTheHighestReflectionMode)
{
    CVarRegistry registry;
    // This holds only while the registry's defaults give the highest reflection mode, so a lower
    // default detail level would break it.
    EXPECT_TRUE(showAlphaMaterialInReflections(registry, true));
    EXPECT_FALSE(showAlphaMaterialInReflections(registry, false));
    registry.r_skipAlpha.set(true, SignalingMode::Emit);
    EXPECT_FALSE(showAlphaMaterialInReflections(registry, true));
    // Put back so that the next refusal can come from the detail level alone. Level 1 has
    // reflection mode 1 in the table above, not 2.
    registry.r_skipAlpha.set(false, SignalingMode::Emit);
    registry.sys_spec.set(1, SignalingMode::Emit);
    EXPECT_FALSE(showAlphaMaterialInReflections(registry, true));

    // The detail level is still 1 here, so HQ is enough by itself. In the interactive state the
    // answer is no until the force variable is set.
    EXPECT_TRUE(useFullResAlphaTopLayerReflection(QualityState::HQ, registry, RayTracingMode::NONE));
    EXPECT_FALSE(useFullResAlphaTopLayerReflection(QualityState::DEFAULT, registry, RayTracingMode::NONE));
    EXPECT_FALSE(useFullResAlphaTopLayerReflection(QualityState::DEFAULT, registry, RayTracingMode::SOFTWARE));
    registry.r_forceAlphaFullResReflection.set(true, SignalingMode::Emit);
    EXPECT_TRUE(useFullResAlphaTopLayerReflection(QualityState::DEFAULT, registry, RayTracingMode::SOFTWARE));
}

TEST(RenderSettings, ReflectionsShowWaterAndMorePanesAtUltraOrAboveTheInteractiveState)
{
    CVarRegistry registry;
    for (const int spec : {0, 1, 2, 3}) {
        registry.sys_spec.set(spec, SignalingMode::Emit);
        for (const QualityState quality : {QualityState::DEFAULT, QualityState::HQ, QualityState::HQ_CAPTURING}) {
            SCOPED_TRACE(::testing::Message() << "spec " << spec << ", quality " << int(quality));
            // Level 3 is enough at any quality, and the lower levels need a quality above DEFAULT.
            // Level 2 at DEFAULT is refused, for example, and level 0 at HQ is accepted.
            const bool more = spec == 3 || quality != QualityState::DEFAULT;
            EXPECT_EQ(showExtraWaterLayerinReflections(registry, quality), more);
            EXPECT_EQ(showMultilayeredAlphaEffect(registry, quality), more);
            EXPECT_EQ(traceOcculsionforAlphaInReflection(registry, quality), more);
        }
    }
}

TEST(RenderSettings, GiBouncesOnlyAtTheHighestDetailOutsideVr)
{
    CVarRegistry registry;
    registry.sys_spec.set(3, SignalingMode::Emit);
    // The flag adds one bounce to the diffuse pass, from 1 to 2. The specular and alpha passes get
    // none even at level 3.
    EXPECT_EQ(getNumGiBounces(registry, false, GiPassType::DIFFUSE), 1);
    EXPECT_EQ(getNumGiBounces(registry, true, GiPassType::DIFFUSE), 2);
    EXPECT_EQ(getNumGiBounces(registry, false, GiPassType::SPECULAR), 0);
    EXPECT_EQ(getNumGiBounces(registry, true, GiPassType::ALPHA), 0);
    // One level lower the diffuse pass has no bounces, even with the flag set.
    registry.sys_spec.set(2, SignalingMode::Emit);
    EXPECT_EQ(getNumGiBounces(registry, true, GiPassType::DIFFUSE), 0);
}

} // namespace
} // namespace vistrel::renderer::rl::testing
