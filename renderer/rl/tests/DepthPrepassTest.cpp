// The G-buffer's depth pre-pass and double-sided faces: while no material names a mask texture, a
// double-sided face writes its depth with the plain depth shader of one-sided faces; once one does,
// the double-sided faces keep the surface's own shader, which tests the mask. Seen from above, a
// double-sided board half a unit over the ground shows itself in either scene, and a masked quad
// beside it shows the ground through the half its mask hides. Validation layer on.

#include "SceneWorldTest.h"

#include "rl/targets/GBuffer.h"

#include "rhi/IRenderExecutorListener.h"
#include "rhi/RenderExecutor.h"

namespace vistrel::renderer::rl::testing {
namespace depthprepasstest {

constexpr glm::uvec2 Size{32, 32};

// Counts the depth-only draws of the surface's own shader.
class SurfaceDepthDraws : public rhi::IRenderExecutorListener {
public:
    void beforeDrawCall(const rhi::DrawCall& call, rhi::GraphicsApiMode) override
    {
        if (!call.shaderPrograms.empty() && call.shaderPrograms[0].file == "Vistrel/Frame/FillGBuffer.glsl"
            && call.uberParams.getPreprocessorCode().find("DEPTH_WRITE_ONLY") != std::string::npos) {
            ++draws;
        }
    }
    void afterDrawCall(const rhi::DrawCall&, rhi::GraphicsApiMode) override {}
    void onStartFrame(unsigned int) override {}
    void onEndFrame() override {}
    int draws = 0;
};

// The parameter: whether the scene holds the masked quad (and so names a mask texture).
class DepthPrepassTest : public SceneWorldTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(true)) {
            return;
        }
        world::MaterialParams white;
        white.albedoColor = Color(1.0f, 1.0f, 1.0f);
        theWorld->addMaterial(world::Material::GenerateMaterialId("PrepassGround"), white, {});
        world::MaterialParams twoSided = white;
        twoSided.doubleSided = true;
        theWorld->addMaterial(world::Material::GenerateMaterialId("PrepassBoard"), twoSided, {});
        addModel(91, quadRawAt(glm::vec2(-2.0f), glm::vec2(2.0f), 0.0f, "PrepassGround"));
        addModel(92, quadRawAt(glm::vec2(-0.5f, 0.8f), glm::vec2(0.5f, 1.2f), 0.5f, "PrepassBoard"));
        if (GetParam()) {
            // Its mask hides x < 0.
            theWorld->addMaterial(world::Material::GenerateMaterialId("PrepassLeaf"), white,
                                  {world::MaterialTextureParameter(world::TextureSlot::Mask, writeHalfMaskImage(),
                                                                   glm::mat3(1.0f), false, 1.0f, 0)});
            addModel(93, quadRawAt(glm::vec2(-0.5f), glm::vec2(0.5f), 0.5f, "PrepassLeaf"));
        }
        switchWorldAndLoadTextures();
        ASSERT_FALSE(HasFatalFailure());
        makeRenderInstance(Size);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    }
};

TEST_P(DepthPrepassTest, DoubleSidedFacesTakeThePlainDepthShaderUnlessAMaskIsNamed)
{
    const bool masked = GetParam();
    auto count = std::make_shared<SurfaceDepthDraws>();
    executor().addListener(count);
    GBuffer gBuffer = instance->fillGBuffer();
    executor().removeListener(count);
    if (masked) {
        EXPECT_GT(count->draws, 0) << "the double-sided faces keep the surface's shader for the masks";
    } else {
        EXPECT_EQ(count->draws, 0) << "the double-sided board takes the plain depth shader";
    }

    // Reversed depth: the board and the quad, half a unit nearer, lie above the ground's (the ground
    // points below are those the camera sees the quads over).
    const std::vector<glm::vec4> depth = readColours(gBuffer[GBufferTarget::DEPTH]);
    ASSERT_EQ(depth.size(), size_t(Size.x * Size.y));
    const float ground = depth[groundPixel(glm::vec2(1.5f, -1.5f), Size)].r;
    const float board = depth[groundPixel(glm::vec2(0.0625f, 1.3125f), Size)].r;
    ASSERT_GT(ground, 0.0f);
    EXPECT_GT(board, ground * 1.1f) << "the double-sided board";
    if (masked) {
        EXPECT_NEAR(depth[groundPixel(glm::vec2(-0.3125f, 0.0625f), Size)].r, ground, 1e-4f)
            << "the ground through the half the mask hides";
        EXPECT_NEAR(depth[groundPixel(glm::vec2(0.3125f, 0.0625f), Size)].r, board, 1e-4f)
            << "the half the mask covers";
    }
    // The geometry pass's equal test found every surface the pre-pass wrote: its normals are the
    // quads' own (facing the camera), not the cleared target's.
    const std::vector<uint32_t> normals = readWords(gBuffer[GBufferTarget::NORMAL]);
    ASSERT_EQ(normals.size(), depth.size());
    for (const glm::vec2& point : {glm::vec2(1.5f, -1.5f), glm::vec2(0.0625f, 1.3125f)}) {
        EXPECT_GT(decodeNormalWord(normals[groundPixel(point, Size)]).z, 0.9f) << point.x << ", " << point.y;
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, DepthPrepassTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "WithAMask" : "WithoutMasks");
});

} // namespace depthprepasstest
} // namespace vistrel::renderer::rl::testing
