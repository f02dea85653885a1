// Exposure and tone mapping on this machine's device: the tone mapping parameters the console
// variables give, the tone curve read back from the 8-bit output (bright values stay below white,
// not-a-number shows black, white at the exposure's white), the colour temperature's tint and the
// automatic contrast around the metered luminance, the exposure measured from the scene's
// luminance histogram, taken at once or adapting over frames, kept, or set from the camera's
// photographic settings; and a render instance's final image. The validation layer stays silent
// throughout.

#include "FrameTestSupport.h"
#include "../../rhi/tests/RhiTestSupport.h"

#include "rl/post/AutoExposure.h"
#include "rl/post/TonemapParameters.h"

#include "control/camera/CameraSettings.h"
#include "cvars/CVarRegistry.h"

#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace vistrel::renderer::rl::testing {
namespace tonemaptest {

using world::ExposureUpdateMode;

// The Rows shader written by rowsOf divides by a literal 32, so the height here and that literal
// must change together. Otherwise the bands no longer fill the target and the tests sample the
// wrong rows.
constexpr glm::uvec2 Size{32, 32};
// The exposed value of the metered luminance at the exposure multiplier 1 (AutoExposure.glsl).
constexpr float Key = 0.024f;

// Returns the names of the macros a set of parameters turns into, without their values and in the
// order getMacros yields them. Comparing the whole list also catches a variant that is switched on
// unexpectedly, which a lookup of single names would miss.
std::vector<std::string> definedOf(const post::TonemapParameters& parameters)
{
    std::vector<std::string> names;
    const rhi::shader::UberParams macros = post::detail::tonemapMacros(parameters);
    for (const auto& macro : macros.getMacros()) {
        names.push_back(macro.first);
    }
    return names;
}

// Runs on an untouched registry with no exposure texture, no bloom target and capture process 0.
// The list must equal the one name exactly, so a new variable whose default switches a variant on
// fails here.
TEST(TonemapParameters, DefaultsDefineOnlyDitheringWithANeutralColourTemperature)
{
    CVarRegistry registry;
    const post::TonemapParameters parameters =
        post::TonemapParameters::createTonemapParameters(registry, nullptr, rhi::RenderTarget(), 0, nullptr);
    EXPECT_EQ(definedOf(parameters), std::vector<std::string>{"DITHERING"});
    EXPECT_EQ(parameters.colorTemperature, glm::vec4(1.0f, 1.0f, 1.0f, 0.7f));
    EXPECT_EQ(parameters.shadowsHighlights, glm::vec2(0.0f));
    EXPECT_NEAR(parameters.bloomBlendingFactor, 0.040666f, 1e-5f);
}

// The cases lie on both sides of the neutral 6600 K. Below it red stays at 1 while green and blue
// fall, blue reaching 0 at 1500 K; above it blue stays at 1 while red falls, to 0.71 at 15000 K.
// The fourth component is the same 0.7 throughout.
TEST(TonemapParameters, ColourTemperatureFollowsTheKelvinFit)
{
    struct Case {
        float kelvin;
        glm::vec3 rgb;
    };
    for (const Case& c : {Case{1500.0f, {1.0f, 0.4245f, 0.0f}}, Case{3000.0f, {1.0f, 0.6949f, 0.431f}},
                          Case{15000.0f, {0.71f, 0.8044f, 1.0f}}, Case{6600.0f, {1.0f, 1.0f, 1.0f}}}) {
        // A fresh registry for each case keeps one case's override from reaching the next.
        CVarRegistry registry;
        registry.r_postColorTemperature.value = c.kelvin;
        const glm::vec4 t = post::detail::getColorTemperatureParameters(registry);
        EXPECT_NEAR(t.r, c.rgb.r, 2e-3f) << c.kelvin;
        EXPECT_NEAR(t.g, c.rgb.g, 2e-3f) << c.kelvin;
        EXPECT_NEAR(t.b, c.rgb.b, 2e-3f) << c.kelvin;
        EXPECT_FLOAT_EQ(t.a, 0.7f);
    }
}

TEST(TonemapParameters, ShadowsHighlightsAndVignetteValues)
{
    struct Case {
        float shadows;
        float highlights;
        glm::vec2 expected;
    };
    // Each result has the opposite sign of its variable, but the scale depends on the side of
    // zero. Shadows of -1 give 0.4 while +1 gives -1; highlights of 0.25 give -0.5, a factor of
    // -2, while -1 gives 1.
    for (const Case& c : {Case{-1.0f, 0.25f, {0.4f, -0.5f}}, Case{1.0f, -1.0f, {-1.0f, 1.0f}}}) {
        CVarRegistry registry;
        registry.r_tonemapShadows.value = c.shadows;
        registry.r_tonemapHighlights.value = c.highlights;
        const glm::vec2 value =
            post::TonemapParameters::createTonemapParametersForViewRenderer(registry, nullptr).shadowsHighlights;
        EXPECT_NEAR(value.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(value.y, c.expected.y, 1e-6f);
    }
    // The last two components scale the axes by (1, 9/16) for this aspect ratio, and the corner
    // then lies at sqrt(1 + 0.5625^2) = 1.1474. The first two are distances in that measure: 0.6 *
    // 1.1474 = 0.6884 and 1.25 * 1.1474 = 1.4342.
    const glm::vec4 wide = post::detail::mapVignetteIntensityToUniformValues(0.5f, 16.0f / 9.0f);
    EXPECT_NEAR(wide.x, 0.6884f, 1e-4f);
    EXPECT_NEAR(wide.y, 1.4342f, 1e-4f);
    EXPECT_FLOAT_EQ(wide.z, 1.0f);
    EXPECT_NEAR(wide.w, 0.5625f, 1e-6f);
    // On a square view the corner lies at sqrt(2). The full intensity moves both distances
    // inwards, to 0.2 and 1 times that: 0.2828 and 1.4142.
    const glm::vec4 square = post::detail::mapVignetteIntensityToUniformValues(1.0f, 1.0f);
    EXPECT_NEAR(square.x, 0.2828f, 1e-4f);
    EXPECT_NEAR(square.y, 1.4142f, 1e-4f);
    EXPECT_EQ(glm::vec2(square.z, square.w), glm::vec2(1.0f));
}

// Each block first asks for the effects through the console variables and then checks that the
// headset, the capture process or the view renderer overrules them. Without those requests the
// checks would pass on defaults alone.
TEST(TonemapParameters, SwitchesThatTurnVariantsOff)
{
    const rhi::RenderTarget noBloom;
    {
        CVarRegistry registry;
        registry.vr_hmd.value = true;
        registry.r_chromaticAberration.value = 0.5f;
        registry.r_postAutoContrast.value = true;
        registry.r_vignette.value = 0.5f;
        const post::TonemapParameters hmd =
            post::TonemapParameters::createTonemapParameters(registry, nullptr, noBloom, 0, nullptr);
        EXPECT_FALSE(hmd.aberration);
        EXPECT_FALSE(hmd.autoContrast);
        EXPECT_FALSE(hmd.vignette);
        // The defaults test also passes an empty bloom target and still gets a factor of 0.040666,
        // so the zero here comes from this registry's settings and not from the lack of a bloom
        // texture.
        EXPECT_EQ(hmd.bloomBlendingFactor, 0.0f);
        EXPECT_TRUE(rhi_test::definesMacro(post::detail::tonemapMacros(hmd), "HMD"));
    }
    struct Case {
        int process;
        bool autoContrast;
    };
    // Capture processes 0, 2 and 3 keep the requested automatic contrast, while 4 and 5 drop it.
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{3, true}, Case{4, false}, Case{5, false}}) {
        CVarRegistry registry;
        registry.r_postAutoContrast.value = true;
        EXPECT_EQ(post::TonemapParameters::createTonemapParameters(registry, nullptr, noBloom, c.process, nullptr)
                      .autoContrast,
                  c.autoContrast)
            << "capture process " << c.process;
    }
    CVarRegistry registry;
    registry.r_postAutoContrast.value = true;
    registry.r_vignette.value = 0.5f;
    registry.r_histogramDebug.value = true;
    const post::TonemapParameters thumbnail =
        post::TonemapParameters::createTonemapParametersForViewRenderer(registry, nullptr);
    // AUTO_CONTRAST, DEBUG_HISTOGRAM and VIGNETTE were requested above and must be dropped by the
    // view renderer's parameters. HMD and BLOOM_SUNGLARE were not requested and must not appear by
    // themselves.
    for (const char* name : {"AUTO_CONTRAST", "DEBUG_HISTOGRAM", "HMD", "BLOOM_SUNGLARE", "VIGNETTE"}) {
        EXPECT_FALSE(rhi_test::definesMacro(post::detail::tonemapMacros(thumbnail), name)) << name;
    }
    EXPECT_EQ(post::detail::tonemapBlock(thumbnail, Size, 1023 * 3).ditherOffset, 0.0f);
}

// Draws small synthetic scenes into float targets, runs tone mapping or exposure on them and reads
// the results back. The tests steer the passes through the shared context's console variables, so
// a variable set for one picture still holds for the next in the same test unless it is set again.
class ToneMappingTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // checked here before the members it prepares are used.
        if (HasFatalFailure()) {
            return;
        }
        m_renderTargets->resizeRelativeFramebufferTextures(Size, nullptr);
        // This is a static call, so the record belongs to no single AutoExposure object. Clearing
        // it before each test keeps the expected CPU-only log message independent of the tests
        // that ran earlier.
        post::AutoExposure::ResetCpuOnlyRecord();
    }
    void TearDown() override
    {
        // The targets are released before the base class takes down what it set up for them.
        keep.clear();
        FrameTest::TearDown();
    }

    // An RGBA_16F target of `Size` whose row y holds the colour rows[y * rows.size() / Size.y]
    // (at most seven).
    rhi::RenderTarget rowsOf(const std::vector<glm::vec4>& rows)
    {
        // Integer division picks the band: with three rows, y = 10 gives 30 / 32 = 0, y = 11 gives
        // 33 / 32 = 1 and y = 22 gives 66 / 32 = 2. The colours are written by a draw rather than
        // an upload, so they pass through the shader as floats, including infinity and
        // not-a-number.
        writeShader("Rows.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(std140, set = 0, binding = 0) uniform RowsBlock { vec4 rows[7]; uint count; } Rows;
layout(location = 0) out vec4 outColor;
void main()
{
    uint row = uint(gl_FragCoord.y) * Rows.count / 32u;
    outColor = Rows.rows[row];
}
#endif
)");
        // The layout must match the shader's std140 block: seven vec4 take 112 bytes and the count
        // follows at offset 112, which fits the 128-byte data block. The empty braces zero the
        // rows that are not filled.
        struct {
            glm::vec4 rows[7];
            uint32_t count;
        } block{};
        for (size_t i = 0; i < rows.size(); ++i) {
            block.rows[i] = rows[i];
        }
        block.count = uint32_t(rows.size());
        rhi::RenderTarget target = makeTarget(Size, rhi::TextureFormat::RGBA_16F);
        rhi::DrawCall call = plainDrawCall("Rows.glsl", target);
        call.attachResource("Rows", rhi::DataBlock<128>::fromValue(block));
        executor().executeDrawCall(call);
        return target;
    }
    // With a single row the band index y * 1 / 32 is 0 for each y below 32, so the whole target
    // holds one grey.
    rhi::RenderTarget uniform(float luminance) { return rowsOf({glm::vec4(glm::vec3(luminance), 1.0f)}); }
    // The depth is stored in a colour format, which is why it is written by a clear of the colour
    // aspect.
    rhi::RenderTarget depthOf(float depth)
    {
        rhi::RenderTarget target = makeTarget(Size, rhi::TextureFormat::R_32F);
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(depth);
        executor().clearRenderTargets(clear, &target, 1);
        return target;
    }
    // The cast gives null if the target's texture is not a Texture2D.
    static std::shared_ptr<rhi::Texture2D> texture(const rhi::RenderTarget& target)
    {
        return std::dynamic_pointer_cast<rhi::Texture2D>(target.getTexture());
    }
    // An exposure texture holding `exposure` in red and the metered scene luminance in green.
    std::shared_ptr<rhi::Texture2D> exposureOf(float exposure, float metered = 0.0f)
    {
        // Full floats hold exposures around 1e-4 with enough precision, and a single texel serves
        // the whole picture.
        rhi::RenderTarget target = makeTarget(glm::uvec2(1), rhi::TextureFormat::RGBA_32F);
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(exposure, metered, 1.0f, 0.0f);
        executor().clearRenderTargets(clear, &target, 1);
        // Only the texture is returned, so the fixture holds on to its target until TearDown.
        keep.push_back(target);
        return texture(target);
    }
    // The tone-mapped picture of `scene`, without dithering unless asked, as 0xAABBGGRR words.
    std::vector<uint32_t> tonemapped(const rhi::RenderTarget& scene, float exposure, bool dithering = false)
    {
        // Set on each call, so dithering enabled for one picture does not leak into the next.
        context->registry.r_dithering.value = dithering;
        rhi::RenderTarget output = makeTarget(Size);
        post::tonemap(executor(), output, scene, 1,
                      post::TonemapParameters::createTonemapParameters(context->registry, exposureOf(exposure),
                                                                       rhi::RenderTarget(), 0, nullptr));
        return readPixels(output);
    }
    // The remaining camera parameters stay as CameraParams constructs them. The exposure tests
    // count on this, since they compute with an exposure setting of 0.5.
    static world::Camera camera(bool autoExposure)
    {
        world::Camera camera = frontCamera(Size);
        CameraParams params;
        params.setAutoexposure(autoExposure);
        camera.updateFromParams(params);
        return camera;
    }

    // Targets behind the exposure textures handed out by exposureOf.
    std::vector<rhi::RenderTarget> keep;
};

// Red is the lowest byte of a 0xAABBGGRR word; callers shift by 8 or 16 for green and blue.
uint32_t red(uint32_t pixel)
{
    return pixel & 0xFFu;
}

TEST_F(ToneMappingTest, TheCurveKeepsBrightValuesBelowWhiteAndShowsNotANumberBlack)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Rows: black, a mid value, bright, white at the exposure, above it, not a number, infinity.
    // The exposure is 1/1000: 1000 is white.
    const std::vector<uint32_t> pixels =
        tonemapped(rowsOf({glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), glm::vec4(glm::vec3(20.0f), 1.0f),
                           glm::vec4(glm::vec3(200.0f), 1.0f), glm::vec4(glm::vec3(1000.0f), 1.0f),
                           glm::vec4(glm::vec3(30000.0f), 1.0f), glm::vec4(nan, 1.0f, 1.0f, 1.0f),
                           glm::vec4(infinity, 0.0f, 0.0f, 1.0f)}),
                   1e-3f);
    ASSERT_EQ(pixels.size(), Size.x * Size.y);
    // Samples the middle of band i, away from its edges: band 0 reads y = 2, band 3 reads y = 3.5
    // * 32 / 7 = 16, and band 6 reads y = 29. The column does not matter, since the colour varies
    // only with y.
    const auto row = [&](int i) { return pixels[uint32_t((i + 0.5f) * Size.y / 7.0f) * Size.x + 5]; };
    EXPECT_EQ(row(0), vulkan::testing::rgba(0, 0, 0, 255));
    EXPECT_GT(red(row(1)), 40u);
    EXPECT_GT(red(row(2)), red(row(1)));
    EXPECT_LT(red(row(2)), 255u) << "bright values roll off below white";
    EXPECT_EQ(row(3), vulkan::testing::rgba(255, 255, 255, 255)) << "1 after exposure is white";
    EXPECT_EQ(row(4), vulkan::testing::rgba(255, 255, 255, 255));
    // Only the red channel of this row is not a number, and still the whole pixel must be black.
    EXPECT_EQ(row(5), vulkan::testing::rgba(0, 0, 0, 255)) << "not a number shows black";
    EXPECT_EQ(red(row(6)), 255u) << "infinity shows the brightest red";
    // Grey stays grey.
    EXPECT_EQ(row(1) & 0xFFu, (row(1) >> 8) & 0xFFu);
    EXPECT_EQ(row(1) & 0xFFu, (row(1) >> 16) & 0xFFu);
    EXPECT_EQ(validationErrors(), "");
}

// The scene is one flat grey and both pictures share the exposure, so a difference between them
// comes from the dithering.
TEST_F(ToneMappingTest, DitheringMovesValuesByLessThanOneStep)
{
    const rhi::RenderTarget scene = uniform(0.3f);
    const std::vector<uint32_t> plain = tonemapped(scene, 0.1f);
    const std::vector<uint32_t> dithered = tonemapped(scene, 0.1f, true);
    // Guards against a vacuous pass: if dithering did nothing, the bound of one step would hold as
    // well.
    bool moved = false;
    for (size_t i = 0; i < plain.size(); ++i) {
        const int difference = int(red(dithered[i])) - int(red(plain[i]));
        ASSERT_LE(std::abs(difference), 1) << i;
        moved = moved || difference != 0;
    }
    EXPECT_TRUE(moved) << "some values move";
    EXPECT_EQ(tonemapped(uniform(0.0f), 0.1f, true)[7], vulkan::testing::rgba(0, 0, 0, 255)) << "black stays black";
    EXPECT_EQ(validationErrors(), "");
}

// The scene is black, so red in the first picture can only come from the bloom target.
TEST_F(ToneMappingTest, TheBloomAddsItsLightAndTheLightViewShowsFalseColours)
{
    const rhi::RenderTarget scene = uniform(0.0f);
    const rhi::RenderTarget bloom = uniform(100.0f);
    rhi::RenderTarget output = makeTarget(Size);
    context->registry.r_dithering.value = false;
    post::tonemap(
        executor(), output, scene, 0,
        post::TonemapParameters::createTonemapParameters(context->registry, exposureOf(1e-3f), bloom, 0, nullptr));
    EXPECT_GT(red(readPixels(output)[7]), 30u) << "the bloom lights the black scene";

    context->registry.r_lightView.value = true;
    // A value of 1e6 exceeds the largest finite half float, 65504, so the target cannot hold it as
    // it is. The check needs no more than a row far above white.
    post::tonemap(
        executor(), output, rowsOf({glm::vec4(glm::vec3(0.01f), 1.0f), glm::vec4(glm::vec3(1e6f), 1.0f)}), 0,
        post::TonemapParameters::createTonemapParameters(context->registry, exposureOf(1e-3f), bloom, 0, nullptr));
    const std::vector<uint32_t> pixels = readPixels(output);
    // The two bands meet at y = 16, so rows 2 and 30 lie well inside the dark and the bright one.
    const uint32_t dark = pixels[2 * Size.x];
    const uint32_t bright = pixels[30 * Size.x];
    EXPECT_GT((dark >> 16) & 0xFFu, red(dark)) << "dark is blue";
    EXPECT_GT(red(bright), (bright >> 16) & 0xFFu) << "bright is red";
    EXPECT_EQ(validationErrors(), "");
}

// A warm colour temperature tints grey towards red and a cool one towards blue; the automatic
// contrast stretches the picture around the display value of the metered luminance: a pixel at
// that luminance keeps its value, a darker one darkens and a brighter one brightens.
TEST_F(ToneMappingTest, TheColourTemperatureTintsGreyAndTheContrastTurnsOnTheMeteredLuminance)
{
    context->registry.r_dithering.value = false;
    // Rows of 20, 60 (the metered luminance) and 200 at the exposure 1/1000.
    const rhi::RenderTarget scene = rowsOf(
        {glm::vec4(glm::vec3(20.0f), 1.0f), glm::vec4(glm::vec3(60.0f), 1.0f), glm::vec4(glm::vec3(200.0f), 1.0f)});
    const std::shared_ptr<rhi::Texture2D> exposure = exposureOf(1e-3f, 60.0f);
    // Renders the scene with the given settings and returns one colour per band, read at y = 5, 16
    // and 26. Both variables are set on each call, so the order of the calls does not matter.
    const auto rows = [&](float kelvin, bool autoContrast) {
        context->registry.r_postColorTemperature.value = kelvin;
        context->registry.r_postAutoContrast.value = autoContrast;
        rhi::RenderTarget output = makeTarget(Size);
        post::tonemap(executor(), output, scene, 0,
                      post::TonemapParameters::createTonemapParameters(context->registry, exposure, rhi::RenderTarget(),
                                                                       0, nullptr));
        const std::vector<uint32_t> pixels = readPixels(output);
        std::vector<glm::ivec3> colours;
        for (int i = 0; i < 3; ++i) {
            const uint32_t pixel = pixels[uint32_t((i + 0.5f) * Size.y / 3.0f) * Size.x + 5];
            colours.emplace_back(pixel & 0xFFu, (pixel >> 8) & 0xFFu, (pixel >> 16) & 0xFFu);
        }
        return colours;
    };
    const std::vector<glm::ivec3> plain = rows(6600.0f, false);
    EXPECT_EQ(plain[1].r, plain[1].g) << "neutral at 6600 K";
    EXPECT_EQ(plain[1].r, plain[1].b) << "neutral at 6600 K";
    const glm::ivec3 warm = rows(3000.0f, false)[1];
    EXPECT_GT(warm.r, warm.g);
    EXPECT_GT(warm.g, warm.b);
    const glm::ivec3 cool = rows(15000.0f, false)[1];
    EXPECT_GT(cool.b, cool.r);
    const std::vector<glm::ivec3> stretched = rows(6600.0f, true);
    // The margin of two steps separates a real stretch from rounding, for which the metered row is
    // allowed one step.
    EXPECT_LT(stretched[0].g, plain[0].g - 2) << "darker than the metered luminance";
    EXPECT_NEAR(stretched[1].g, plain[1].g, 1) << "at the metered luminance";
    EXPECT_GT(stretched[2].g, plain[2].g + 2) << "brighter than the metered luminance";
    EXPECT_EQ(validationErrors(), "");
}

// The exposure follows from the camera alone, so the scene's luminance of 500 must leave no trace:
// the metered luminance stays 0 and the histogram's total stays 0.
TEST_F(ToneMappingTest, WithAutomaticExposureOffTheCameraSettingsDecideTheExposure)
{
    post::AutoExposure exposure(executor(), context->registry, m_renderTargets, m_allocator);
    const rhi::RenderTarget scene = uniform(500.0f);
    const rhi::RenderTarget depth = depthOf(0.5f);
    exposure.calcExposure(ExposureUpdateMode::Gradual, camera(false), texture(scene), texture(depth), 0.016);
    const glm::vec3 texel = exposure.downloadExposure();
    EXPECT_NEAR(texel.x, 0.000149693f, 2e-7f) << "exposure setting 0.5";
    EXPECT_EQ(texel.y, 0.0f);
    EXPECT_EQ(texel.z, 1.0f);
    EXPECT_NEAR(exposure.downloadLinearExposure(), 0.000149693f, 2e-7f);
    EXPECT_EQ(exposure.downloadHistogram()[post::AutoExposure::HistogramCounters - 1], 0u) << "no histogram";
    EXPECT_TRUE(log.contains("CPU-only exposure set to on"));
    EXPECT_EQ(validationErrors(), "");
}

// Follows one AutoExposure through its life: a first measurement, gradual adaptation, a frozen
// frame and an instant one. The steps build on each other, because each call starts from the
// exposure the previous one left.
TEST_F(ToneMappingTest, TheExposureIsTakenAtOnceThenAdaptsTowardsABrighterScene)
{
    post::AutoExposure exposure(executor(), context->registry, m_renderTargets, m_allocator);
    const world::Camera automatic = camera(true);
    // The exposure is Key * multiplier / metered luminance. Solving for the metered value, or
    // scaling by the known luminance as below, needs the multiplier of the same 0.5 setting the
    // camera uses.
    const float multiplier = world::CameraSettings::GetAutoExposureMultiplier(0.5f);
    const rhi::RenderTarget depth = depthOf(0.5f);
    const rhi::RenderTarget dim = uniform(1000.0f);
    // The first call is instant whatever it is asked.
    exposure.calcExposure(ExposureUpdateMode::Gradual, automatic, texture(dim), texture(depth), 0.05);
    // The last counter is the number of points measured, and the ones before it are the luminance
    // bins, so the bins must add up to it.
    const std::array<uint32_t, post::AutoExposure::HistogramCounters> counts = exposure.downloadHistogram();
    EXPECT_EQ(counts.back(), Size.x * Size.y) << "every point of a small scene is counted";
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end() - 1, 0u), counts.back());
    const float first = exposure.downloadExposure().x;
    // The metered luminance lies in its half-stop bin: within a quarter stop.
    const float expected = first * 1000.0f / multiplier;
    // A quarter stop is a factor of 2^0.25 = 1.19 upwards and 2^-0.25 = 0.84 downwards, which
    // gives the two bounds.
    EXPECT_GT(expected, Key * 0.84f);
    EXPECT_LT(expected, Key * 1.19f);
    EXPECT_GT(exposure.downloadExposure().y, 800.0f) << "the metered luminance";

    // Sixteen times brighter: each frame moves a part of the way, never past the target.
    const rhi::RenderTarget bright = uniform(16000.0f);
    float last = first;
    for (int frame = 0; frame < 6; ++frame) {
        exposure.calcExposure(ExposureUpdateMode::Gradual, automatic, texture(bright), texture(depth), 0.05);
        const float now = exposure.downloadExposure().x;
        EXPECT_LT(now, last) << "frame " << frame;
        // The target for a scene 16 times brighter is first / 16. The factor 0.8 leaves room for
        // the metering error of a quarter stop, so falling below it means overshooting.
        EXPECT_GT(now, first / 16.0f * 0.8f) << "frame " << frame;
        last = now;
    }
    // A quarter of the first exposure is two of the four stops to the target, covered within six
    // frames of 50 ms.
    EXPECT_LT(last, first / 4.0f) << "a brighter scene is adapted to quickly";
    // Kept, then taken at once.
    exposure.calcExposure(ExposureUpdateMode::Frozen, automatic, texture(dim), texture(depth), 0.05);
    // The dim scene was passed in, yet the frozen mode must leave the exposure as the bright
    // frames set it.
    EXPECT_FLOAT_EQ(exposure.downloadExposure().x, last);
    exposure.calcExposure(ExposureUpdateMode::Instant, automatic, texture(dim), texture(depth), 0.05);
    // The instant mode forgets the adaptation and lands on the value first measured for the same
    // scene.
    EXPECT_NEAR(exposure.downloadExposure().x, first, first * 1e-3f);
    EXPECT_EQ(validationErrors(), "");
}

// A sunlit scene half in shade is exposed by its average, as a camera meters it: its bright half
// does not push the shade into black.
TEST_F(ToneMappingTest, AHalfShadedSceneIsExposedByItsAverage)
{
    post::AutoExposure exposure(executor(), context->registry, m_renderTargets, m_allocator);
    const float multiplier = world::CameraSettings::GetAutoExposureMultiplier(0.5f);
    // Two equal halves of 100 and 10000 tell the kinds of average apart: the geometric mean is
    // sqrt(100 * 10000) = 1000, while the arithmetic mean would be 5050 and fail the bounds below.
    const rhi::RenderTarget scene = rowsOf({glm::vec4(glm::vec3(100.0f), 1.0f), glm::vec4(glm::vec3(10000.0f), 1.0f)});
    exposure.calcExposure(ExposureUpdateMode::Instant, camera(true), texture(scene), texture(depthOf(0.5f)), 0.05);
    // The metered luminance is the geometric mean of the two halves, 1000, within a quarter stop.
    const float metered = Key * multiplier / exposure.downloadExposure().x;
    EXPECT_GT(metered, 1000.0f * 0.84f);
    EXPECT_LT(metered, 1000.0f * 1.19f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ToneMappingTest, SkyAndNotANumberStayOutOfTheMeasurement)
{
    post::AutoExposure exposure(executor(), context->registry, m_renderTargets, m_allocator);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Half the scene not a number: the rest decides.
    const rhi::RenderTarget scene = rowsOf({glm::vec4(glm::vec3(2000.0f), 1.0f), glm::vec4(nan, nan, nan, 1.0f)});
    exposure.calcExposure(ExposureUpdateMode::Instant, camera(true), texture(scene), texture(depthOf(0.5f)), 0.05);
    // The finite band covers 16 of the 32 rows, so 512 of the 1024 points are counted.
    EXPECT_EQ(exposure.downloadHistogram().back(), Size.x * Size.y / 2);
    const float measured = exposure.downloadExposure().x;
    EXPECT_TRUE(std::isfinite(measured) && measured > 0.0f);

    // With the white background, points where nothing was drawn are not counted.
    context->registry.r_whiteBackground.value = true;
    exposure.calcExposure(ExposureUpdateMode::Instant, camera(true), texture(scene), texture(depthOf(0.0f)), 0.05);
    EXPECT_EQ(exposure.downloadHistogram().back(), 0u);
    // With no point counted there is nothing to average, and the exposure must still come out
    // finite.
    EXPECT_TRUE(std::isfinite(exposure.downloadExposure().x));
    EXPECT_EQ(validationErrors(), "");
}

// The first factor of a pair is the share of the old exposure kept at the normal speed, the second
// the share kept at the fast one. Frozen keeps all of it and Instant none.
TEST(AutoExposureFactors, BlendFactorsOfEachModeAndTheCameraExposure)
{
    EXPECT_EQ(post::AutoExposure::KeepFactors(ExposureUpdateMode::Frozen, 0.016, 1.2f), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(post::AutoExposure::KeepFactors(ExposureUpdateMode::Instant, 0.016, 1.2f), std::make_pair(0.0f, 0.0f));
    const auto [keep, fast] = post::AutoExposure::KeepFactors(ExposureUpdateMode::Gradual, 1.0 / 60.0, 1.2f);
    // For a frame of 1/60 s at speed 1.2 the share is 2^(-1.2 / 60) = 0.98623. The fast share is
    // 2^(-6 / 60) = 0.93303, which corresponds to five times the speed.
    EXPECT_NEAR(keep, 0.98623f, 1e-5f);
    EXPECT_NEAR(fast, 0.93303f, 1e-5f);
    EXPECT_EQ(post::AutoExposure::KeepFactors(ExposureUpdateMode::Gradual, 1.0, 1.2f),
              post::AutoExposure::KeepFactors(ExposureUpdateMode::Gradual, 0.05, 1.2f))
        << "a long frame counts as 50 ms";
    // With aperture 2.8, shutter time 0.0140832 s and ISO 10, 2^EV100 is 2.8^2 / 0.0140832 * 100 /
    // 10 = 5567, and the exposure is 1 / (1.2 * 5567) = 0.000149693. The test with automatic
    // exposure off expects this same value from the device.
    EXPECT_NEAR(post::detail::EV100ToExposure(post::detail::computeEV100(2.8f, 0.0140832f, 10.0f)), 0.000149693f,
                1e-8f);
    // The shorter time of 0.0009 s gives 2^EV100 = 87111 and so 1 / (1.2 * 87111) = 9.5663e-06.
    EXPECT_NEAR(post::detail::EV100ToExposure(post::detail::computeEV100(2.8f, 0.0009f, 10.0f)), 9.5663e-06f, 1e-9f);
}

} // namespace tonemaptest
} // namespace vistrel::renderer::rl::testing
