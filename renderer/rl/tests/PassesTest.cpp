// The small shared passes and targets: the full-screen copy's texels, the BRDF table's schedule
// and values, the sky box rotation
// of the composite pass, the G-buffer's stencil masks, the scene buffer's history and dominant
// target, and the G-buffer draw call's variant by pass.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/passes/BrdfLookupTable.h"
#include "rl/passes/Composite.h"
#include "rl/targets/GBuffer.h"
#include "rl/targets/SceneBuffer.h"

#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <glm/gtc/packing.hpp>

namespace vistrel::renderer::rl::testing {
namespace passestest {

class PassesTest : public FrameTest {};

// The copy of a target of the same size, as the frame stores a scene it does not anti-alias, finds
// each pixel's texel from the float bits of its position (no float-to-integer conversion): every
// texel of a light buffer arrives bit for bit, at odd sizes and at a frame's, half values of every
// exponent and sign among them.
TEST_F(PassesTest, TheCopyDeliversEveryTexelBitForBit)
{
    // Hashes the pixel position into four 16-bit patterns per texel. finite() flips the exponent's
    // lowest bit when all five are set, 0x7C00 becoming 0x7800, because an undefined value need
    // not keep its bits on the way through a shader and would spoil an exact comparison.
    writeShader("HalfNoise.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
// A half's bits with an exponent of all ones (infinite or undefined) moved one exponent down.
uint finite(uint bits)
{
    return ((bits >> 10u) & 31u) == 31u ? bits ^ 0x400u : bits;
}
void main()
{
    uvec2 h = uvec2(gl_FragCoord.xy) * uvec2(73856093u, 19349663u);
    h = uvec2(h.x ^ h.y) ^ uvec2(0x5bd1e995u, 0x27d4eb2du);
    h = (h ^ (h >> 15u)) * 0x2c1b3c6du;
    h = (h ^ (h >> 12u)) * 0x297a2d39u;
    uvec4 halves = uvec4(h.x & 0xFFFFu, h.x >> 16u, h.y & 0xFFFFu, h.y >> 16u);
    outColor = vec4(unpackHalf2x16(finite(halves.x) | (finite(halves.y) << 16u)),
                    unpackHalf2x16(finite(halves.z) | (finite(halves.w) << 16u)));
}
#endif
)");
    for (const glm::uvec2 size : {glm::uvec2(37, 23), glm::uvec2(1280, 720)}) {
        SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
        const rhi::RenderTarget source = makeTarget(size, rhi::TextureFormat::RGBA_16F);
        const rhi::RenderTarget copy = makeTarget(size, rhi::TextureFormat::RGBA_16F);
        // Draws one full-screen pass into `target`. The source is bound just for the copy, since
        // the noise shader declares no sampler of that name.
        const auto draw = [&](const char* shader, const rhi::RenderTarget& target, bool fromSource) {
            rhi::DrawCall call = plainDrawCall(shader, target);
            if (fromSource) {
                call.uniformSampler("Source", source, source.getTextureSamplingParameters());
            }
            executor().executeDrawCall(call);
        };
        // The source must be filled before the copy samples it.
        draw("HalfNoise.glsl", source, false);
        draw("Vistrel/Frame/Copy.glsl", copy, true);
        const std::vector<glm::uvec4> texels = readTexels(source, false);
        // Guards the comparison below: two targets left in one uniform colour would also be equal.
        EXPECT_NE(texels.front(), texels.back()) << "the texels differ";
        EXPECT_EQ(readTexels(copy, false), texels);
    }
    EXPECT_EQ(validationErrors(), "");
}

// The texel index the passes take from a position's float bits is the integer conversion's for
// every position from 0 to just below 2^23: whole numbers, their halves and quarters, and the
// largest float below each next whole number, at growing scales, in both of its forms.
TEST_F(PassesTest, TheWholeTexelOfAPositionIsItsIntegerConversion)
{
    // Each pixel tests its own numbers from base = y * 256 + x, that is 0 to 65535. Pixel (3, 2)
    // has base 515 and tries 515, 515 * 127 = 65405 and 515 * 128 - 1 = 65919, each with three
    // quarter steps and the float just below the next whole number, found by lowering the bits by
    // one. Quarter steps that a large float cannot hold are rounded before both conversions see
    // them, so the comparison stays fair.
    writeShader("WholeTexelCheck.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#include "Vistrel/Frame/WholeTexel.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out uvec4 outColor;
void main()
{
    uvec2 pixel = uvec2(gl_FragCoord.xy);
    float base = float(pixel.y * 256u + pixel.x);
    uint wrong = 0u;
    uint tried = 0u;
    for (int scale = 0; scale < 3; ++scale) {
        float whole = base * (scale == 0 ? 1.0 : scale == 1 ? 127.0 : 128.0) + (scale == 2 ? -1.0 : 0.0);
        if (whole < 0.0 || whole >= 8388608.0) {
            continue;
        }
        float below = uintBitsToFloat(floatBitsToUint(whole + 1.0) - 1u);
        for (int k = 0; k < 5; ++k) {
            float p = k == 4 ? below : whole + 0.25 * float(k);
            if (p >= 8388608.0) {
                continue;
            }
            wrong += wholeTexel(p) == int(p) ? 0u : 1u;
            wrong += all(equal(wholeTexel(vec2(p, below)), ivec2(vec2(p, below)))) ? 0u : 1u;
            ++tried;
        }
    }
    outColor = uvec4(wrong, tried, 0u, 1u);
}
#endif
)");
    const glm::uvec2 size(256, 256);
    // An unsigned integer target takes the two counts as they are, without conversion or blending.
    const rhi::RenderTarget target = makeTarget(size, rhi::TextureFormat::RGBA_32UI);
    rhi::DrawCall call = plainDrawCall("WholeTexelCheck.glsl", target);
    executor().executeDrawCall(call);
    uint64_t wrong = 0;
    uint64_t tried = 0;
    // The counts of all 65536 pixels are summed on this side.
    for (const glm::uvec4& texel : readTexels(target, true)) {
        wrong += texel.x;
        tried += texel.y;
    }
    EXPECT_EQ(wrong, 0u);
    // Shows that zero wrong results do not come from a shader that tried nothing. Three scales
    // with five positions at 65536 pixels make 983040, less the five of base 0 at the last scale,
    // where the number is -1 and skipped; the bound is 786432.
    EXPECT_GT(tried, 3u * 65536u * 4u) << "positions up to 2^23 tried";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(PassesTest, TheBrdfTableIsRenderedOnceInItsQualitysPasses)
{
    // The counter runs on over the executor's life, so the test compares differences to this
    // starting value.
    const uint32_t before = executor().statistics().drawCalls;
    BrdfLookupTable table(executor(), m_allocator, BrdfLookupTable::LutQuality::DESKTOP);
    const std::shared_ptr<rhi::Texture2D> texture = table.getBrdfLookupTexture();
    EXPECT_EQ(executor().statistics().drawCalls, before + 8);
    EXPECT_EQ(table.getBrdfLookupTexture(), texture) << "rendered once";
    // The second request must return the stored texture without adding a draw.
    EXPECT_EQ(executor().statistics().drawCalls, before + 8);
    EXPECT_EQ(BrdfLookupTable::Passes(BrdfLookupTable::LutQuality::WEB), 1u);

    const std::vector<glm::vec4> texels = readColours(rhi::RenderTarget(std::shared_ptr<rhi::TextureBase>(texture)));
    // Checked before indexing. Texels lie row by row, 128 to a row, so a texel is at row * 128 +
    // column: the column grows towards a head-on view and the row towards roughness. The rough
    // texel below is at 127 * 128 + 1 = 16257.
    ASSERT_EQ(texels.size(), 128u * 128u);
    // Smooth and head-on: the Fresnel scale is close to 1 and the bias to 0.
    const glm::vec4 smooth = texels[0 * 128 + 127];
    EXPECT_NEAR(smooth.r, 1.0f, 0.05f);
    EXPECT_NEAR(smooth.g, 0.0f, 0.05f);
    // Alpha gathers the weights of the eight passes, so a pass left out or blended in twice shows
    // here even where red and green look plausible.
    EXPECT_NEAR(smooth.a, 1.0f, 1e-3f) << "the pass weights add up to one";
    // Rough surfaces reflect less at grazing angles.
    EXPECT_LT(texels[127 * 128 + 1].r + texels[127 * 128 + 1].g, smooth.r + smooth.g);
    EXPECT_EQ(validationErrors(), "");
}

TEST(CompositeParams, TheSkyBoxTurnsAboutTheUpAxis)
{
    // An angle of zero has a sine of exactly 0 and a cosine of exactly 1, so the matrices can be
    // compared without a tolerance.
    EXPECT_EQ(skyboxRotationMatrix(0.0f), glm::mat4(1.0f));
    // The angle is in degrees, and a quarter turn takes +z to +x. This fixes the sense of the
    // rotation: the opposite one would give x = -1. The zero in w marks a direction, which a
    // translation would not move.
    const glm::vec4 turned = skyboxRotationMatrix(90.0f) * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6f);
}

TEST(GBufferStencil, MaskStencilBitTestsAndKeepsOneBit)
{
    const rhi::StencilState geometry = GBuffer::MaskStencilBit(GBuffer::StencilBits::GEOMETRY);
    EXPECT_TRUE(geometry.stencilTestEnable);
    // The same bit serves as compare mask, write mask and reference, so the other bits do not
    // affect the test. A stored 192 gives 192 & 128 = 128 and passes, while 64 gives 0 and fails.
    // KEEP leaves the stored value alone on a pass.
    EXPECT_EQ(geometry.front.compareMask, 128u);
    EXPECT_EQ(geometry.front.writeMask, 128u);
    EXPECT_EQ(geometry.front.reference, 128u);
    EXPECT_EQ(geometry.front.passOp, rhi::StencilOperation::KEEP);
    EXPECT_EQ(geometry.front.compareOp, rhi::CompareOperator::EQUAL);
    // Read from the back face, so that both sides of the state are seen to be filled.
    EXPECT_EQ(GBuffer::MaskStencilBit(GBuffer::StencilBits::OWN_VELOCITY).back.reference, 64u);
}

TEST_F(PassesTest, AFreshGBufferAnswersItsStoredResolutionUntilItHasTargets)
{
    GBuffer gBuffer(executor(), m_renderTargets);
    EXPECT_EQ(gBuffer.getResolution(), glm::vec2(0.0f));
    // The shared manager is given its frame size before the G-buffer asks it for targets.
    m_renderTargets->resizeRelativeFramebufferTextures(glm::uvec2(8, 4), nullptr);
    gBuffer.initialize({8, 4}, false);
    EXPECT_EQ(gBuffer.getResolution(), glm::vec2(8.0f, 4.0f));
    EXPECT_TRUE(gBuffer[GBufferTarget::DEPTH].needsStencilClear());
}

TEST_F(PassesTest, TheSceneBufferKeepsTheLastDominantFrame)
{
    SceneBuffer scene(executor(), m_renderTargets);
    // With false the scene has two separate textures; the single-texture form is tried at the end.
    scene.initialize(false, rhi::TextureFormat::RGBA_16F);
    // Both textures are noted before the first swap, because swaps exchange the roles and these
    // names then stay with the textures.
    const auto first = scene.getTexture(SceneBufferTarget::CURRENT);
    const auto second = scene.getTexture(SceneBufferTarget::LAST);
    ASSERT_NE(first, second);

    // The mark applies to the target that is current at this moment, so it has to come before the
    // swap. `first` is marked and then becomes the last target.
    scene.setCurrentSceneTargetDominant();
    scene.swapCurrentTargetLastTarget();
    EXPECT_EQ(scene.getTexture(SceneBufferTarget::LAST), first);
    EXPECT_EQ(scene.getLastDominantSceneTarget().getTexture(), first) << "the dominant frame is the new history";

    // A frame that is not dominant keeps pointing at the dominant one.
    scene.swapCurrentTargetLastTarget();
    // The second swap exchanges the roles again without a new mark, so the last target and the
    // last dominant one are now different textures.
    EXPECT_EQ(scene.getTexture(SceneBufferTarget::LAST), second);
    EXPECT_EQ(scene.getLastDominantSceneTarget().getTexture(), first);

    SceneBuffer single(executor(), m_renderTargets);
    single.initialize(true, rhi::TextureFormat::RGBA_16F);
    single.swapCurrentTargetLastTarget();
    // With one texture for both roles a swap changes nothing.
    EXPECT_EQ(single.getTexture(SceneBufferTarget::CURRENT), single.getTexture(SceneBufferTarget::LAST));
    EXPECT_EQ(validationErrors(), "");
}

// One row of the table: what is asked of the draw call, and the macros, attachment count and
// stencil reference it must come back with.
struct VariantCase {
    const char* name;
    GeometryPassType pass;
    GeometryPassZTest zTest;
    bool writeStencil;
    // Macro names that must occur in the call's description; those in `undefined` must not.
    std::vector<const char*> defined;
    std::vector<const char*> undefined;
    size_t targets;
    // Compared only in the rows that write the stencil.
    uint32_t stencilReference;
};

TEST_F(PassesTest, TheGBufferDrawCallChoosesItsVariantAttachmentsAndStencilByPass)
{
    QuadScene scene(executor(), m_allocator, {{}});
    RenderingMode mode(context->registry);
    RenderInstance instance(executor(), m_renderTargets, scene, m_allocator, context->registry, mode, nullptr);
    GBuffer gBuffer(executor(), m_renderTargets);
    gBuffer.initialize({8, 8}, true);
    // The plain G-buffer pass attaches four targets and velocity adds a fifth. After a pre-pass
    // the G-buffer pass stores its values as images instead, so a single attachment is left, as
    // for depth only. Velocity goes back to attachments even though it too runs with the equal
    // depth test.
    const VariantCase table[] = {
        {"depth only",
         GeometryPassType::DEPTH_ONLY,
         GeometryPassZTest::TEST_AND_WRITE,
         true,
         {"DEPTH_WRITE_ONLY"},
         {"VELOCITY", "IMAGE_STORE_GBUFFER"},
         1,
         128},
        {"gbuffer",
         GeometryPassType::GBUFFER,
         GeometryPassZTest::TEST_AND_WRITE,
         true,
         {"TEXTURE_LOD_BIAS"},
         {"IMAGE_STORE_GBUFFER", "ZTEST_COMPARE_EQUAL"},
         4,
         128},
        {"gbuffer after pre-pass",
         GeometryPassType::GBUFFER,
         GeometryPassZTest::EQUAL_NO_WRITE,
         false,
         {"IMAGE_STORE_GBUFFER", "ZTEST_COMPARE_EQUAL"},
         {"VELOCITY"},
         1,
         0},
        {"gbuffer and velocity",
         GeometryPassType::GBUFFER_AND_VELOCITY,
         GeometryPassZTest::EQUAL_NO_WRITE,
         false,
         {"VELOCITY"},
         {"IMAGE_STORE_GBUFFER"},
         5,
         0},
    };
    for (const VariantCase& c : table) {
        const rhi::DrawCall call = instance.prepareGBufferShaderDrawCall(
            &gBuffer, gBuffer[GBufferTarget::DEPTH], RenderStyle::STANDARD, c.pass, GeometryType::REGULAR, c.zTest,
            instance.getCameraBuffer(), false, std::nullopt, 0.0f, c.writeStencil);
        const std::string macros = call.uberParams.getDescriptiveLine();
        // The search is for a piece of the whole description line, so a name also matches inside a
        // longer macro name. That matters most for the absent names below: a new macro containing
        // "VELOCITY" would fail those rows.
        for (const char* name : c.defined) {
            EXPECT_NE(macros.find(name), std::string::npos) << c.name << ": " << name;
        }
        for (const char* name : c.undefined) {
            EXPECT_EQ(macros.find(name), std::string::npos) << c.name << ": " << name;
        }
        EXPECT_EQ(call.numRenderTargets(), c.targets) << c.name;
        // The stencil test is on exactly when the row asks for a stencil write; otherwise the
        // reference has no meaning and is not checked.
        EXPECT_EQ(call.pipelineState.depthStencil.stencil.stencilTestEnable, c.writeStencil) << c.name;
        if (c.writeStencil) {
            EXPECT_EQ(call.pipelineState.depthStencil.stencil.front.reference, c.stencilReference) << c.name;
        }
    }
    // Differs from the table's depth-only row in its render style, which is what must switch the
    // colour writes off and select the white variant.
    const rhi::DrawCall depthOnly = instance.prepareGBufferShaderDrawCall(
        &gBuffer, gBuffer[GBufferTarget::DEPTH], RenderStyle::DEPTH_PREPASS, GeometryPassType::DEPTH_ONLY,
        GeometryType::REGULAR, GeometryPassZTest::TEST_AND_WRITE, instance.getCameraBuffer(), false, std::nullopt, 0.0f,
        true);
    EXPECT_EQ(depthOnly.pipelineState.blend.attachments[0].colorWriteMask, rhi::ColorChannel::NONE);
    EXPECT_NE(depthOnly.uberParams.getDescriptiveLine().find("WHITEMODE"), std::string::npos);
}

TEST(RenderStyle, PolystyreneWinsOverPaperModelAndLightView)
{
    CVarRegistry registry;
    EXPECT_EQ(determineRenderStyle(registry), RenderStyle::STANDARD);
    // The switches are turned on one after another and none is turned off, so each new result
    // shows that its style outranks those already on. At the end all three are on and POLYSTYROL
    // is returned.
    registry.r_lightView.set(true, SignalingMode::Emit);
    EXPECT_EQ(determineRenderStyle(registry), RenderStyle::LIGHT_VIEW);
    registry.r_paperModelMode.set(true, SignalingMode::Emit);
    EXPECT_EQ(determineRenderStyle(registry), RenderStyle::PAPER_MODEL);
    registry.r_polystyrolMode.set(true, SignalingMode::Emit);
    EXPECT_EQ(determineRenderStyle(registry), RenderStyle::POLYSTYROL);
}

} // namespace passestest
} // namespace vistrel::renderer::rl::testing
