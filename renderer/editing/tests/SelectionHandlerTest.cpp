// The selection handler's effect bookkeeping without rays: effects only for instances the scene
// holds, refusals in the surface mode of multi-asset placement, the selection over the hover in
// the frame's effects, the test variables and the mode changes that drop every effect. Picking
// under the pointer is tested through the interface (api_tests).

#include "editing/selection/SelectionHandler.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "input/InputInternalMacOS_EmptyStub.h"
#include "physics/Physics.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::renderer;
using editing::selection::ModelInstanceElement;
using editing::selection::SelectionHandler;

namespace {

// Checks which instances may carry hover and selection effects and what the mode variables do to
// them. Calls that add or remove an effect answer 0 when accepted and 10 when refused or when
// there was nothing to remove. Changes stay out of the published map until update() copies them,
// so tests update before they read it. The fixture supplies three known models; the right-click
// test feeds mouse events to the same handler, while the mode test calls the free predicates on a
// registry of its own.
world::EntityId instance(std::uint32_t model, std::uint32_t number)
{
    return world::EntityId(world::EntityIDType::Api, model, number);
}

class SelectionEffects : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Model 1 is ordinary (usage 0), model 2 decoration (usage 21), model 3 usage 22.
        std::vector<std::shared_ptr<world::ModelEntity>> entities;
        // The first pair is spelled out so that the list's element type can be deduced; the others
        // follow it.
        for (const auto& [model, usage] : {std::pair{1u, 0u}, {2u, 21u}, {3u, 22u}}) {
            auto data = std::make_shared<world::ModelData>(instance(model, 0));
            data->setModelUsageType(usage);
            // The entity is instance number 1 of its model, while the model data above is filed
            // under number 0.
            auto entity = std::make_shared<world::ModelEntity>(instance(model, 1));
            entity->setModelData(data);
            entities.push_back(entity);
        }
        // This makes the instances known to the handler. Model 9 is never in the list, which is
        // why its effects are refused.
        selection.updateModelEntityLookup(entities);
    }
    // Emits the change, because the handler drops its effects in response to the signal.
    void mode(int value) { registry.sel_mode.set(value, SignalingMode::Emit); }

    CVarRegistry registry;
    physics::Physics physics{registry};
    Aabb scene;
    control::CameraControl cameraControl{registry, [] { return std::uint64_t(0); }, scene};
    std::shared_ptr<input::InputInternalMacOS_EmptyStub> input =
        std::make_shared<input::InputInternalMacOS_EmptyStub>(registry);
    SelectionHandler selection{cameraControl, physics, registry, input};
};

TEST_F(SelectionEffects, OnlyInstancesOfTheSceneTakeEffectsAndRemovalsAnswerWhetherOneExisted)
{
    EXPECT_EQ(selection.activateModelHoverEffect(instance(9, 1)), 10);
    EXPECT_EQ(selection.activateModelSelectionEffect(instance(9, 1)), 10);
    EXPECT_EQ(selection.activateModelSelectionEffect(instance(1, 1)), 0);
    EXPECT_EQ(selection.activateModelSelectionEffect(instance(1, 1)), 0) << "an existing entry stays";
    EXPECT_EQ(selection.deactivateModelSelectionEffect(instance(1, 1)), 0);
    EXPECT_EQ(selection.deactivateModelSelectionEffect(instance(1, 1)), 10) << "already gone";
    // Instance 1 was selected but never hovered; the two kinds of effect are kept apart, so there
    // is no hover to remove.
    EXPECT_EQ(selection.deactivateModelHoverEffect(instance(1, 1)), 10);
}

TEST_F(SelectionEffects, TheFramesEffectsPutTheSelectionOverTheHover)
{
    // Set before any effect is added, since a later mode change could drop them.
    mode(1);
    ASSERT_EQ(selection.activateModelHoverEffect(instance(1, 1)), 0);
    ASSERT_EQ(selection.activateModelHoverEffect(instance(3, 1)), 0);
    ASSERT_EQ(selection.activateModelSelectionEffect(instance(1, 1)), 0);
    EXPECT_TRUE(selection.getModelsWithEffects().empty()) << "nothing before the frame takes its copy";
    selection.update();
    const SelectionHandler::EffectMap& effects = selection.getModelsWithEffects();
    // Three activations give two entries: instance 1 is both hovered and selected but appears
    // once, as selected.
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects.at(ModelInstanceElement{instance(1, 1)}), SelectionHandler::SelectedEffect);
    EXPECT_EQ(effects.at(ModelInstanceElement{instance(3, 1)}), SelectionHandler::HoverEffect);
    // Instance 3 is only hovered and so must not be listed.
    EXPECT_EQ(selection.getSelectedModelInstanceElements(),
              std::vector<ModelInstanceElement>{ModelInstanceElement{instance(1, 1)}});
}

TEST_F(SelectionEffects, SurfacePickingRefusesDecorationButTakesUsage22)
{
    // The surface mode needs both variables: area mode 2 here and selection mode 3 on the next
    // line.
    registry.sel_multiAssetAreaMode.set(2, SignalingMode::Emit);
    mode(3);
    // The instance is in the scene, so this 10 comes from its usage 21, not from an unknown id.
    EXPECT_EQ(selection.activateModelHoverEffect(instance(2, 1)), 10);
    EXPECT_EQ(selection.activateModelSelectionEffect(instance(2, 1)), 10);
    EXPECT_EQ(selection.activateModelSelectionEffect(instance(3, 1)), 0);
    EXPECT_FALSE(selection.isValidModelEntity(ModelInstanceElement{instance(2, 1)}));
    EXPECT_TRUE(selection.isValidModelEntity(ModelInstanceElement{instance(1, 1)}));
    // The same instance is accepted now: the refusal depends on the current mode and is not
    // remembered.
    mode(1);
    EXPECT_EQ(selection.activateModelSelectionEffect(instance(2, 1)), 0) << "outside the surface mode";
}

TEST_F(SelectionEffects, LeavingTheSelectionModeDropsEveryEffectAndTheTestVariablesSetThem)
{
    mode(1);
    ASSERT_EQ(selection.activateModelSelectionEffect(instance(1, 1)), 0);
    mode(2);
    // Refreshes the published map; without it the check would read the copy of an earlier frame.
    selection.update();
    EXPECT_TRUE(selection.getModelsWithEffects().empty());

    // The pair is model and instance number. The variables set effects in mode 2 as well, where
    // the ones of mode 1 were just dropped.
    registry.sel_hover.set(glm::ivec2(1, 1), SignalingMode::Emit);
    registry.sel_select.set(glm::ivec2(3, 1), SignalingMode::Emit);
    selection.update();
    EXPECT_EQ(selection.getModelsWithEffects().size(), 2u);
    ASSERT_TRUE(selection.getHoveredElement().has_value());
    EXPECT_EQ(selection.getHoveredElement()->entity, instance(1, 1));
    // A model of -1 names no instance and takes the effect away again.
    registry.sel_hover.set(glm::ivec2(-1, 0), SignalingMode::Emit);
    registry.sel_select.set(glm::ivec2(-1, 0), SignalingMode::Emit);
    selection.update();
    EXPECT_TRUE(selection.getModelsWithEffects().empty());
    EXPECT_FALSE(selection.getHoveredElement().has_value());
}

// Set back to 0 before each case, so a count belongs to one click alone.
int g_contextMenus = 0;

// The context menu a right click asks for: a click without a move before its press (the window
// system's one motion into the view reached no handler) asks too, and so does the next one; a
// press dragged further than the threshold is no click.
TEST_F(SelectionEffects, ARightClickAsksForTheContextMenuUnlessItsPressWasDragged)
{
    const auto button = [](std::uint16_t code, input::InputAction action, bool held) {
        input::MouseEventData data;
        data.rightButton = held;
        data.position = glm::vec2(0.5f);
        return input::InputEvent(input::InputDevice::Mouse, code, action, data);
    };
    // The position stays in the middle and only the axis value carries the movement, so the drag
    // has to be measured from that.
    const auto drag = [](float pixels) {
        input::MouseAxisEventData data;
        data.rightButton = true;
        data.position = glm::vec2(0.5f);
        data.axis = glm::vec2(pixels, 0.0f);
        return input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Pointer, input::InputAction::Axis, data);
    };
    struct Case {
        const char* name;
        float dragged; // pixels moved with the button held; 0 for no move at all
        int menus;
    };
    // The order matters, as one handler takes all cases in turn: the last one shows that a drag
    // does not spoil the click after it.
    const Case cases[] = {{"a click without a move", 0.0f, 1},
                          {"the next one", 0.0f, 1},
                          {"a press moved 4 pixels", 4.0f, 1},
                          {"a press dragged 20 pixels", 20.0f, 0},
                          {"a click after the drag", 0.0f, 1}};
    selection.registerContextMenuOpenCallback([] { ++g_contextMenus; });
    for (const Case& c : cases) {
        g_contextMenus = 0;
        selection.handleMouseDown(button(input::MouseCode::Right, input::InputAction::Pressed, true));
        // A distance of 0 sends no move event at all, which is different from a move of no length.
        if (c.dragged > 0.0f) {
            selection.handleMouseMove(drag(c.dragged));
        }
        // Sent after the 20 pixel drag too, so it is the handler that has to hold the menu back.
        selection.handleMouseClick(button(input::MouseCode::Right, input::InputAction::Click, true));
        EXPECT_EQ(g_contextMenus, c.menus) << c.name;
    }
}

} // namespace

namespace selectionhandlertest {

TEST(SelectionModes, FloodFillIsMultiAssetPlacementByAreaModeTwoAndKeepsIndexCollectors)
{
    struct Case {
        int mode;
        int areaMode;
        bool indexCollectors;
        bool floodFill;
        bool active;
        bool keepsCollectors;
    };
    // Area mode 2 counts only together with mode 3: {1, 2} is active but no flood fill. Index
    // collectors are kept in two ways, by flood fill with their variable off in {3, 2} and by the
    // variable itself in {2, 0}.
    const Case cases[] = {
        {0, 2, false, false, false, false}, {1, 2, false, false, true, false}, {3, 1, false, false, true, false},
        {3, 2, false, true, true, true},    {2, 0, true, false, true, true},
    };
    CVarRegistry registry;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", area mode " << c.areaMode);
        // Written without a signal, as the predicates read the registry directly and nothing is
        // connected. Each case sets all three variables, so none carries over from the one before.
        registry.sel_mode.value = c.mode;
        registry.sel_multiAssetAreaMode.value = c.areaMode;
        registry.sel_indexCollectors.value = c.indexCollectors;
        EXPECT_EQ(editing::selection::detail::isFloodFillSelectionActive(registry), c.floodFill);
        EXPECT_EQ(editing::selection::detail::isSelectionActive(registry), c.active);
        EXPECT_EQ(editing::selection::detail::selectIndexCollector(registry), c.keepsCollectors);
    }
}

} // namespace selectionhandlertest
