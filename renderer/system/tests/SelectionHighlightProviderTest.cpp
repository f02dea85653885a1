// What the views' highlight receives of the selection handler: the frame's hover and selection
// effects as colour effects with an outline width of two pixels, hover fainter than selection,
// and nothing once the effects are gone.

#include "system/SelectionHighlightProvider.h"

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
using rl::selection::EntityVisualEffects;
using rl::selection::HighlightColorParams;
using rl::selection::SelectionHighlight;

namespace {

world::EntityId instance(std::uint32_t model, std::uint32_t number)
{
    return world::EntityId(world::EntityIDType::Api, model, number);
}

TEST(SelectionHighlightProvider, HandsTheFramesHoverAndSelectionOnAsOutlinedColourEffects)
{
    CVarRegistry registry;
    physics::Physics physics{registry};
    Aabb scene;
    vistrel::control::CameraControl cameraControl{registry, [] { return std::uint64_t(0); }, scene};
    auto input = std::make_shared<input::InputInternalMacOS_EmptyStub>(registry);
    auto selection = std::make_shared<editing::selection::SelectionHandler>(cameraControl, physics, registry, input);
    std::vector<std::shared_ptr<world::ModelEntity>> entities;
    for (const std::uint32_t model : {1u, 2u}) {
        auto entity = std::make_shared<world::ModelEntity>(instance(model, 1));
        entity->setModelData(std::make_shared<world::ModelData>(instance(model, 0)));
        entities.push_back(entity);
    }
    selection->updateModelEntityLookup(entities);
    registry.sel_mode.set(1, SignalingMode::Emit);
    ASSERT_EQ(selection->activateModelHoverEffect(instance(1, 1)), 0);
    ASSERT_EQ(selection->activateModelSelectionEffect(instance(2, 1)), 0);
    selection->update();

    const system::SelectionHighlightProvider provider(selection);
    const SelectionHighlight::ModelEffects& effects = provider.getModelsWithEffects();
    ASSERT_EQ(effects.size(), 2u);
    struct Case {
        std::uint32_t model;
        float alpha;
    };
    for (const Case& c : {Case{1, 0.2f}, Case{2, 0.4f}}) {
        SCOPED_TRACE(c.model);
        const auto found = effects.find({instance(c.model, 1), -1, -1});
        ASSERT_NE(found, effects.end());
        EXPECT_EQ(found->second.kind, EntityVisualEffects::Highlight);
        const auto* params = std::get_if<HighlightColorParams>(&found->second.params);
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->color, (std::array<float, 4>{1.0f, 0.47f, 0.0f, c.alpha}));
        EXPECT_EQ(params->outlineWidth, 2u);
    }
    EXPECT_TRUE(provider.getAuxRenderablesWithEffects().empty());

    selection->deactivateAllHoverEffects();
    selection->deactivateAllSelectionEffects();
    selection->update();
    EXPECT_TRUE(provider.getModelsWithEffects().empty());
    selection->stopSelection();
}

} // namespace
