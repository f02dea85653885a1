// The auxiliary renderables drawn over a small target on lavapipe with the validation layer on:
// where they are placed, hidden by the scene's depth (and shown faintly by the behind passes),
// also where a subsampled frame shaded it, the draw order of the depth groups, in-place updates
// against full rebuilds, and picking and the mouse hooks.

#include "AuxRenderablesTestSupport.h"
#include "HighlightTestProvider.h"

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesInput.h"
#include "rl/auxrenderables/BillboardAuxRenderable.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/ResourceBindings.h"
#include "rhi/Texture2D.h"
#include "foundation/signals/SignalContainer.h"
#include "input/InputEvent.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace auxrenderablestest {

using auxrenderables::AuxMaterial;
using auxrenderables::AuxRenderable;
using auxrenderables::AuxRenderableData;
using auxrenderables::AuxRenderablePtr;
using auxrenderables::AuxRenderablesManager;

// With 8 pixels to a unit at z = 0, 32 pixels show four units of that plane, from -2 to 2 each
// way. The tests' positions are chosen to fall inside this range, and a distance of 0.125 there is
// one pixel.
constexpr glm::uvec2 Size{32, 32};

// A lit-free material: only its emissive colour shows.
AuxMaterial flat(const glm::vec3& colour, bool depthTest = true, bool depthWrite = true)
{
    // Black base colour, no specular and no blending leave the emissive colour as the single
    // contribution, so a drawn texel can be compared with `colour` directly, whatever the lights
    // are.
    AuxMaterial material;
    material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    material.specular = 0.0f;
    material.emissiveColor = Color(colour.r, colour.g, colour.b, 1.0f);
    material.alphaBlending = AuxMaterial::AlphaBlending::None;
    // The two depth flags also decide which bucket the renderable is drawn from, so changing them
    // on a renderable already in the manager costs a full rebuild, unlike changing its colour.
    material.depthTest = depthTest;
    material.depthWrite = depthWrite;
    return material;
}

// A unit square facing +Z (the camera) centred on `centre`.
AuxRenderablePtr square(const glm::vec3& centre, const AuxMaterial& material)
{
    // Each call makes its own data, so two squares are not instances of one geometry. Tests that
    // need shared geometry pass one data to several renderables instead.
    auto data = std::make_shared<AuxRenderableData>();
    data->addQuad(glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(0.5f, -0.5f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f),
                  glm::vec3(-0.5f, 0.5f, 0.0f));
    auto renderable = std::make_shared<AuxRenderable>(data, std::vector<AuxMaterial>{material});
    renderable->setXForm(XForm(glm::mat3(1.0f), centre));
    // A renderable starts hidden, and a hidden one is neither drawn nor picked.
    renderable->setVisible(true);
    return renderable;
}

// Compares red, green and blue and leaves alpha out. Each channel may be off by the tolerance on
// its own: a red of 0.99 passes for 1.0 at the default 0.02, while 0.97 does not.
bool near(const glm::vec4& a, const glm::vec3& b, float tolerance = 0.02f)
{
    return glm::all(glm::lessThanEqual(glm::abs(glm::vec3(a) - b), glm::vec3(tolerance)));
}

class AuxRenderablesDrawTest : public AuxRenderablesTest {
protected:
    world::Camera camera = frontCamera(Size);
};

TEST_F(AuxRenderablesDrawTest, ARenderableIsDrawnWhereItIsPlacedAndNowhereElse)
{
    // Off the centre along both axes, by different amounts: an image mirrored in x and y would
    // land at -place, where the test expects the cleared background.
    const glm::vec3 place(-0.6f, 0.5f, 0.0f);
    manager->add(square(place, flat(glm::vec3(1.0f, 0.0f, 0.0f))));
    const std::vector<glm::vec4> texels = drawFrame(Size, camera);
    // 8 pixels a unit at the square's plane: the square spans 8 pixels each way.
    const glm::ivec2 centre = pixelOf(camera, Size, place);
    EXPECT_TRUE(near(at(texels, Size, centre), glm::vec3(1.0f, 0.0f, 0.0f))) << centre.x << ", " << centre.y;
    EXPECT_EQ(at(texels, Size, pixelOf(camera, Size, -place)), glm::vec4(0.0f)) << "nothing mirrored";
    // The square reaches 4 pixels to each side of its centre (0.5 units at 8 pixels a unit), so 6
    // pixels to the right is clearly outside it.
    EXPECT_EQ(at(texels, Size, centre + glm::ivec2(6, 0)), glm::vec4(0.0f)) << "half a unit wide each way";
    // One front submission, one behind submission of the same bucket.
    EXPECT_EQ(drawer->getLastSubmissionCount(), 2);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawTest, TheDrawingCameraPlacesThemWhicheverCameraTheViewsRecordHolds)
{
    // Two unlit squares, one off the centre: any view of the record that leaks into the
    // placement moves or turns them.
    manager->add(square(glm::vec3(-0.6f, 0.5f, 0.0f), flat(glm::vec3(1.0f, 0.0f, 0.0f))));
    manager->add(square(glm::vec3(0.7f, -0.4f, -1.0f), flat(glm::vec3(0.0f, 1.0f, 0.0f))));
    const std::vector<glm::vec4> same = drawFrame(Size, camera);
    // This camera goes into the record of the view alone, while `camera` is still the one drawn
    // with. The picture must equal the one made when both were the same.
    world::Camera elsewhere = frontCamera(Size);
    elsewhere.setupViewMatrix(glm::vec3(3.0f, 1.0f, 5.0f), glm::normalize(glm::vec3(-0.5f, -0.2f, -1.0f)),
                              glm::vec3(0.0f, 1.0f, 0.0f));
    const std::vector<glm::vec4> other = drawFrame(Size, camera, 0.0f, nullptr, &elsewhere);
    int shown = 0;
    for (size_t i = 0; i < same.size(); ++i) {
        // The red square covers about 8 by 8 = 64 pixels and the two do not overlap, so more than
        // 64 coloured pixels means that the green one is there too. Without this count two empty
        // pictures would pass as equal.
        shown += same[i] != glm::vec4(0.0f) ? 1 : 0;
        // Texels lie row after row: the remainder by the width is the column and the quotient the
        // row, so index 70 is column 6 of row 2.
        EXPECT_TRUE(near(other[i], glm::vec3(same[i]))) << "pixel " << i % Size.x << ", " << i / Size.x;
    }
    EXPECT_GT(shown, 64) << "both squares are drawn";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawTest, TheScenesDepthHidesDepthTestedRenderablesAndTheBehindPassShowsThemFaintly)
{
    manager->add(square(glm::vec3(-0.6f, 0.0f, 0.0f), flat(glm::vec3(1.0f, 0.0f, 0.0f))));
    // Neither tests nor writes depth, so the scene in front of it must make no difference.
    manager->add(square(glm::vec3(0.6f, 0.0f, 0.0f), flat(glm::vec3(0.0f, 1.0f, 0.0f), false, false)));
    // Reverse depth 1: the scene lies on the near plane, in front of everything.
    const std::vector<glm::vec4> texels = drawFrame(Size, camera, 1.0f);
    const glm::vec4 tested = at(texels, Size, pixelOf(camera, Size, glm::vec3(-0.6f, 0.0f, 0.0f)));
    // The lower bound shows that the behind pass ran. The upper one shows that the front pass was
    // rejected by the scene's depth, since a square drawn in full would give a red of 1.
    EXPECT_GT(tested.r, 0.05f) << "shown through";
    EXPECT_LT(tested.r, 0.7f) << "but faintly";
    EXPECT_TRUE(near(at(texels, Size, pixelOf(camera, Size, glm::vec3(0.6f, 0.0f, 0.0f))), glm::vec3(0.0f, 1.0f, 0.0f)))
        << "an untested renderable is drawn over the scene";
    EXPECT_EQ(validationErrors(), "");
}

// A subsampled frame shades the part of the scene's depth from the origin that its shading
// resolution covers, stretched over the whole image: a depth-tested renderable is hidden where the
// scene stands at its place in the picture, whatever the factor. The scene (on the near plane)
// covers the whole picture or its right half; beyond the shaded part the depth holds nothing.
TEST_F(AuxRenderablesDrawTest, TheScenesDepthHidesThemWhereTheSceneStandsInASubsampledFrame)
{
    // Writes 1 where the scene stands and 0 elsewhere. The block's x and y hold the shaded size, z
    // the first picture column the scene covers and w the picture's width. A fragment's column is
    // stretched to the picture before it is compared: with 16 of 32 columns shaded, fragment 8.5
    // stands for column 17 and is covered from 16 on, while 7.5 stands for 15 and is not.
    writeShader("AuxShadedDepth.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
layout(std140, set = 0, binding = 0) uniform FillBlock { vec4 value; } Fill;
void main()
{
    vec2 shaded = Fill.value.xy;
    float pictureX = gl_FragCoord.x / shaded.x * Fill.value.w;
    bool scene = all(lessThan(gl_FragCoord.xy, shaded)) && pictureX >= Fill.value.z;
    outColor = vec4(scene ? 1.0 : 0.0);
}
#endif
)");
    // Four tested squares, one in each quarter of the picture.
    const glm::vec3 places[] = {{-0.6f, -0.6f, 0.0f}, {0.6f, -0.6f, 0.0f}, {-0.6f, 0.6f, 0.0f}, {0.6f, 0.6f, 0.0f}};
    for (const glm::vec3& place : places) {
        manager->add(square(place, flat(glm::vec3(1.0f, 0.0f, 0.0f))));
    }
    // From column 0 the scene hides all four squares. From column 16 it hides the two on the
    // right, whose centres lie about 5 pixels right of the middle, and leaves the two on the left
    // in view.
    for (const float coverFrom : {0.0f, float(Size.x) / 2.0f}) {
        for (const float factor : {1.0f, 0.5f, 0.25f}) {
            SCOPED_TRACE(::testing::Message() << "scene from column " << coverFrom << ", factor " << factor);
            // A copy, so that the factor reaches the view's record without changing the camera the
            // squares are drawn and measured with.
            world::Camera record = camera;
            record.setSubsampleOrUpscaleFactor(factor, 1.0f);
            // A colour format holds the scene's depth here because the values are written by a
            // fragment shader's colour output.
            const rhi::RenderTarget depth = makeTarget(Size, rhi::TextureFormat::RGBA_16F);
            rhi::DrawCall call = plainDrawCall("AuxShadedDepth.glsl", depth);
            const glm::vec4 fill(record.getShadingResolution(0), coverFrom, float(Size.x));
            // Bound under the name the shader gives its block. The order of the four values has to
            // match the way the shader reads them.
            call.attachResource("Fill", rhi::DataBlock<64>::fromValue(fill));
            executor().executeDrawCall(call);
            const std::vector<glm::vec4> texels = drawFrameOver(Size, camera, depth, nullptr, &record);
            for (const glm::vec3& place : places) {
                const glm::ivec2 pixel = pixelOf(camera, Size, place);
                // The expectation is in picture columns and does not depend on the factor. If 8 of
                // 32 columns were shaded and the depth were read at the unscaled pixel, the
                // squares would read beyond the shaded part, find nothing there and be shown in
                // full.
                const bool behindTheScene = float(pixel.x) >= coverFrom;
                const float red = at(texels, Size, pixel).r;
                if (behindTheScene) {
                    EXPECT_LT(red, 0.7f) << "hidden at " << pixel.x << ", " << pixel.y;
                } else {
                    EXPECT_GT(red, 0.95f) << "shown at " << pixel.x << ", " << pixel.y;
                }
            }
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawTest, UntestedRenderablesAreDrawnAfterTheDepthTestedOnesOfTheirBlending)
{
    // The red square lies behind the green one but is not depth-tested: it is drawn last, over it.
    manager->add(square(glm::vec3(0.0f, 0.0f, 0.0f), flat(glm::vec3(1.0f, 0.0f, 0.0f), false, true)));
    manager->add(square(glm::vec3(0.0f, 0.0f, 0.5f), flat(glm::vec3(0.0f, 1.0f, 0.0f))));
    const std::vector<glm::vec4> texels = drawFrame(Size, camera);
    EXPECT_TRUE(near(at(texels, Size, pixelOf(camera, Size, glm::vec3(0.0f))), glm::vec3(1.0f, 0.0f, 0.0f)));

    struct Case {
        const char* name;
        AuxMaterial material;
        size_t bucket;
    };
    // Sets the culling, bias, depth and blending parts of the bucket number to something other
    // than 0, so that each has to add its own step.
    AuxMaterial blendedBiasedBack = flat(glm::vec3(1.0f), true, false);
    blendedBiasedBack.alphaBlending = AuxMaterial::AlphaBlending::Blend;
    blendedBiasedBack.polygonOffset = true;
    blendedBiasedBack.cullFaceMode = rhi::CullFaceMode::BACK;
    // A bucket number is built up in steps. Culling gives 0 to 2, depth bias adds 3, the depth
    // mode adds 0, 6 or 12, and blending starts a new run of 18, as 3 x 2 x 3 combinations come
    // before it. Back-face culling, bias, test without write and blending therefore make 2 + 3 + 6
    // + 18 = 29. Both untested modes share the step of 12.
    const Case cases[] = {
        {"opaque, tested and written", flat(glm::vec3(1.0f)), 0},
        {"opaque, written untested", flat(glm::vec3(1.0f), false, true), 12},
        {"opaque, neither", flat(glm::vec3(1.0f), false, false), 12},
        {"blended, tested only, biased, back faces culled", blendedBiasedBack, 18 + 6 + 3 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AuxRenderablesManager::bucketOf(c.material), c.bucket);
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawTest, MovesAndColourChangesAreWrittenInPlaceWhileOtherChangesRebuild)
{
    const AuxRenderablePtr renderable = square(glm::vec3(-0.6f, 0.0f, 0.0f), flat(glm::vec3(1.0f, 0.0f, 0.0f)));
    manager->add(renderable);
    drawFrame(Size, camera);
    // The first frame has done its rebuild by now, so later counts are compared with this value
    // instead of a fixed number.
    const uint64_t rebuilds = manager->getFullRebuildCount();

    renderable->setXForm(XForm(glm::mat3(1.0f), glm::vec3(0.6f, 0.0f, 0.0f)));
    // The new material differs in its emissive colour alone, so the draw stays in its bucket, and
    // the sort order of a single renderable cannot change. The buffers can therefore be
    // overwritten where they are.
    renderable->setMaterialForIndexgroup(flat(glm::vec3(0.0f, 0.0f, 1.0f)), 0);
    std::vector<glm::vec4> texels = drawFrame(Size, camera);
    EXPECT_EQ(manager->getFullRebuildCount(), rebuilds) << "same order, same buckets";
    EXPECT_GE(manager->getContinuousUpdateCount(), 1u);
    EXPECT_TRUE(
        near(at(texels, Size, pixelOf(camera, Size, glm::vec3(0.6f, 0.0f, 0.0f))), glm::vec3(0.0f, 0.0f, 1.0f)));
    // The old place has to be empty: a matrix that was not sent would leave the square there.
    EXPECT_EQ(at(texels, Size, pixelOf(camera, Size, glm::vec3(-0.6f, 0.0f, 0.0f))), glm::vec4(0.0f));

    // Dropping the depth test moves the draw from bucket 0 to bucket 12. The draw commands are
    // grouped by bucket, so they have to be built again.
    AuxMaterial untested = flat(glm::vec3(0.0f, 0.0f, 1.0f), false, true);
    renderable->setMaterialForIndexgroup(untested, 0);
    drawFrame(Size, camera);
    EXPECT_EQ(manager->getFullRebuildCount(), rebuilds + 1) << "another bucket";

    renderable->setVisible(false);
    texels = drawFrame(Size, camera);
    EXPECT_EQ(at(texels, Size, pixelOf(camera, Size, glm::vec3(0.6f, 0.0f, 0.0f))), glm::vec4(0.0f));
    EXPECT_EQ(drawer->getLastSubmissionCount(), 0) << "nothing visible: nothing drawn";
    // Made visible again before it is flagged, so that the empty picture of the next frame is due
    // to the removal and not to the hiding before it.
    renderable->setVisible(true);
    renderable->flagToBeRemoved();
    EXPECT_EQ(manager->getRenderables().size(), 1u) << "flagged, kept until the next update";
    texels = drawFrame(Size, camera);
    EXPECT_TRUE(manager->getRenderables().empty());
    EXPECT_EQ(at(texels, Size, pixelOf(camera, Size, glm::vec3(0.6f, 0.0f, 0.0f))), glm::vec4(0.0f));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawTest, TheSharedBuffersAreSizedToWhatTheySendAndKeptWhileTheyHoldIt)
{
    // The size in bytes divided by the size of one record gives how many records a buffer can
    // hold, used or not.
    const auto records = [this] {
        return std::pair{manager->getMatricesBuffer()->getSize() / sizeof(AuxRenderablesManager::ModelMatrices),
                         manager->getMaterialsBuffer()->getSize() / sizeof(AuxRenderablesManager::GpuMaterial)};
    };
    std::vector<AuxRenderablePtr> added;
    for (const float x : {-0.6f, 0.0f, 0.6f}) {
        added.push_back(square(glm::vec3(x, 0.0f, 0.0f), flat(glm::vec3(1.0f, 0.0f, 0.0f))));
        manager->add(added.back());
        drawFrame(Size, camera);
        // Each frame needs one record more than the buffer had, and the new buffer holds just that
        // many: 1, 2, then 3, with no room in reserve.
        EXPECT_EQ(records(), std::pair(added.size(), added.size())) << "one matrix and one material each";
    }
    manager->removeRenderableInstance(added[0], true);
    manager->removeRenderableInstance(added[1], true);
    drawFrame(Size, camera);
    // One renderable is left, but the buffers for three are still large enough and are neither
    // made anew nor shrunk.
    EXPECT_EQ(records(), std::pair(size_t(3), size_t(3))) << "kept";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawTest, EveryTextureShowsHoweverManyAndTheUnusedOnesGiveTheirPlacesBack)
{
    // More pictures than the shader once told apart, each a texel of its own colour.
    constexpr int Columns = 6;
    constexpr int Rows = 3;
    std::vector<AuxRenderablePtr> squares;
    std::vector<glm::vec3> colours;
    std::vector<glm::vec3> centres;
    for (int i = 0; i < Columns * Rows; ++i) {
        // Red follows the column, green the row and blue falls with the index, so no two pictures
        // are alike: square 7 has (0.2, 0.5, 0.59). None is black either, as red and green are
        // both 0 for square 0 alone, whose blue is 1. A black pixel therefore means that no square
        // was drawn.
        const glm::vec3 colour(float(i % Columns) / float(Columns - 1), float(i / Columns) / float(Rows - 1),
                               1.0f - float(i) / float(Columns * Rows - 1));
        const rhi::RenderTarget texel = clearedColourTarget(glm::uvec2(1), glm::vec4(colour, 1.0f));
        // The glow is white so that the picture shows in its own colour: the test expects the
        // texel's colour unchanged in the result.
        AuxMaterial pictured = flat(glm::vec3(1.0f));
        pictured.albedoTexture = std::dynamic_pointer_cast<rhi::Texture2D>(texel.getTexture());
        const glm::vec3 centre(-1.5f + 0.6f * float(i % Columns), -0.6f + 0.6f * float(i / Columns), 0.0f);
        squares.push_back(square(centre, pictured));
        // Half size makes a square 4 pixels wide, while the centres are 0.6 units or 4.8 pixels
        // apart, so neighbours do not cover each other's centre pixel.
        squares.back()->setXForm(XForm(glm::mat3(0.5f), centre));
        manager->add(squares.back());
        colours.push_back(colour);
        centres.push_back(centre);
    }
    // Squares before `shownFrom` have been removed and must leave black at their centre; the
    // others must show their own picture. A texture place handed to the wrong square would show
    // here as a neighbour's colour.
    const auto expectPictures = [&](const std::vector<glm::vec4>& texels, size_t shownFrom) {
        for (size_t i = 0; i < squares.size(); ++i) {
            SCOPED_TRACE(i);
            const glm::vec4 drawn = at(texels, Size, pixelOf(camera, Size, centres[i]));
            EXPECT_TRUE(i >= shownFrom ? near(drawn, colours[i], 0.03f) : drawn == glm::vec4(0.0f))
                << drawn.r << " " << drawn.g << " " << drawn.b;
        }
    };
    expectPictures(drawFrame(Size, camera), 0);
    EXPECT_EQ(manager->getSamplerArray()->bindings.size(), squares.size() + 1) << "and the white texture";

    // 13 of the 18 stay. The first five are removed, so the textures that stay are not simply the
    // first ones of the array, and each must still reach its own square.
    const size_t kept = squares.size() - 5;
    for (size_t i = 0; i < squares.size() - kept; ++i) {
        manager->removeRenderableInstance(squares[i], true);
    }
    // The manager keeps a pointer to this local registry, so it has to be taken back before the
    // end of the test. Forcing a rebuild on each frame matters here because the unused texture
    // places are given back by a rebuild, and nothing else would cause a second one.
    CVarRegistry registry;
    registry.r_auxRenderablesForceContinuousBufferUpdate.value = true;
    manager->setRegistry(&registry);
    expectPictures(drawFrame(Size, camera), squares.size() - kept);
    // The rebuild after the one that no longer used them lets their places go.
    expectPictures(drawFrame(Size, camera), squares.size() - kept);
    manager->setRegistry(nullptr);
    // 13 pictures and the white texture make 14 bindings, down from 19.
    EXPECT_EQ(manager->getSamplerArray()->bindings.size(), kept + 1);
    EXPECT_EQ(validationErrors(), "");
}

// A resting view wakes for what its next frame would draw: a hidden renderable that moves or
// changes colour wakes nothing, and is drawn as it then stands once it is shown.
TEST_F(AuxRenderablesDrawTest, AHiddenRenderablesChangesWakeNothingUntilItIsShown)
{
    const AuxRenderablePtr shown = square(glm::vec3(-0.6f, 0.0f, 0.0f), flat(glm::vec3(1.0f, 0.0f, 0.0f)));
    const AuxRenderablePtr hidden = square(glm::vec3(0.6f, 0.6f, 0.0f), flat(glm::vec3(0.0f, 1.0f, 0.0f)));
    hidden->setVisible(false);
    manager->add(shown);
    manager->add(hidden);
    EXPECT_TRUE(manager->hasPendingChanges()) << "added";
    drawFrame(Size, camera);
    // Drawing takes up the pending changes, which gives the checks below a clean start.
    EXPECT_FALSE(manager->hasPendingChanges());

    // Moved and recoloured while hidden. The manager has to take note of both without asking for a
    // frame, since the change would be lost to the picture below if it were simply skipped.
    hidden->setXForm(XForm(glm::mat3(1.0f), glm::vec3(0.6f, -0.6f, 0.0f)));
    hidden->setMaterialForIndexgroup(flat(glm::vec3(0.0f, 0.0f, 1.0f)), 0);
    EXPECT_FALSE(manager->hasPendingChanges()) << "nothing the next frame draws changed";
    drawFrame(Size, camera);
    EXPECT_FALSE(manager->hasPendingChanges());

    hidden->setVisible(true);
    EXPECT_TRUE(manager->hasPendingChanges()) << "shown";
    std::vector<glm::vec4> texels = drawFrame(Size, camera);
    EXPECT_TRUE(
        near(at(texels, Size, pixelOf(camera, Size, glm::vec3(0.6f, -0.6f, 0.0f))), glm::vec3(0.0f, 0.0f, 1.0f)))
        << "where and as it was changed while hidden";
    // The place it had before it was hidden must stay empty: it was moved without having been
    // drawn there.
    EXPECT_EQ(at(texels, Size, pixelOf(camera, Size, glm::vec3(0.6f, 0.6f, 0.0f))), glm::vec4(0.0f));
    EXPECT_FALSE(manager->hasPendingChanges());

    shown->setMaterialForIndexgroup(flat(glm::vec3(1.0f, 1.0f, 0.0f)), 0);
    EXPECT_TRUE(manager->hasPendingChanges()) << "a shown one's colour";
    // This frame uses up the colour change, so the pending change checked below can come from the
    // hiding alone.
    drawFrame(Size, camera);
    shown->setVisible(false);
    EXPECT_TRUE(manager->hasPendingChanges()) << "hiding one";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawTest, ForcedFullUpdatesRebuildEveryFrameAndDrawWhatMoved)
{
    CVarRegistry registry;
    registry.r_auxRenderablesForceContinuousBufferUpdate.value = true;
    manager->setRegistry(&registry);
    const AuxRenderablePtr renderable = square(glm::vec3(-0.6f, 0.0f, 0.0f), flat(glm::vec3(1.0f, 0.0f, 0.0f)));
    manager->add(renderable);
    drawFrame(Size, camera);
    // Both counters are noted after the first frame, which rebuilds in any case because a
    // renderable was added.
    const uint64_t rebuilds = manager->getFullRebuildCount();
    const uint64_t inPlace = manager->getContinuousUpdateCount();

    // A move alone would be written in place without the forced updates, so the rebuild counted
    // below comes from the console variable.
    renderable->setXForm(XForm(glm::mat3(1.0f), glm::vec3(0.6f, 0.0f, 0.0f)));
    const std::vector<glm::vec4> texels = drawFrame(Size, camera);
    EXPECT_EQ(manager->getFullRebuildCount(), rebuilds + 1);
    EXPECT_TRUE(
        near(at(texels, Size, pixelOf(camera, Size, glm::vec3(0.6f, 0.0f, 0.0f))), glm::vec3(1.0f, 0.0f, 0.0f)));
    drawFrame(Size, camera);
    EXPECT_EQ(manager->getFullRebuildCount(), rebuilds + 2) << "also without a change";
    EXPECT_EQ(manager->getContinuousUpdateCount(), inPlace) << "nothing is written in place";
    manager->setRegistry(nullptr);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawTest, RenderablesOfOneDataDrawnAlikeAreInstancesOfOneCommandPerGroup)
{
    // Two groups: the square's left half and its right half.
    auto halves = std::make_shared<AuxRenderableData>();
    // Both halves meet at x = 0 and belong to one data, so each renderable brings two draws whose
    // index ranges lie in the same shared geometry.
    halves->addQuad(glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(0.0f, 0.5f, 0.0f),
                    glm::vec3(-0.5f, 0.5f, 0.0f));
    halves->addQuad(glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(0.5f, -0.5f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f),
                    glm::vec3(0.0f, 0.5f, 0.0f));
    struct Placed {
        glm::vec3 centre;
        glm::vec3 left;
        glm::vec3 right;
        bool biasedLeft;
    };
    // The first three differ in place and colour, which are kept per instance and do not split a
    // draw. The fourth differs from them in the depth bias of one half, which changes that half's
    // bucket.
    const Placed placed[] = {
        {{-1.2f, 0.6f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, false},
        {{0.0f, 0.6f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f}, false},
        {{1.2f, 0.6f, 0.0f}, {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}, false},
        // Its left half drawn with depth bias: in a draw of its own.
        {{0.0f, -0.8f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.0f}, true},
    };
    std::vector<AuxRenderablePtr> renderables;
    for (const Placed& p : placed) {
        AuxMaterial left = flat(p.left);
        left.polygonOffset = p.biasedLeft;
        auto renderable = std::make_shared<AuxRenderable>(halves, std::vector<AuxMaterial>{left, flat(p.right)});
        renderable->setVisible(true);
        renderable->setXForm(XForm(glm::mat3(1.0f), p.centre));
        manager->add(renderable);
        renderables.push_back(renderable);
    }
    const std::vector<glm::vec4> texels = drawFrame(Size, camera);
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.centre.x);
        EXPECT_TRUE(near(at(texels, Size, pixelOf(camera, Size, p.centre + glm::vec3(-0.25f, 0.0f, 0.0f))), p.left));
        EXPECT_TRUE(near(at(texels, Size, pixelOf(camera, Size, p.centre + glm::vec3(0.25f, 0.0f, 0.0f))), p.right));
    }

    using WriteDepth = AuxRenderablesManager::WriteDepth;
    const size_t plain = AuxRenderablesManager::bucketIndex(AuxMaterial::AlphaBlending::None, WriteDepth::TestAndWrite,
                                                            false, rhi::CullFaceMode::NONE);
    const size_t biased = AuxRenderablesManager::bucketIndex(AuxMaterial::AlphaBlending::None, WriteDepth::TestAndWrite,
                                                             true, rhi::CullFaceMode::NONE);
    // Eight halves become four commands: one for the three left halves, one for the three right
    // halves and two for the fourth renderable. Its right half has a command of its own although
    // it lies in the same bucket as the other right halves.
    EXPECT_EQ(manager->getCommandCount(plain), 3u) << "each half of the three alike, the right half of the fourth";
    EXPECT_EQ(manager->getCommandCount(biased), 1u) << "the fourth's left half alone";
    // Each of the three alike is one instance of the same draw, in a place of its own.
    std::vector<uint32_t> instances;
    // Asked for one renderable, the manager gives its part of the shared command: an instance
    // count of 1, the same index range for all three, and a first instance of its own through
    // which its matrix and material are found.
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<rhi::DrawElementsIndirectCommand> drawn =
            manager->getInstancedDrawElementsForAuxRenderable(*renderables[i]);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].instanceCount, 1u);
        EXPECT_EQ(drawn[0].firstIndex,
                  manager->getInstancedDrawElementsForAuxRenderable(*renderables[0])[0].firstIndex);
        instances.push_back(drawn[0].firstInstance);
        instances.push_back(drawn[1].firstInstance);
    }
    // std::unique drops only neighbouring duplicates, so the six numbers have to be sorted first.
    // Two halves sharing an instance would be drawn with the same record.
    std::sort(instances.begin(), instances.end());
    EXPECT_EQ(std::unique(instances.begin(), instances.end()), instances.end()) << "no two share an instance";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawTest, InconsistentGeometryIsNotDrawn)
{
    auto data = std::make_shared<AuxRenderableData>();
    data->addQuad(glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(-0.5f, 0.5f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f),
                  glm::vec3(0.5f, -0.5f, 0.0f));
    // Index 99 points far beyond the four corners of the quad. The quad's own group is sound, but
    // the renderable is left out as a whole, so its centre stays black too.
    data->addIndexGroup({0, 1, 99});
    const auto broken = std::make_shared<AuxRenderable>(data, std::vector<AuxMaterial>{flat(glm::vec3(1.0f))});
    broken->setVisible(true);
    manager->add(broken);
    const std::vector<glm::vec4> texels = drawFrame(Size, camera);
    EXPECT_EQ(at(texels, Size, pixelOf(camera, Size, glm::vec3(0.0f))), glm::vec4(0.0f));
    EXPECT_FALSE(manager->hasElementsToDraw());
    EXPECT_EQ(validationErrors(), "");
}

class AuxRenderablesPickingTest : public AuxRenderablesTest {
protected:
    // The tests of this fixture draw no frame: pointer positions come from this camera, and
    // picking works on the renderables as they are placed.
    world::Camera camera = frontCamera(Size);
};

TEST_F(AuxRenderablesPickingTest, HoveringSwitchedOffLeavesNothingHoveredUntilItIsBack)
{
    const AuxRenderablePtr target = square(glm::vec3(0.0f), flat(glm::vec3(1.0f)));
    target->setIsClickable(true);
    manager->add(target);
    const glm::vec2 on = uvOf(camera, Size, glm::vec3(0.0f));
    manager->mouseMoved(camera, on);
    // Asserted, because the later checks for an empty hover would mean nothing if the renderable
    // had not been hovered first.
    ASSERT_EQ(manager->getHovered(), target);
    manager->setMouseOverEnabled(false);
    // Switched off, a move no longer picks, but it still has to clear what was hovered before. The
    // renderable gets its mouse-out that way and does not remain highlighted.
    manager->mouseMoved(camera, on);
    EXPECT_EQ(manager->getHovered(), nullptr);
    EXPECT_FALSE(target->isMouseOver()) << "it had its mouse-out";
    EXPECT_EQ(manager->mouseClicked(camera, on), target) << "clicks still reach it";
    manager->setMouseOverEnabled(true);
    manager->mouseMoved(camera, on);
    EXPECT_EQ(manager->getHovered(), target);
}

TEST_F(AuxRenderablesPickingTest, HoverAndClicksReachTheRenderableUnderTheMouse)
{
    const AuxRenderablePtr left = square(glm::vec3(-0.6f, 0.0f, 0.0f), flat(glm::vec3(1.0f)));
    const AuxRenderablePtr right = square(glm::vec3(0.6f, 0.0f, 0.0f), flat(glm::vec3(1.0f)));
    const AuxRenderablePtr notClickable = square(glm::vec3(0.0f, 0.8f, 0.0f), flat(glm::vec3(1.0f)));
    left->setIsClickable(true);
    right->setIsClickable(true);
    std::vector<std::string> events;
    std::vector<glm::vec3> hits;
    // Declared after the two vectors the slots write to, so it is destroyed before them.
    SignalContainer slots;
    for (const auto& [name, renderable] : {std::pair<std::string, AuxRenderablePtr>{"left", left}, {"right", right}}) {
        // The pair lives for one turn of the loop, while the slots are called long after it. Each
        // lambda therefore keeps its own copy of the name.
        const std::string who = name;
        renderable->mouseOverSignal.create_connection(
            [&events, &hits, who](const glm::vec3& at) {
                events.push_back(who + " over");
                hits.push_back(at);
            },
            slots.obtainSlot());
        renderable->mouseOutSignal.create_connection([&events, who] { events.push_back(who + " out"); },
                                                     slots.obtainSlot());
        renderable->clickSignal.create_connection(
            [&events, &hits, who](const glm::vec3& at) {
                events.push_back(who + " click");
                hits.push_back(at);
            },
            slots.obtainSlot());
        renderable->missedClickSignal.create_connection([&events, who] { events.push_back(who + " missed"); },
                                                        slots.obtainSlot());
    }
    for (const AuxRenderablePtr& renderable : {left, right, notClickable}) {
        manager->add(renderable);
    }
    const auto uv = [&](const glm::vec3& position) { return uvOf(camera, Size, position); };
    manager->mouseMoved(camera, uv(glm::vec3(-0.6f, 0.0f, 0.0f)));
    // A second point on the same square: the over signal is sent again with the new position, not
    // just on entering.
    manager->mouseMoved(camera, uv(glm::vec3(-0.5f, 0.1f, 0.0f)));
    EXPECT_EQ(manager->getHovered(), left);
    EXPECT_TRUE(left->isMouseOver());
    // Going straight from one square to the other gives the old one its out before the new one
    // gets its over.
    manager->mouseMoved(camera, uv(glm::vec3(0.6f, 0.0f, 0.0f)));
    manager->mouseMoved(camera, uv(glm::vec3(0.0f, 0.8f, 0.0f)));
    EXPECT_EQ(manager->getHovered(), nullptr) << "not clickable: not picked";
    // A click tells the other clickable renderables that they were missed before the one that was
    // hit hears of it. A click on nothing gives both a miss, which makes the last two entries of
    // the expected list.
    EXPECT_EQ(manager->mouseClicked(camera, uv(glm::vec3(0.6f, 0.0f, 0.0f))), right);
    EXPECT_EQ(manager->mouseClicked(camera, uv(glm::vec3(0.0f, -0.9f, 0.0f))), nullptr);
    // Each pick that finds one under the pointer reports where it met it.
    const std::vector<std::string> expected = {"left over",   "left over",   "left out",    "right over",  "right out",
                                               "left missed", "right click", "left missed", "right missed"};
    EXPECT_EQ(events, expected);
    // On the square picked, at the pixel under the pointer: apart for the two moves over the
    // left one, the same for the right one's hover and click.
    const std::vector<float> centres = {-0.6f, -0.6f, 0.6f, 0.6f};
    // The loop indexes `hits` by the expected list, so a missing report has to stop the test here.
    ASSERT_EQ(hits.size(), centres.size());
    for (size_t i = 0; i < centres.size(); ++i) {
        EXPECT_NEAR(hits[i].z, 0.0f, 1e-4f) << i;
        EXPECT_LE(std::abs(hits[i].x - centres[i]), 0.5f) << i;
    }
    // The two points on the left square are 0.1 apart in x and in y, about 0.14 in all. One fixed
    // point reported for the whole square, such as its centre, would give 0.
    EXPECT_GT(glm::distance(hits[0], hits[1]), 0.1f);
    EXPECT_LT(glm::distance(hits[2], hits[3]), 1e-4f);

    // The ray is given directly, without a camera: it starts at z = 5 and runs straight down to
    // the square at z = 0, so the distance is 5.
    const auto hit = manager->pick(glm::vec3(0.6f, 0.0f, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->renderable, right);
    EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
    right->setVisible(false);
    EXPECT_FALSE(manager->pick(glm::vec3(0.6f, 0.0f, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f)).has_value());
}

TEST_F(AuxRenderablesPickingTest, WhatIsDrawnOverTheSceneIsPickedBeforeWhatStandsInFrontOfIt)
{
    AuxMaterial over = flat(glm::vec3(1.0f));
    // Without a depth test a renderable is drawn over the scene whatever stands in front, and
    // picking has to follow what the user sees.
    over.depthTest = false;
    const AuxRenderablePtr front = square(glm::vec3(0.0f, 0.0f, 1.0f), flat(glm::vec3(1.0f)));
    const AuxRenderablePtr behind = square(glm::vec3(0.0f, 0.0f, 0.0f), over);
    const AuxRenderablePtr behindThat = square(glm::vec3(0.0f, 0.0f, -1.0f), over);
    for (const AuxRenderablePtr& renderable : {front, behind, behindThat}) {
        renderable->setIsClickable(true);
        manager->add(renderable);
    }
    // From z = 5 the ray meets the squares at distances 4, 5 and 6. The one at 4 is depth-tested
    // and gives way to the other two, and among those the nearer one, at 5, is taken.
    const auto hit = manager->pick(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->renderable, behind) << "the nearest of those drawn over the scene";
    EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
    behind->setVisible(false);
    behindThat->setVisible(false);
    // With no renderable left that is drawn over the scene, the depth-tested one can be picked
    // again.
    EXPECT_EQ(manager->pick(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f))->renderable, front);
}

TEST_F(AuxRenderablesPickingTest, BillboardsTurnToTheCameraAndKeepTheirPicturesAspect)
{
    auxrenderables::BillboardAuxRenderable billboard(nullptr, 2.0f, glm::vec3(0.0f));
    world::Camera far(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
    far.setupViewMatrix(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    billboard.updateBasedOnCamera(far);
    // Dividing by the billboard's size of 2 leaves its bare axes. With no picture its width and
    // height come out equal, so the first two columns both have length 1. The third one runs the
    // way the camera looks.
    const glm::mat3 rotation = billboard.getXForm().getMatrix() / 2.0f;
    EXPECT_NEAR(glm::length(rotation[0] - glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(rotation[1] - glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(rotation[2] - glm::vec3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-5f);

    // Straight above the camera, and on it: still a finite orientation.
    for (const glm::vec3 position : {glm::vec3(0.0f, 20.0f, 10.0f), glm::vec3(0.0f, 0.0f, 10.0f)}) {
        billboard.setXForm(XForm(glm::mat3(1.0f), position));
        // First the direction from the camera runs along its up vector, so their cross product is
        // zero; then it has no length at all. Normalising either divides by 0 and would fill the
        // matrix with NaN, so both need a fallback.
        billboard.updateBasedOnCamera(far);
        const glm::mat3 m = billboard.getXForm().getMatrix();
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row) {
                EXPECT_TRUE(std::isfinite(m[column][row]));
            }
        }
    }
}

TEST_F(AuxRenderablesPickingTest, ThePointerReachesTheRenderablesAtTheNextInputUpdate)
{
    const AuxRenderablePtr target = square(glm::vec3(0.0f), flat(glm::vec3(1.0f)));
    target->setIsClickable(true);
    manager->add(target);
    int clicks = 0;
    SignalContainer slots;
    target->clickSignal.create_connection([&clicks](const glm::vec3&) { ++clicks; }, slots.obtainSlot());
    // The input object collects the pointer's events, and updateInput hands them to the manager.
    // Nothing reaches a renderable between those two steps.
    auxrenderables::AuxRenderablesInput input(*manager);
    const glm::vec2 on = uvOf(camera, Size, glm::vec3(0.0f));
    input::MouseAxisEventData move;
    move.position = on;
    input.handleMouseMove(
        input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Pointer, input::InputAction::Axis, move));
    input::MouseEventData click;
    click.position = on;
    // The click is sent after a move to the same place, and one update has to deliver both: the
    // hover and the click.
    input.handleMouseClick(
        input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Left, input::InputAction::Click, click), camera);
    EXPECT_EQ(clicks, 0) << "kept until the update";
    EXPECT_EQ(manager->getHovered(), nullptr);
    input.updateInput(on, camera, input::MouseLockUser::None);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(manager->getHovered(), target);
    // The hover depends on who holds the pointer: this lock clears it, while the drag's lock in
    // the next update leaves it in place.
    input.updateInput(on, camera, input::MouseLockUser::Console);
    EXPECT_EQ(manager->getHovered(), nullptr) << "the camera's navigation holds the pointer";
    input.updateInput(on, camera, input::MouseLockUser::Placeholder);
    EXPECT_EQ(manager->getHovered(), target) << "a drag's lock leaves the pointer over what it is over";
    // Held by a drag, the pointer stays over the pressed renderable wherever it points.
    const glm::vec2 off = on + glm::vec2(0.3f, 0.0f);
    // Pressed directly, past the input object, so that the updates below find a held renderable
    // and no press of their own waiting.
    target->onMouseDown(glm::vec3(0.0f));
    for (const auto lock : {input::MouseLockUser::Placeholder, input::MouseLockUser::PlaceholderTranslation,
                            input::MouseLockUser::SurfaceHandle}) {
        // The pointer is 0.3 of the picture's width away, 9.6 pixels, well past the square's edge
        // at 4. A fresh pick would find nothing, so the hover can stay only because the press
        // holds it.
        input.updateInput(off, camera, lock);
        EXPECT_EQ(manager->getHovered(), target) << int(lock);
    }
    target->onMouseUp(glm::vec3(0.0f));
    input.updateInput(off, camera, input::MouseLockUser::Placeholder);
    EXPECT_EQ(manager->getHovered(), nullptr) << "released, it is over nothing there";
    input.updateInput(on, camera, input::MouseLockUser::None);
    // The leave event still carries a position over the square, and the update is given that
    // position too. The leave has to win over both, or the renderable would stay hovered with the
    // pointer outside the window.
    input.handleMouseMove(
        input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Pointer, input::InputAction::Leave, move));
    input.updateInput(on, camera, input::MouseLockUser::None);
    EXPECT_EQ(manager->getHovered(), nullptr) << "left the window";
    // None of the later updates may deliver the one click again.
    EXPECT_EQ(clicks, 1);
}

// A press over the renderable hovered at the last update is pending until the update that hands
// it on (the viewer's navigation leaves the pointer alone meanwhile); one over nothing is not.
TEST_F(AuxRenderablesPickingTest, APressOverAHoveredRenderableIsPendingUntilTheUpdateHandsItOn)
{
    const AuxRenderablePtr target = square(glm::vec3(0.0f), flat(glm::vec3(1.0f)));
    target->setIsClickable(true);
    manager->add(target);
    auxrenderables::AuxRenderablesInput input(*manager);
    const auto at = [](glm::vec2 uv) {
        input::MouseEventData data;
        data.position = uv;
        data.leftButton = true;
        return data;
    };
    const auto press = [&](glm::vec2 uv) {
        input.handleMouseDown(
            input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Left, input::InputAction::Pressed, at(uv)),
            camera);
    };
    const auto release = [&](glm::vec2 uv) {
        input.handleMouseRelease(
            input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Left, input::InputAction::Released, at(uv)),
            camera);
    };
    // Moves the pointer and runs an update, so the hover is settled before the next press. A press
    // alone would be judged by the hover of the update before it.
    const auto pointAt = [&](glm::vec2 uv) {
        input::MouseAxisEventData move;
        move.position = uv;
        input.handleMouseMove(
            input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Pointer, input::InputAction::Axis, move));
        input.updateInput(uv, camera, input::MouseLockUser::None);
    };
    const glm::vec2 on = uvOf(camera, Size, glm::vec3(0.0f));
    const glm::vec2 off = on + glm::vec2(0.3f, 0.0f);

    pointAt(off);
    // This press is released before an update has run, and the update inside the next pointAt
    // handles both. Neither may leave a pending press behind for the checks that follow.
    press(off);
    EXPECT_FALSE(input.isPressPending()) << "nothing under the pointer to take it";
    release(off);
    pointAt(on);
    ASSERT_EQ(manager->getHovered(), target);
    press(on);
    EXPECT_TRUE(input.isPressPending()) << "on its way to the renderable under the pointer";
    // The update passes the press to the renderable, and from then on its own click state shows
    // the press instead of the input object.
    input.updateInput(on, camera, input::MouseLockUser::None);
    EXPECT_FALSE(input.isPressPending()) << "handed on";
    EXPECT_TRUE(target->isClickStarted());
    release(on);
    input.updateInput(on, camera, input::MouseLockUser::None);
    // The release also waits for its update before it ends the click.
    EXPECT_FALSE(target->isClickStarted());
}

// The pointer reaches a renderable and presses before an update has hovered it: the press is
// pending all the same, as it lies within the renderable's bounds on screen; a press away from
// every clickable renderable is not, nor one over a renderable that is not clickable.
TEST_F(AuxRenderablesPickingTest, APressOnARenderableThePointerReachedSinceTheLastUpdateIsPendingToo)
{
    const AuxRenderablePtr target = square(glm::vec3(0.0f), flat(glm::vec3(1.0f)));
    target->setIsClickable(true);
    // Inside the view but not made clickable. It covers x from 1 to 2 and so lies clear of the
    // target, which ends at 0.5.
    const AuxRenderablePtr decoration = square(glm::vec3(1.5f, 0.0f, 0.0f), flat(glm::vec3(1.0f)));
    manager->add(target);
    manager->add(decoration);
    auxrenderables::AuxRenderablesInput input(*manager);
    const auto event = [](input::InputAction action, glm::vec2 uv) {
        input::MouseEventData data;
        data.position = uv;
        data.leftButton = true;
        return input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Left, action, data);
    };
    const auto moveTo = [&](glm::vec2 uv) {
        input::MouseAxisEventData move;
        move.position = uv;
        input.handleMouseMove(
            input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Pointer, input::InputAction::Axis, move));
    };
    const glm::vec2 on = uvOf(camera, Size, glm::vec3(0.0f));
    // 0.3 of the picture's height is 1.2 units, more than the half unit either square reaches up
    // or down.
    const glm::vec2 away = on + glm::vec2(0.0f, 0.3f);
    const glm::vec2 onTheDecoration = uvOf(camera, Size, glm::vec3(1.5f, 0.0f, 0.0f));
    const struct {
        const char* what;
        glm::vec2 pressed;
        bool pending;
    } cases[] = {
        {"reached since the last update", on, true},
        {"away from it", away, false},
        {"over a renderable that takes no clicks", onTheDecoration, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        moveTo(away);
        // Every case starts with an update away from both squares. The hover left by the case
        // before would otherwise make the press pending by itself.
        input.updateInput(away, camera, input::MouseLockUser::None);
        ASSERT_EQ(manager->getHovered(), nullptr);
        // Queued without an update, so the manager still has nothing hovered when the press
        // arrives. The press has to be judged by where it lies on the screen.
        moveTo(c.pressed);
        input.handleMouseDown(event(input::InputAction::Pressed, c.pressed), camera);
        EXPECT_EQ(input.isPressPending(), c.pending);
        input.updateInput(c.pressed, camera, input::MouseLockUser::None);
        EXPECT_FALSE(input.isPressPending()) << "handed on";
        // Compares exactly: the case holds a copy of the very same value, not one worked out
        // again.
        EXPECT_EQ(target->isClickStarted(), c.pressed == on) << "the press reached what is under it";
        // Ends the press and lets an update take the release, so that the next case does not start
        // with the target still pressed.
        input.handleMouseRelease(event(input::InputAction::Released, c.pressed), camera);
        input.updateInput(c.pressed, camera, input::MouseLockUser::None);
    }
}

class AuxRenderablesFrameTest : public AuxRenderablesTest {
protected:
    world::Camera camera = frontCamera(Size);
};

TEST_F(AuxRenderablesFrameTest, TheDrawListRunsFarthestFirstAndThePreUpdateBoxesWhatIsDrawn)
{
    const glm::vec3 eye = camera.getPosition();
    // Their distances from the eye are 3, about 7.07 and about 50.1, so the hidden one comes first
    // in the sorted list. It is also placed so far to the side that it would stretch the box if
    // hidden renderables were counted.
    const AuxRenderablePtr near3 = square(eye + glm::vec3(0.0f, 0.0f, -3.0f), flat(glm::vec3(1.0f)));
    const AuxRenderablePtr far7 = square(eye + glm::vec3(1.0f, 0.0f, -7.0f), flat(glm::vec3(1.0f)));
    const AuxRenderablePtr hidden = square(eye + glm::vec3(50.0f, 0.0f, -3.0f), flat(glm::vec3(1.0f)));
    hidden->setVisible(false);
    for (const AuxRenderablePtr& renderable : {near3, far7, hidden}) {
        manager->add(renderable);
    }
    std::vector<size_t> frames;
    SignalContainer slots;
    manager->getPreUpdateSignal().create_connection([&frames](size_t frame) { frames.push_back(frame); },
                                                    slots.obtainSlot());
    CVarRegistry registry;
    manager->setRegistry(&registry);
    EXPECT_FALSE(manager->getGlobalRenderablesBoundingBox().isValid()) << "nothing before the first pre-update";

    manager->updateFrame(camera, 41);
    EXPECT_EQ(frames, std::vector<size_t>{41});
    ASSERT_EQ(manager->getSortedRenderablesCount(), 3u) << "the hidden one is sorted too";
    EXPECT_EQ(manager->getSortedAuxRenderable(0), hidden);
    EXPECT_EQ(manager->getSortedAuxRenderable(1), far7);
    EXPECT_EQ(manager->getSortedAuxRenderable(2), near3);
    // One past the end and the largest size_t both give null. The second would slip through a
    // bounds check that adds 1 to the index first, as the sum wraps round to 0.
    EXPECT_EQ(manager->getSortedAuxRenderable(3), nullptr);
    EXPECT_EQ(manager->getSortedAuxRenderable(size_t(-1)), nullptr);
    EXPECT_EQ(manager->getVisibleRenderables(false), (std::vector<AuxRenderablePtr>{far7, near3})) << "what is drawn";

    // The unit squares as placed: half a metre round each centre in x and y, flat in z.
    const Aabb& box = manager->getGlobalRenderablesBoundingBox();
    ASSERT_TRUE(box.isValid());
    // In x the box runs from the near square's left edge at -0.5 to the far one's right edge at 1
    // + 0.5, and in z from -7 to -3. With the hidden square in it, x would reach 50.5.
    const glm::vec3 low = eye + glm::vec3(-0.5f, -0.5f, -7.0f);
    const glm::vec3 high = eye + glm::vec3(1.5f, 0.5f, -3.0f);
    EXPECT_NEAR(glm::length(box.getMin() - low), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(box.getMax() - high), 0.0f, 1e-4f);

    // Turned a quarter about y and doubled, the far square spans two metres in z.
    far7->setXForm(XForm(glm::mat3(glm::rotate(glm::mat4(1.0f), 1.5707964f, glm::vec3(0.0f, 1.0f, 0.0f))) * 2.0f,
                         eye + glm::vec3(1.0f, 0.0f, -7.0f)));
    // The far square now stands edge on to the camera and measures two units each way, so it spans
    // z from -8 to -6 and y from -1 to 1 round the eye. A box that kept its unturned extents would
    // still begin at -7.
    manager->updateFrame(camera, 42);
    EXPECT_NEAR(manager->getGlobalRenderablesBoundingBox().getMin().z, eye.z - 8.0f, 1e-4f);
    EXPECT_NEAR(manager->getGlobalRenderablesBoundingBox().getMin().y, eye.y - 1.0f, 1e-4f);

    // A capture shows them only when told to; the box follows.
    manager->updateFrame(camera, 43, true);
    EXPECT_FALSE(manager->getGlobalRenderablesBoundingBox().isValid());
    // The manager reads the variable through its pointer at each update, so the registry need not
    // be set again.
    registry.r_auxRenderablesForceVisibleInCapture.value = true;
    manager->updateFrame(camera, 44, true);
    EXPECT_TRUE(manager->getGlobalRenderablesBoundingBox().isValid());
    EXPECT_EQ(frames, (std::vector<size_t>{41, 42, 43, 44}));

    // One placed where no number is keeps the others' box.
    near3->setXForm(XForm(glm::mat3(1.0f), glm::vec3(std::nanf(""), 0.0f, 0.0f)));
    // A NaN taken into a minimum or maximum could spoil the whole box. The misplaced square is
    // left out, so the box ends at the far one's nearer edge, -7 + 1 = -6, and no longer at -3.
    manager->updateFrame(camera, 45);
    ASSERT_TRUE(manager->getGlobalRenderablesBoundingBox().isValid());
    EXPECT_NEAR(manager->getGlobalRenderablesBoundingBox().getMax().z, eye.z - 6.0f, 1e-4f);
    // The registry is a local and the manager outlives it, so the pointer has to be taken back
    // here.
    manager->setRegistry(nullptr);
}

TEST_F(AuxRenderablesFrameTest, TheSortedListGoesByEachBoxsCentreAndARemovalLeavesTheOthersEntriesNamingThem)
{
    const glm::vec3 eye = camera.getPosition();
    // Its square lies six metres beyond its origin: it is sorted where it is drawn.
    auto offsetData = std::make_shared<AuxRenderableData>();
    offsetData->addQuad(glm::vec3(-0.5f, -0.5f, -6.0f), glm::vec3(0.5f, -0.5f, -6.0f), glm::vec3(0.5f, 0.5f, -6.0f),
                        glm::vec3(-0.5f, 0.5f, -6.0f));
    const auto offset = std::make_shared<AuxRenderable>(offsetData, std::vector{flat(glm::vec3(1.0f))});
    // The origin is one unit from the eye and the square six more. Sorted by origin it would be
    // the nearest of the three; sorted by the centre of its box it is the farthest, at 7.
    offset->setXForm(XForm(glm::mat3(1.0f), eye + glm::vec3(0.0f, 0.0f, -1.0f)));
    offset->setVisible(true);
    const AuxRenderablePtr near2 = square(eye + glm::vec3(0.0f, 0.0f, -2.0f), flat(glm::vec3(1.0f)));
    const AuxRenderablePtr mid5 = square(eye + glm::vec3(0.0f, 0.0f, -5.0f), flat(glm::vec3(1.0f)));
    for (const AuxRenderablePtr& renderable : {AuxRenderablePtr(offset), near2, mid5}) {
        manager->add(renderable);
    }
    manager->updateToDrawList(camera);
    ASSERT_EQ(manager->getSortedRenderablesCount(), 3u);
    EXPECT_EQ(manager->getSortedAuxRenderable(0), offset);
    EXPECT_EQ(manager->getSortedAuxRenderable(1), mid5);
    EXPECT_EQ(manager->getSortedAuxRenderable(2), near2);
    EXPECT_NEAR(manager->getSortedRenderables()[0].distance, 7.0f, 1e-4f);

    // Before the next sort, the entries still name the renderables they were sorted for.
    manager->removeRenderableInstance(offset, true);
    ASSERT_EQ(manager->getSortedRenderablesCount(), 2u);
    EXPECT_EQ(manager->getSortedAuxRenderable(0), mid5);
    EXPECT_EQ(manager->getSortedAuxRenderable(1), near2);
    EXPECT_EQ(manager->getVisibleRenderables(false), (std::vector<AuxRenderablePtr>{mid5, near2}));
}

TEST_F(AuxRenderablesFrameTest, RemovingADataTakesEveryRenderableDrawnFromItAtOnceAndAFlaggedOneAtTheNextUpdate)
{
    const AuxRenderablePtr first = square(glm::vec3(-1.0f, 0.0f, 0.0f), flat(glm::vec3(1.0f)));
    // A second renderable on the first one's data with a material of its own: removing the data
    // has to take both, although only the data is named.
    const auto second = std::make_shared<AuxRenderable>(first->getData(), std::vector{flat(glm::vec3(0.5f))});
    second->setVisible(true);
    const AuxRenderablePtr other = square(glm::vec3(1.0f, 0.0f, 0.0f), flat(glm::vec3(1.0f)));
    for (const AuxRenderablePtr& renderable : {first, AuxRenderablePtr(second), other}) {
        renderable->setIsClickable(true);
        manager->add(renderable);
    }
    manager->updateFrame(camera);
    ASSERT_EQ(manager->getSortedRenderablesCount(), 3u);
    manager->removeRenderableDataAndAllInstances(first->getData());
    EXPECT_EQ(manager->getRenderables(), std::vector<AuxRenderablePtr>{other}) << "at once";
    // Null is accepted and removes nothing: the renderable that is left is still sorted and
    // clickable afterwards.
    manager->removeRenderableDataAndAllInstances(nullptr);
    manager->updateFrame(camera);
    EXPECT_EQ(manager->getSortedRenderablesCount(), 1u);
    // The click goes to where the removed square was, so a stale entry among the clickable
    // renderables would be found here.
    EXPECT_EQ(manager->mouseClicked(camera, uvOf(camera, Size, glm::vec3(-1.0f, 0.0f, 0.0f))), nullptr);
    EXPECT_EQ(manager->mouseClicked(camera, uvOf(camera, Size, glm::vec3(1.0f, 0.0f, 0.0f))), other);

    // A data flagged for removal takes its renderables with it at the next draw-list update.
    manager->add(first);
    manager->add(second);
    manager->updateFrame(camera);
    ASSERT_EQ(manager->getSortedRenderablesCount(), 3u);
    first->getData()->flagToBeRemoved();
    EXPECT_EQ(manager->getRenderables().size(), 3u) << "not before the update";
    manager->updateFrame(camera);
    EXPECT_EQ(manager->getRenderables(), std::vector<AuxRenderablePtr>{other});
    EXPECT_EQ(manager->mouseClicked(camera, uvOf(camera, Size, glm::vec3(-1.0f, 0.0f, 0.0f))), nullptr);
}

// Two effects are the same only if all their parameters are: red 1 with width 2 is a group of its
// own beside red 0.25 with width 2 and red 1 with width 3.
selection::EntityVisualEffect colourEffect(float red, uint32_t width)
{
    return {selection::EntityVisualEffects::Highlight, selection::HighlightColorParams{{red, 0.5f, 0.0f, 1.0f}, width}};
}

TEST_F(AuxRenderablesFrameTest, EachHighlightEffectGetsTheFirstGroupsOfTheDrawnRenderablesCarryingIt)
{
    // Two groups each: only the first is highlighted.
    const auto twoGroups = [](const glm::vec3& centre) {
        auto data = std::make_shared<AuxRenderableData>();
        data->addQuad(glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(0.5f, -0.5f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f),
                      glm::vec3(-0.5f, 0.5f, 0.0f));
        data->addQuad(glm::vec3(-0.5f, 0.5f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f), glm::vec3(0.5f, 0.9f, 0.0f),
                      glm::vec3(-0.5f, 0.9f, 0.0f));
        auto renderable = std::make_shared<AuxRenderable>(
            data, std::vector<AuxMaterial>{flat(glm::vec3(1.0f)), flat(glm::vec3(0.5f))});
        renderable->setXForm(XForm(glm::mat3(1.0f), centre));
        renderable->setVisible(true);
        return renderable;
    };
    const AuxRenderablePtr a = twoGroups(glm::vec3(-1.0f, 0.0f, 0.0f));
    const AuxRenderablePtr b = twoGroups(glm::vec3(1.0f, 0.0f, 0.0f));
    const AuxRenderablePtr c = twoGroups(glm::vec3(0.0f, 1.0f, 0.0f));
    const AuxRenderablePtr hidden = twoGroups(glm::vec3(0.0f, -1.0f, 0.0f));
    const AuxRenderablePtr notAdded = twoGroups(glm::vec3(0.0f, -2.0f, 0.0f));
    hidden->setVisible(false);
    for (const AuxRenderablePtr& renderable : {a, b, c, hidden}) {
        manager->add(renderable);
    }
    const selection::EntityVisualEffect selected = colourEffect(1.0f, 2);
    const selection::EntityVisualEffect hovered = colourEffect(0.25f, 2);
    auto provider = std::make_shared<HighlightTestProvider>();
    // The provider also names a hidden renderable and one the manager does not hold. Neither may
    // get a command, which leaves two for the first effect (a and b) and one for the second (c).
    provider->aux = {{a, selected}, {b, selected}, {c, hovered}, {hidden, hovered}, {notAdded, selected}};
    manager->updateFrame(camera);
    EXPECT_TRUE(manager->getHighlightEffects().empty()) << "no provider yet";

    manager->setAuxRenderableHighlightProvider(provider);
    manager->updateFrame(camera);
    const std::vector<selection::EntityVisualEffect> effects = manager->getHighlightEffects();
    ASSERT_EQ(effects.size(), 2u);
    // One command for each renderable. Listing both groups would make it four.
    EXPECT_EQ(manager->getHighlightCommandCount(selected), 2u);
    EXPECT_EQ(manager->getHighlightCommandCount(hovered), 1u) << "the hidden one is not listed";
    EXPECT_NE(manager->getIndirectDrawCommandBuffersForHighlightEffect(selected), nullptr);
    EXPECT_NE(manager->getIndirectDrawCommandBuffersForHighlightEffect(hovered),
              manager->getIndirectDrawCommandBuffersForHighlightEffect(selected));
    EXPECT_EQ(manager->getIndirectDrawCommandBuffersForHighlightEffect(colourEffect(0.75f, 2)), nullptr)
        << "an effect no renderable carries";
    EXPECT_EQ(manager->getHighlightCommandCount(colourEffect(1.0f, 3)), 0u) << "parameters tell effects apart";

    // The commands are the first groups' draws, as the buckets hold them.
    const auto buffer = manager->getIndirectDrawCommandBuffersForHighlightEffect(hovered);
    // Room for one command, which matches the count of 1 checked above for this effect.
    std::vector<rhi::DrawElementsIndirectCommand> listed(1);
    executor().downloadBufferContents(*buffer, listed.data(), MemoryAmount(sizeof(listed[0])), MemoryOffset(0));
    const std::vector<rhi::DrawElementsIndirectCommand> drawn = manager->getInstancedDrawElementsForAuxRenderable(*c);
    // Both groups of the renderable are returned, in group order, so drawn[0] is the one the
    // highlight has to repeat. The same first instance makes the outline use the same matrix as
    // the square itself.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(listed[0].indexCount, drawn[0].indexCount);
    EXPECT_EQ(listed[0].firstIndex, drawn[0].firstIndex);
    EXPECT_EQ(listed[0].vertexOffset, drawn[0].vertexOffset);
    EXPECT_EQ(listed[0].firstInstance, drawn[0].firstInstance);
    EXPECT_EQ(listed[0].instanceCount, 1u);

    // Hiding one moves it out at the next update; an empty provider turns them all off.
    b->setVisible(false);
    // The commands are listed anew at the update, so the hidden renderable drops out although the
    // provider still names it.
    manager->updateFrame(camera);
    EXPECT_EQ(manager->getHighlightCommandCount(selected), 1u);
    manager->setAuxRenderableHighlightProvider(nullptr);
    manager->updateFrame(camera);
    EXPECT_TRUE(manager->getHighlightEffects().empty());
    EXPECT_EQ(manager->getIndirectDrawCommandBuffersForHighlightEffect(selected), nullptr);
    EXPECT_EQ(validationErrors(), "");
}

// Counts the pointer's leaving the window while pressed.
TEST_F(AuxRenderablesFrameTest, ACaptureThatHidesThemSendsNothingAndKeepsTheHighlightsOfTheFrameBefore)
{
    CVarRegistry registry;
    manager->setRegistry(&registry);
    const AuxRenderablePtr a = square(glm::vec3(-1.0f, 0.0f, 0.0f), flat(glm::vec3(1.0f)));
    const AuxRenderablePtr b = square(glm::vec3(1.0f, 0.0f, 0.0f), flat(glm::vec3(1.0f)));
    manager->add(a);
    manager->add(b);
    const selection::EntityVisualEffect selected = colourEffect(1.0f, 2);
    auto provider = std::make_shared<HighlightTestProvider>();
    provider->aux = {{a, selected}};
    manager->setAuxRenderableHighlightProvider(provider);
    manager->updateFrame(camera);
    const uint64_t rebuilds = manager->getFullRebuildCount();
    const auto vertices = manager->getVertexInputData().vertices;
    const auto highlighted = manager->getIndirectDrawCommandBuffersForHighlightEffect(selected);
    ASSERT_NE(highlighted, nullptr);
    // Reads the buffer's first command back as five unsigned numbers, which a vector can compare
    // in one go. Converting the signed vertex offset loses nothing: different values stay
    // different.
    const auto commandOf = [this](const std::shared_ptr<rhi::DrawIndirectBo>& buffer) {
        rhi::DrawElementsIndirectCommand command{};
        executor().downloadBufferContents(*buffer, &command, MemoryAmount(sizeof(command)), MemoryOffset(0));
        return std::vector<uint32_t>{command.indexCount, command.instanceCount, command.firstIndex,
                                     uint32_t(command.vertexOffset), command.firstInstance};
    };
    const std::vector<uint32_t> before = commandOf(highlighted);

    // Moved, highlighted and joined by a new one during the capture: nothing is listed or sent,
    // and the outline commands still name the geometry the buffers hold.
    a->setXForm(XForm(glm::mat3(1.0f), glm::vec3(-1.0f, 1.0f, 0.0f)));
    provider->aux[b] = selected;
    const AuxRenderablePtr added = square(glm::vec3(0.0f, 1.0f, 0.0f), flat(glm::vec3(1.0f)));
    manager->add(added);
    // The last argument marks the frame as part of a capture. Three changes are waiting at this
    // point, a move, a new highlight and a new renderable, and each of them would normally reach
    // the buffers.
    manager->updateFrame(camera, 0, true);
    // Asked for a capture the list is empty, while the same call for an ordinary frame still gives
    // all three, the new one included.
    EXPECT_TRUE(manager->getVisibleRenderables(true).empty());
    EXPECT_EQ(manager->getVisibleRenderables(false).size(), 3u);
    EXPECT_EQ(manager->getFullRebuildCount(), rebuilds) << "nothing rebuilt";
    EXPECT_FALSE(manager->hasPendingChanges()) << "nothing wakes the capture's view";
    EXPECT_EQ(manager->getVertexInputData().vertices, vertices) << "the geometry stays";
    EXPECT_EQ(manager->getHighlightCommandCount(selected), 1u) << "as the frame before the capture";
    // The same buffer is not enough: its contents are compared below as well, as the commands
    // could have been overwritten in place while the geometry was not.
    ASSERT_EQ(manager->getIndirectDrawCommandBuffersForHighlightEffect(selected), highlighted);
    EXPECT_EQ(commandOf(highlighted), before);

    // Shown in the capture when told to: drawn and highlighted as outside one.
    registry.r_auxRenderablesForceVisibleInCapture.value = true;
    manager->updateFrame(camera, 0, true);
    EXPECT_EQ(manager->getVisibleRenderables(true).size(), 3u);
    // The changes held back so far arrive together in one rebuild, and the second renderable's
    // highlight with them.
    EXPECT_EQ(manager->getFullRebuildCount(), rebuilds + 1);
    EXPECT_EQ(manager->getHighlightCommandCount(selected), 2u);

    // Hidden again, the frame after the capture rebuilds everything.
    registry.r_auxRenderablesForceVisibleInCapture.value = false;
    manager->updateFrame(camera, 0, true);
    EXPECT_EQ(manager->getFullRebuildCount(), rebuilds + 1);
    manager->updateFrame(camera);
    // Nothing has moved since the last rebuild. The capture frame that sent nothing is reason
    // enough for the next frame to build everything again.
    EXPECT_EQ(manager->getFullRebuildCount(), rebuilds + 2);
    EXPECT_EQ(manager->getHighlightCommandCount(selected), 2u);
    manager->setAuxRenderableHighlightProvider(nullptr);
    manager->setRegistry(nullptr);
    EXPECT_EQ(validationErrors(), "");
}

// Counts how often it is told that the pointer has left the window. It counts presses as well, so
// mouseCaptureCount can show that a press outlasts the leave.
class LeaveCounter : public AuxRenderable {
public:
    LeaveCounter(std::shared_ptr<AuxRenderableData> data, std::vector<AuxMaterial> materials)
        : AuxRenderable(std::move(data), std::move(materials))
    {
        // Dragged: its press lasts until the release.
        setCountsPresses(true);
    }
    void onMouseLeaveWindow() override { ++leaves; }
    int leaves = 0;
};

TEST_F(AuxRenderablesFrameTest, APressedRenderableHearsThePointerLeaveTheWindow)
{
    const AuxRenderablePtr shape = square(glm::vec3(0.0f), flat(glm::vec3(1.0f)));
    const auto pressed = std::make_shared<LeaveCounter>(shape->getData(), std::vector{flat(glm::vec3(1.0f))});
    const auto other = std::make_shared<LeaveCounter>(shape->getData(), std::vector{flat(glm::vec3(1.0f))});
    // Placed at x = 5, outside the four units the camera shows, so the press at the centre reaches
    // the first one alone although both use the same data.
    other->setXForm(XForm(glm::mat3(1.0f), glm::vec3(5.0f, 0.0f, 0.0f)));
    for (const AuxRenderablePtr& renderable : {AuxRenderablePtr(pressed), AuxRenderablePtr(other)}) {
        renderable->setVisible(true);
        renderable->setIsClickable(true);
        manager->add(renderable);
    }
    auxrenderables::AuxRenderablesInput input(*manager);
    const glm::vec2 on = uvOf(camera, Size, glm::vec3(0.0f));
    input::MouseEventData at;
    at.position = on;
    input::MouseAxisEventData move;
    move.position = on;
    const input::InputEvent leave(input::InputDevice::Mouse, input::MouseCode::Pointer, input::InputAction::Leave,
                                  move);
    input.handleMouseDown(
        input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Left, input::InputAction::Pressed, at), camera);
    // The press and the leave wait for the same update. The press has to be handed on first, or
    // the renderable would not count as pressed when the leave is passed round.
    input.handleMouseMove(leave);
    EXPECT_EQ(pressed->leaves, 0) << "kept until the update";
    input.updateInput(on, camera, input::MouseLockUser::None);
    EXPECT_EQ(pressed->leaves, 1);
    EXPECT_EQ(other->leaves, 0) << "not pressed";
    EXPECT_EQ(pressed->mouseCaptureCount(), 1) << "still pressed";
    input.updateInput(on, camera, input::MouseLockUser::None);
    // The leave is used up by the update that delivered it, even though the renderable is still
    // pressed.
    EXPECT_EQ(pressed->leaves, 1) << "once for one leave";
    input.handleMouseRelease(
        input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Left, input::InputAction::Released, at), camera);
    // Here the release and a second leave wait together. The release is handled before the leave,
    // so nobody is pressed any more when it arrives.
    input.handleMouseMove(leave);
    input.updateInput(on, camera, input::MouseLockUser::None);
    EXPECT_EQ(pressed->leaves, 1) << "released first";
}

TEST_F(AuxRenderablesFrameTest, ADoubleClickPressesOnceAndTheReleaseLeavesNothingPressed)
{
    const AuxRenderablePtr target = square(glm::vec3(0.0f), flat(glm::vec3(1.0f)));
    target->setIsClickable(true);
    manager->add(target);
    int downs = 0;
    int ups = 0;
    SignalContainer slots;
    target->mouseDownSignal.create_connection([&downs](const glm::vec3&) { ++downs; }, slots.obtainSlot());
    target->mouseUpSignal.create_connection([&ups](const glm::vec3&) { ++ups; }, slots.obtainSlot());
    auxrenderables::AuxRenderablesInput input(*manager);
    const glm::vec2 on = uvOf(camera, Size, glm::vec3(0.0f));
    input::MouseEventData at;
    at.position = on;
    const auto event = [&at](input::InputAction action) {
        return input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Left, action, at);
    };
    struct Case {
        const char* name;
        std::vector<input::InputAction> actions;
        int downs;
    };
    using A = input::InputAction;
    // Hosts report a double click differently. Coming while the button is already down, it adds no
    // press (second case). Coming first, it counts as a press and the one after it as another, so
    // the third case has two downs and a single release. That release must still leave nothing
    // pressed.
    const Case cases[] = {
        {"a press, its release", {A::Pressed, A::Released}, 1},
        {"a host telling of the second press twice", {A::Pressed, A::DoubleClick, A::Released}, 1},
        {"the double click before the press", {A::DoubleClick, A::Pressed, A::Released}, 2},
        {"a host telling of it by the double click alone", {A::DoubleClick, A::Released}, 1},
        {"a whole double click", {A::Pressed, A::Released, A::DoubleClick, A::Released}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        downs = 0;
        ups = 0;
        for (const input::InputAction action : c.actions) {
            if (action == A::Pressed) {
                input.handleMouseDown(event(action), camera);
            } else if (action == A::DoubleClick) {
                input.handleMouseDoubleClick(event(action), camera);
            } else {
                input.handleMouseRelease(event(action), camera);
            }
            // An update after each action, so that the events are handed on one at a time and not
            // judged together.
            input.updateInput(on, camera, input::MouseLockUser::None);
        }
        EXPECT_EQ(downs, c.downs);
        EXPECT_EQ(target->mouseCaptureCount(), 0) << "nothing stays pressed";
        EXPECT_FALSE(target->isClickStarted());
        EXPECT_GE(ups, 1) << "the press ended in a click";
        // One release may end two downs, so there can be fewer ups than downs, but not more.
        EXPECT_LE(ups, c.downs);
    }
}

TEST_F(AuxRenderablesFrameTest, AReleaseReportsWhereThePointersLatestPickMetARenderable)
{
    const glm::vec3 centre(0.3f, 0.2f, 0.0f);
    const AuxRenderablePtr target = square(centre, flat(glm::vec3(1.0f)));
    target->setIsClickable(true);
    manager->add(target);
    std::vector<glm::vec3> ups;
    SignalContainer slots;
    target->mouseUpSignal.create_connection([&ups](const glm::vec3& at) { ups.push_back(at); }, slots.obtainSlot());
    // The manager's own way in, as the input handler uses it.
    input::IAuxRenderablesInput& input = *manager;
    const auto uv = [&](const glm::vec3& position) { return uvOf(camera, Size, position); };
    // A move carries axis data and a button event mouse data made from it, so both kinds take
    // their position from the same argument.
    const auto event = [](std::uint16_t code, input::InputAction action, const glm::vec2& at) {
        input::MouseAxisEventData data;
        data.position = at;
        return action == input::InputAction::Axis
                   ? input::InputEvent(input::InputDevice::Mouse, code, action, data)
                   : input::InputEvent(input::InputDevice::Mouse, code, action, input::MouseEventData(data));
    };
    // The square covers x from -0.2 to 0.8 and y from -0.3 to 0.7. The points (0.1, 0.3) and (0.6,
    // 0) lie on it, and the third, at x = 2.3, is off it.
    const glm::vec3 pressed = centre + glm::vec3(-0.2f, 0.1f, 0.0f);
    const glm::vec3 elsewhereOnIt = centre + glm::vec3(0.3f, -0.2f, 0.0f);
    const glm::vec3 offIt = centre + glm::vec3(2.0f, 0.0f, 0.0f);
    struct Case {
        const char* name;
        // Where the pointer goes between the press and the release (none: it stays), and who
        // holds it meanwhile.
        std::optional<glm::vec3> movedTo;
        input::MouseLockUser lock;
        // The point the mouse-up signal has to give. A pick that found nothing leaves the zero
        // vector. While a drag holds the pointer no new pick is made, so the point of the press is
        // still reported.
        glm::vec3 reported;
    };
    using L = input::MouseLockUser;
    const Case cases[] = {
        {"released where it was pressed", std::nullopt, L::None, pressed},
        {"moved to another point of it", elsewhereOnIt, L::None, elsewhereOnIt},
        {"moved off it", offIt, L::None, glm::vec3(0.0f)},
        {"dragged off it, the drag holding the pointer", offIt, L::Placeholder, pressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ups.clear();
        input.handleMouseMove(event(input::MouseCode::Pointer, input::InputAction::Axis, uv(pressed)));
        input.handleMouseDown(event(input::MouseCode::Left, input::InputAction::Pressed, uv(pressed)), camera);
        // Delivers the move and the press together. The pick made for them is what a release
        // without a further move reports.
        input.updateInput(uv(pressed), camera, L::None);
        ASSERT_TRUE(target->isClickStarted());
        const glm::vec2 releasedAt = uv(c.movedTo.value_or(pressed));
        if (c.movedTo) {
            input.handleMouseMove(event(input::MouseCode::Pointer, input::InputAction::Axis, releasedAt));
            input.updateInput(releasedAt, camera, c.lock);
        }
        input.handleMouseRelease(event(input::MouseCode::Left, input::InputAction::Released, releasedAt), camera);
        // Uses the case's lock again: the drag still holds the pointer when its release is handed
        // on.
        input.updateInput(releasedAt, camera, c.lock);
        ASSERT_EQ(ups.size(), 1u) << "the press ends once, wherever the pointer is";
        // The pointer goes to the pixel of each point: within a pixel of it.
        EXPECT_NEAR(glm::distance(ups[0], c.reported), 0.0f, 0.1f);
        EXPECT_FALSE(target->isClickStarted());
    }
}

} // namespace auxrenderablestest
} // namespace vistrel::renderer::rl::testing
