// The highlight of hovered and selected entities on this machine's device, pixels read back with
// the validation layer on: a selected quad is tinted in the selection colour and outlined in it,
// a hovered one is tinted more faintly, an unselected one is left alone, and without a provider,
// with empty maps or with only entities gone from the world the frame passes through unchanged.
// The per-frame bookkeeping (batches, effect table, widest outline) is checked without drawing.

#include "FrameTestSupport.h"

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesDrawer.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"
#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/selection/SelectionHighlight.h"

#include "rhi/Cubemap.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include "cvars/CVarRegistry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace selectionhighlighttest {

using selection::EntityVisualEffect;
using selection::EntityVisualEffects;
using selection::HighlightAndSaturationParams;
using selection::HighlightColorParams;
using selection::SelectionHighlight;

// Renders small frames of two quads and compares them with a plain frame of the same scene, taken
// before an effect is set. A test fills the maps of a Provider, which the instance's
// SelectionHighlight reads when `frame` renders, so a change to the maps shows in the next frame.
// Positions are fixed pixels that follow from this size and the camera, so changing either means
// working them out again. Other tests look at the batches and the effect table that the last frame
// left behind, or fill a single effect record without rendering.
constexpr glm::uvec2 Size{128, 72};

// The editing layers' hover and selection effects.
const EntityVisualEffect Hover{EntityVisualEffects::Highlight, HighlightColorParams{{1.0f, 0.47f, 0.0f, 0.2f}, 2}};
// Differs from the hover effect in its alpha alone, 0.4 against 0.2; the outline is 2 pixels wide
// in both.
const EntityVisualEffect Selected{EntityVisualEffects::Highlight, HighlightColorParams{{1.0f, 0.47f, 0.0f, 0.4f}, 2}};

// Hands out its maps by reference, so a test can edit them between frames without setting the
// provider again.
class Provider : public SelectionHighlight::IDataProvider {
public:
    const SelectionHighlight::ModelEffects& getModelsWithEffects() const override { return models; }
    const SelectionHighlight::AuxRenderableEffects& getAuxRenderablesWithEffects() const override { return aux; }

    void add(uint32_t shortId, const EntityVisualEffect& effect, int32_t collector = -1)
    {
        // The collector is part of the key: adding the same entity and collector again replaces
        // the effect, while another collector makes a further entry.
        models[{world::EntityId(shortId), collector, -1}] = effect;
    }

    SelectionHighlight::ModelEffects models;
    SelectionHighlight::AuxRenderableEffects aux;
};

// Serves only as a key in the provider's map; the test that uses it counts calls of a callback and
// draws no geometry.
class NoDraw : public auxrenderables::AuxRenderable {};

// Two quads one metre a side on the plane of the origin under a white sky, seen from two metres:
// entity 1 on the left (pixels 16 to 47 across, 20 to 51 down), entity 2 on the right (80 to 111).
class SelectionHighlightTest : public SkyLitQuadsTest {
protected:
    void SetUp() override
    {
        SkyLitQuadsTest::SetUp();
        const auto quad = [](float x, glm::vec3 albedo) {
            return QuadScene::Quad{glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 0.0f)), albedo};
        };
        // Entity 1 is bluish and entity 2 greenish, so both stand apart from the orange of the
        // effects.
        startSkyLit({quad(-1.0f, glm::vec3(0.1f, 0.2f, 0.8f)), quad(1.0f, glm::vec3(0.2f, 0.7f, 0.2f))}, Size, 1.0f);
    }

    // The final image of one interactive frame.
    std::vector<glm::vec4> frame()
    {
        // Every frame is requested as one during movement, so that the plain and the highlighted
        // images are made under the same conditions.
        mode->interrupt(RenderingMode::InterruptionRequest::MOVEMENT);
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        instance->setCamera(*camera, nullptr, 1.0f, 1.0f);
        instance->startPipeline();
        const rhi::RenderTarget result = instance->renderAndReturnLdrResult();
        // Cleared for each frame, so the flag describes the latest one only. It is set when the
        // returned image shares its texture with a pooled target of the highlight's name; a pooled
        // target alone would not do, since it may be left from an earlier frame.
        highlighted = false;
        for (const auto& [name, target] : m_renderTargets->getRenderTargets({"FinalSceneWithHighlight"})) {
            highlighted = highlighted || target.getTexture() == result.getTexture();
        }
        std::vector<glm::vec4> colours = readColours(result);
        // Closes the frame after its pixels are read: this camera becomes the previous one for the
        // next frame, and the GPU work is finished before a test changes anything.
        instance->setCurrentCameraAsLastCamera();
        mode->invalidateInternalState();
        finishGpuWork();
        return colours;
    }
    // Rows follow one another from the top. There is no range check, so x and y have to lie within
    // Size.
    static glm::vec4 at(const std::vector<glm::vec4>& image, int x, int y) { return image[y * Size.x + x]; }
    static float difference(glm::vec4 a, glm::vec4 b)
    {
        // The largest gap in one channel decides, so an error in blue is not averaged away by red
        // and green. Alpha is left out.
        const glm::vec3 d = glm::abs(glm::vec3(a) - glm::vec3(b));
        return std::max({d.x, d.y, d.z});
    }
    static float largestDifference(const std::vector<glm::vec4>& a, const std::vector<glm::vec4>& b)
    {
        // Goes by the length of the first image, so the second must be at least as long; both come
        // from `frame` at one size.
        float largest = 0.0f;
        for (size_t i = 0; i < a.size(); ++i) {
            largest = std::max(largest, difference(a[i], b[i]));
        }
        return largest;
    }
    // Tells whether a target of this name has been fetched at all, not whether the last frame used
    // it.
    bool pooled(const std::string& name) { return !m_renderTargets->getRenderTargets({name}).empty(); }

    // Whether the last frame was the highlight's target.
    bool highlighted = false;
};

// Three steps of an 8-bit channel, about 0.012, as room for rounding between two frames.
constexpr float Tolerance = 3.0f / 255.0f;
const glm::vec3 Orange{1.0f, 0.47f, 0.0f};

TEST_F(SelectionHighlightTest, NothingIsDrawnWithoutAProviderWithEmptyMapsOrWithOnlyEntitiesGone)
{
    // This has to come before a provider is set, since the check on the next line needs a pool in
    // which the stencil target has never been fetched.
    const std::vector<glm::vec4> plain = frame();
    EXPECT_FALSE(pooled("HighlightStencil")) << "no provider: no highlight target is fetched";

    auto provider = std::make_shared<Provider>();
    instance->getSelectionHighlight().setDataProvider(provider);
    EXPECT_LE(largestDifference(frame(), plain), Tolerance) << "empty maps";
    EXPECT_FALSE(highlighted);
    EXPECT_TRUE(pooled("HighlightStencil")) << "the targets are cleared even so";

    // No quad has the id 99. The effect still makes a batch, but one without models, so the frame
    // stays as it was.
    provider->add(99, Selected);
    EXPECT_LE(largestDifference(frame(), plain), Tolerance) << "an entity not in the world";
    ASSERT_EQ(instance->getSelectionHighlight().getBatches().size(), 1u);
    EXPECT_TRUE(instance->getSelectionHighlight().getBatches()[0].models.empty());

    // Single asset placement draws no highlight.
    provider->add(1, Selected);
    // Entity 1 does exist and would be tinted otherwise, so the unchanged frame is due to the mode
    // alone.
    context->registry.sel_mode.value = 2;
    EXPECT_LE(largestDifference(frame(), plain), Tolerance) << "placement mode";
    context->registry.sel_mode.value = 0;
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SelectionHighlightTest, ASelectedOrHoveredModelIsTintedAndOutlinedInItsColourAndNoOtherIs)
{
    const std::vector<glm::vec4> plain = frame();
    auto provider = std::make_shared<Provider>();
    instance->getSelectionHighlight().setDataProvider(provider);
    // The middles of the quads: columns 16 to 47 and 80 to 111, rows 20 to 51.
    const glm::ivec2 leftCentre{32, 36};
    const glm::ivec2 rightCentre{96, 36};
    struct Case {
        const char* name;
        EntityVisualEffect effect;
        float alpha;
    };
    std::vector<glm::vec4> tinted[2];
    int index = 0;
    for (const Case& c : {Case{"selected", Selected, 0.4f}, Case{"hovered", Hover, 0.2f}}) {
        SCOPED_TRACE(c.name);
        // Leaves the effect of this case as the only one, whatever the previous case had set.
        provider->models.clear();
        provider->add(1, c.effect);
        const std::vector<glm::vec4> image = frame();
        EXPECT_TRUE(highlighted);
        const glm::vec3 base = at(plain, leftCentre.x, leftCentre.y);
        // Ordinary blending over the plain pixel: a channel at 0.5 under an orange channel of 1
        // becomes 0.5 * 0.6 + 0.4 = 0.7 when selected and 0.5 * 0.8 + 0.2 = 0.6 when hovered.
        const glm::vec3 expected = base * (1.0f - c.alpha) + Orange * c.alpha;
        EXPECT_LE(difference(at(image, leftCentre.x, leftCentre.y), glm::vec4(expected, 1.0f)), Tolerance)
            << "the selected quad is tinted";
        // Two pixels left of the quad's left edge (pixel 16) and above its top edge (20): the
        // outline, opaque.
        for (const glm::ivec2 outline : {glm::ivec2(14, 36), glm::ivec2(32, 18)}) {
            // Both points are the outermost pixels of an outline 2 wide, 16 - 2 = 14 and 20 - 2 =
            // 18. The effect's alpha does not weaken the outline, hence the full orange in both
            // cases.
            EXPECT_LE(difference(at(image, outline.x, outline.y), glm::vec4(Orange, 1.0f)), 0.1f)
                << outline.x << ", " << outline.y;
        }
        // Six pixels from the edge, well past the outline of 2.
        EXPECT_LE(difference(at(image, 10, 36), at(plain, 10, 36)), Tolerance) << "beyond the outline width";
        EXPECT_LE(difference(at(image, rightCentre.x, rightCentre.y), at(plain, rightCentre.x, rightCentre.y)),
                  Tolerance)
            << "the unselected quad";
        // The left quad ends at column 47 and its outline at 49, so from 56 on nothing may change.
        // This covers the right quad and the background around it, where a stray outline would
        // show.
        for (int y = 0; y < int(Size.y); ++y) {
            for (int x = 56; x < int(Size.x); ++x) {
                ASSERT_LE(difference(at(image, x, y), at(plain, x, y)), Tolerance) << x << ", " << y;
            }
        }
        tinted[index++] = image;
    }
    // The two tints differ by 0.2 times the distance between orange and the plain colour, so the
    // test fails if both effects were drawn with one alpha.
    EXPECT_GT(difference(at(tinted[0], leftCentre.x, leftCentre.y), at(tinted[1], leftCentre.x, leftCentre.y)), 0.05f)
        << "hover and selection differ";

    // An outline-only effect outlines without tinting the area.
    provider->models.clear();
    // The colour, alpha and width are those of the selection, so only the kind can account for the
    // missing tint.
    provider->add(
        1, EntityVisualEffect{EntityVisualEffects::OutlineOnly, HighlightColorParams{{1.0f, 0.47f, 0.0f, 0.4f}, 2}});
    const std::vector<glm::vec4> outlined = frame();
    EXPECT_LE(difference(at(outlined, leftCentre.x, leftCentre.y), at(plain, leftCentre.x, leftCentre.y)), Tolerance);
    EXPECT_LE(difference(at(outlined, 14, 36), glm::vec4(Orange, 1.0f)), 0.1f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SelectionHighlightTest, EachDistinctEffectTakesOneSlotAndTheWidestOutlineBoundsTheSearch)
{
    auto provider = std::make_shared<Provider>();
    SelectionHighlight& highlight = instance->getSelectionHighlight();
    highlight.setDataProvider(provider);
    const auto wide =
        EntityVisualEffect{EntityVisualEffects::Highlight, HighlightColorParams{{0.0f, 1.0f, 0.0f, 0.5f}, 5}};
    // This kind carries a saturation in place of an outline width, so it adds nothing to the
    // widest outline.
    const auto saturation = EntityVisualEffect{EntityVisualEffects::HighlightAndSaturation,
                                               HighlightAndSaturationParams{{0.2f, 0.2f, 0.2f, 0.3f}, 0.5f}};
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, EntityVisualEffect>> entries;
        bool withAux;
        size_t batches;
        uint32_t slots;
        uint32_t widest;
    };
    // Batches count models only, while slots count auxiliary renderables too. In the last case the
    // two effects are equal and still take two slots, one for the model and one for the
    // renderable.
    const Case cases[] = {
        {"one effect on two quads", {{1, Selected}, {2, Selected}}, false, 1, 1, 2},
        {"widths 2 and 5", {{1, Selected}, {2, wide}}, false, 2, 2, 5},
        {"only saturation", {{1, saturation}}, false, 1, 1, 0},
        {"the same effect on a model and an auxiliary renderable", {{1, Selected}}, true, 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        provider->models.clear();
        provider->aux.clear();
        for (const auto& [id, effect] : c.entries) {
            provider->add(id, effect);
        }
        int auxDraws = 0;
        // Starts each case without a drawer; only a case with an auxiliary renderable sets one,
        // and its effect must then be drawn once in the frame.
        highlight.setAuxRenderableDrawer(nullptr);
        if (c.withAux) {
            provider->aux[std::static_pointer_cast<auxrenderables::AuxRenderable>(std::make_shared<NoDraw>())] =
                Selected;
            highlight.setAuxRenderableDrawer(
                [&](rhi::DrawCall&, const world::CameraUbo::CameraBuffer&, const EntityVisualEffect&) { ++auxDraws; });
        }
        // The image is not needed. Rendering is what rebuilds the batches, the table and the
        // widest outline from the maps.
        frame();
        EXPECT_EQ(highlight.getBatches().size(), c.batches);
        EXPECT_EQ(highlight.getEffectCount(), c.slots);
        EXPECT_EQ(highlight.getMaxOutlineWidth(), c.widest);
        EXPECT_EQ(auxDraws, c.withAux ? 1 : 0);
    }
    // Ten parts of one entity with one effect: one batch of ten, one slot.
    provider->models.clear();
    // The last case left a renderable in this map, which would take a second slot in the count
    // below.
    provider->aux.clear();
    // Ten different collectors give ten keys for one entity; with a single key the map would hold
    // one entry.
    for (int32_t collector = 0; collector < 10; ++collector) {
        provider->add(1, Selected, collector);
    }
    frame();
    ASSERT_EQ(highlight.getBatches().size(), 1u);
    EXPECT_EQ(highlight.getBatches()[0].modelEntityIndices.size(), 10u);
    EXPECT_EQ(highlight.getEffectCount(), 1u);
    // With a single effect in use, its record is the first of the table.
    const SelectionHighlight::EffectParameters& record = highlight.getEffectTable()[0];
    EXPECT_EQ(record.color[3], 0.4f);
    EXPECT_EQ(record.outlineWidth, 2u);
    EXPECT_EQ(record.effectVariant, 0u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SelectionHighlightTest, AHighlightedAuxiliaryRenderableIsTintedAndOutlinedInItsEffectsColour)
{
    auxrenderables::AuxRenderablesManager aux(m_allocator, &executor());
    // A registry of its own, so that multisampling is switched off for this drawer without
    // touching the settings of the context.
    CVarRegistry singleSampled;
    singleSampled.r_auxRenderablesDisableMSAA.value = true;
    auxrenderables::AuxRenderablesDrawer drawer(m_allocator, executor(), singleSampled, aux);
    instance->setAuxRenderablesDrawer(&drawer);
    // A white square half a metre a side just in front of the right quad: pixels 89 to 104
    // across.
    auto data = std::make_shared<auxrenderables::AuxRenderableData>();
    data->addQuad({-0.25f, -0.25f, 0.0f}, {-0.25f, 0.25f, 0.0f}, {0.25f, 0.25f, 0.0f}, {0.25f, -0.25f, 0.0f});
    auxrenderables::AuxMaterial white;
    white.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    white.alphaBlending = auxrenderables::AuxMaterial::AlphaBlending::None;
    const auto square = std::make_shared<auxrenderables::AuxRenderable>(data, std::vector{white});
    // Moved 0.05 towards the camera, so the square lies in front of the right quad and not in its
    // plane. Being nearer, it is also slightly larger on screen, about 32.8 pixels to the metre
    // against 32.
    square->setXForm(XForm(glm::mat3(1.0f), glm::vec3(1.0f, 0.0f, 0.05f)));
    square->setVisible(true);
    aux.add(square);
    auto provider = std::make_shared<Provider>();
    instance->getSelectionHighlight().setDataProvider(provider);
    // The manager of the auxiliary renderables gets the same provider as the highlight, so both
    // work from one map.
    aux.setAuxRenderableHighlightProvider(provider);
    aux.updateFrame(*camera);
    // The square is already visible here but has no effect, so later differences come from the
    // highlight and not from the square.
    const std::vector<glm::vec4> plain = frame();
    EXPECT_FALSE(highlighted);

    provider->aux[square] = Selected;
    // The manager is updated again after each change to the effect or the visibility and before
    // the frame that should show it.
    aux.updateFrame(*camera);
    const std::vector<glm::vec4> image = frame();
    EXPECT_TRUE(highlighted);
    const glm::ivec2 centre{96, 36};
    // The same blend as for a model, with the selection's alpha of 0.4 over the plain square.
    const glm::vec3 expected = glm::vec3(at(plain, centre.x, centre.y)) * 0.6f + Orange * 0.4f;
    EXPECT_LE(difference(at(image, centre.x, centre.y), glm::vec4(expected, 1.0f)), 0.02f) << "the square is tinted";
    // Two pixels left of the square's left edge: the outline over the right quad.
    EXPECT_LE(difference(at(image, 87, 36), glm::vec4(Orange, 1.0f)), 0.1f);
    // Makes sure that this pixel was not close to orange before, as the check above would then
    // prove nothing.
    EXPECT_GT(difference(at(plain, 87, 36), glm::vec4(Orange, 1.0f)), 0.3f);
    EXPECT_LE(difference(at(image, 32, 36), at(plain, 32, 36)), Tolerance) << "the left quad is left alone";

    // The effect stays in the provider's map, so only the visibility can remove the outline.
    square->setVisible(false);
    aux.updateFrame(*camera);
    EXPECT_LE(largestDifference(frame(), frame()), Tolerance);
    // Column 87 lies outside the square, which starts at 89, so the plain frame shows the bare
    // quad there and can serve for comparison although the square is now gone.
    EXPECT_LE(difference(at(frame(), 87, 36), at(plain, 87, 36)), 0.05f) << "a hidden renderable is not outlined";
    // The instance holds a plain pointer to a local drawer and outlives this function, so the
    // pointer has to go before the drawer does.
    instance->setAuxRenderablesDrawer(nullptr);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SelectionHighlightTest, EffectRecordsCarryWhatEachKindSets)
{
    struct Case {
        EntityVisualEffect effect;
        float saturation;
        uint32_t variant;
        uint32_t width;
        float alpha;
    };
    // The last kind matches none of the effects used here. Its parameters are set, with a width of
    // 9 and an alpha of 1, and the record still has to come out as zeros.
    const Case cases[] = {
        {Selected, 0.0f, 0, 2, 0.4f},
        {EntityVisualEffect{EntityVisualEffects::OutlineOnly, HighlightColorParams{{1.0f, 0.0f, 0.0f, 1.0f}, 3}}, 0.0f,
         1, 3, 1.0f},
        {EntityVisualEffect{EntityVisualEffects::HighlightAndSaturation,
                            HighlightAndSaturationParams{{0.0f, 0.0f, 1.0f, 0.5f}, 0.25f}},
         0.25f, 0, 0, 0.5f},
        {EntityVisualEffect{EntityVisualEffects(7), HighlightColorParams{{1.0f, 1.0f, 1.0f, 1.0f}, 9}}, 0.0f, 0, 0,
         0.0f},
    };
    SelectionHighlight& highlight = instance->getSelectionHighlight();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.effect.kind));
        SelectionHighlight::EffectParameters record;
        // Values that no case expects, so a field that is left unwritten shows up instead of
        // passing as a zero.
        record.outlineWidth = 77;
        record.saturation = 9.0f;
        highlight.setEffectParameters(c.effect, record);
        EXPECT_EQ(record.saturation, c.saturation);
        EXPECT_EQ(record.effectVariant, c.variant);
        EXPECT_EQ(record.outlineWidth, c.width);
        EXPECT_EQ(record.color[3], c.alpha);
    }
    // Effects compare by kind and every field of their parameters.
    EXPECT_EQ(Selected,
              (EntityVisualEffect{EntityVisualEffects::Highlight, HighlightColorParams{{1.0f, 0.47f, 0.0f, 0.4f}, 2}}));
    // One field differs at a time: here the alpha, then the kind, then the outline width.
    EXPECT_NE(Selected, Hover);
    // The extra parentheses are needed because the preprocessor would take the commas inside the
    // braces as separators between macro arguments.
    EXPECT_NE(Selected, (EntityVisualEffect{EntityVisualEffects::OutlineOnly,
                                            HighlightColorParams{{1.0f, 0.47f, 0.0f, 0.4f}, 2}}));
    EXPECT_NE(Selected,
              (EntityVisualEffect{EntityVisualEffects::Highlight, HighlightColorParams{{1.0f, 0.47f, 0.0f, 0.4f}, 3}}));
}

} // namespace selectionhighlighttest
} // namespace vistrel::renderer::rl::testing
