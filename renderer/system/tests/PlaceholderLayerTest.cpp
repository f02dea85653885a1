// The placeholder layer and manager without an engine: the world's batches reach the manager's
// store through its observers (an instance whose model has not arrived is dropped), requests wait
// for the next update and run in the order made, a request the manager cannot answer breaks its
// promise, and an unknown action is skipped without stopping the drain.

#include "system/PlaceholderManagerApiLayer.h"

#include "cvars/CVarRegistry.h"
#include "editing/placeholder/PlaceholderManager.h"
#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace vistrel::renderer;
using editing::placeholder::PlaceholderManager;
using system::PlaceholderManagerApiLayer;

namespace {

// Instance number 0 stands for the model itself in these tests: key(1, 0) names the model and
// key(1, 1), key(1, 2) its instances, so a shared first number is what ties an instance to its
// model.
world::EntityId key(std::uint32_t model, std::uint32_t instance)
{
    return world::EntityId(world::EntityIDType::Api, model, instance);
}

// The x given here serves as a fingerprint: it comes back as element [3][0] of the instance's
// transform, because glm keeps the translation in the fourth column.
std::shared_ptr<world::PlaceholderInstance> placedAt(std::uint32_t model, std::uint32_t number, float x)
{
    auto instance = std::make_shared<world::PlaceholderInstance>(key(model, number));
    instance->setTranslation(glm::vec3(x, 0.0f, 0.0f));
    return instance;
}

// A zero wait polls without blocking. A broken promise counts as ready too, since the stored
// exception completes the shared state; only get() tells an answer from a failure.
bool ready(const std::future<glm::mat4>& future)
{
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Declaration order matters: the manager is built on the registry and the layer on the manager,
// and destruction runs the other way round. GoogleTest builds a new fixture for each test, so ids
// and modes set in one test do not reach the next.
class PlaceholderLayer : public ::testing::Test {
protected:
    CVarRegistry registry;
    PlaceholderManager manager{registry};
    PlaceholderManagerApiLayer layer{manager};
};

TEST_F(PlaceholderLayer, TheStoreFollowsTheWorldsBatches)
{
    auto& models = manager.getModelObserver();
    auto& instances = manager.getInstanceObserver();
    instances.onEntityAdded(key(1, 1), placedAt(1, 1, 1.0f));
    EXPECT_TRUE(manager.getPlaceholderInstances().empty()) << "its model has not arrived";
    models.onEntityAdded(key(1, 0), std::make_shared<world::PlaceholderGeometry>());
    // The same add has to be repeated after the model arrives, because the early one was dropped
    // and not kept for later. Together with instance 2 it makes the expected size of 2.
    instances.onEntityAdded(key(1, 1), placedAt(1, 1, 1.0f));
    instances.onEntityAdded(key(1, 2), placedAt(1, 2, 2.0f));
    EXPECT_EQ(manager.getPlaceholderInstances().size(), 2u);
    EXPECT_EQ(manager.getPlaceholderModelIds(), std::vector<world::EntityId>{key(1, 0)});
    instances.onEntityRemoved(key(1, 2));
    models.onEntityRemoved(key(1, 0));
    EXPECT_EQ(manager.getPlaceholderInstances().size(), 1u) << "removing a model leaves its instances";
    EXPECT_EQ((*manager.getPlaceholderTransform(key(1, 1)))[3][0], 1.0f);
    instances.onClearAll();
    EXPECT_TRUE(manager.getPlaceholderInstances().empty());
    EXPECT_FALSE(manager.getPlaceholderTransform(key(1, 1)).has_value());
}

TEST_F(PlaceholderLayer, RequestsWaitForTheNextUpdateAndAnswerInOrder)
{
    manager.getModelObserver().onEntityAdded(key(2, 0), std::make_shared<world::PlaceholderGeometry>());
    manager.getInstanceObserver().onEntityAdded(key(2, 1), placedAt(2, 1, 5.0f));
    std::future<glm::mat4> known = layer.getPlaceholderTransform(key(2, 1));
    // The unknown action sits between two requests on purpose: if it ended the drain, the one
    // recorded after it would stay unanswered.
    layer.record(static_cast<PlaceholderManagerApiLayer::Code>(99));
    // Instance 9 of model 2 was never added, so this request has no transform to return.
    std::future<glm::mat4> unknown = layer.getPlaceholderTransform(key(2, 9));
    // No auxiliary renderables are attached in this test, so the edit cannot begin and the cancel
    // after it finds nothing to undo. Both must still let the later request through.
    layer.startEditing(key(2, 1), 1);
    layer.cancelCurrentEdit(XForm());
    std::future<GroupTranslationUpdateCallback> group = layer.getGroupTranslationUpdateCallback();
    EXPECT_FALSE(ready(known)) << "nothing runs before the frame";
    layer.update();
    ASSERT_TRUE(ready(known));
    // get() consumes the future, so readiness has to be asserted first and the value read once.
    EXPECT_EQ(known.get()[3][0], 5.0f);
    ASSERT_TRUE(ready(unknown)) << "the unknown action did not stop the drain";
    EXPECT_THROW(unknown.get(), std::future_error) << "a missing instance breaks the promise";
    EXPECT_EQ(group.get(), nullptr);
    EXPECT_FALSE(manager.getIsInEditMode()) << "no renderable to edit";
    EXPECT_EQ(registry.sel_singleAssetEditMode.value, 0);
}

TEST_F(PlaceholderLayer, ModesRefuseWhatTheyCannotStart)
{
    // The calls are plain function pointers, so their lambdas capture nothing and receive the
    // fixture's manager as an argument.
    struct Case {
        const char* what;
        VistrelResult (*call)(PlaceholderManager&);
        VistrelResult expected;
    };
    // All rows run against one manager in the order listed. No row leaves an edit or an area
    // placement running, so the later ones still meet an idle manager.
    const Case cases[] = {
        {"placing an unknown model", [](PlaceholderManager& m) { return m.startPlacement(key(7, 0)); },
         MODEL_DOES_NOT_EXIST},
        {"an unknown area method",
         [](PlaceholderManager& m) { return m.startPlacement(MultiAssetPlacementAreaSelectionMethodType(3)); },
         INVALID_PARAMETER},
        {"stopping placement", [](PlaceholderManager& m) { return m.stopPlacement(); }, OK},
        {"a width without an area", [](PlaceholderManager& m) { return m.setRectangleSelectionWidth(1.0f); },
         INVALID_OPERATION},
        {"a distribution without an area",
         [](PlaceholderManager& m) { return m.generateAssetDistribution(0, {1}, 0.5f, false, 1.0f, nullptr); },
         INVALID_OPERATION},
        {"editing an unknown instance", [](PlaceholderManager& m) { return m.startEditing(key(7, 1), 1); },
         INSTANCE_DOES_NOT_EXIST},
        {"stopping no edit", [](PlaceholderManager& m) { return m.stopEditing(); }, INVALID_OPERATION},
        {"cancelling no edit", [](PlaceholderManager& m) { return m.cancelEditing(XForm()); }, INVALID_OPERATION},
        {"steering no group", [](PlaceholderManager& m) { return m.setGroupTranslationDirection(1); },
         INVALID_OPERATION},
        {"hiding no marker", [](PlaceholderManager& m) { return m.hideGroupRotationMarker(); }, INVALID_OPERATION},
        {"a marker without renderables",
         [](PlaceholderManager& m) { return m.showGroupRotationMarker(glm::vec3(0.0f)); }, NOT_IMPLEMENTED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(manager), c.expected) << c.what;
    }
    // The mode is set directly in the registry, with no placement started, so stopPlacement has to
    // bring it from 2 back to 0 even when it has nothing of its own to end.
    registry.sel_mode.set(2, SignalingMode::Emit);
    EXPECT_EQ(manager.stopPlacement(), OK);
    EXPECT_EQ(registry.sel_mode.value, 0) << "stopping placement leaves no placement mode behind";
}

TEST_F(PlaceholderLayer, AnInstanceIsDrawnInItsColoursWithItsRoughnessAndBackFacesCulled)
{
    // This local is destroyed before the fixture's manager, which is why the manager is detached
    // from it at the end of the test.
    rl::auxrenderables::AuxRenderablesManager aux;
    manager.attachAuxRenderables(&aux);
    auto triangle = std::make_shared<world::PlaceholderGeometry>();
    triangle->positions = {glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)};
    triangle->indices = {0, 1, 2};
    manager.getModelObserver().onEntityAdded(key(3, 0), triangle);
    struct Case {
        const char* what;
        glm::vec4 first;
        rl::auxrenderables::AuxMaterial::AlphaBlending blending;
    };
    // Only the first colour's alpha separates the cases: 1.0 gives no blending, 0.5 gives Blend.
    // The second colour stays at alpha 1.0 in both.
    const Case cases[] = {
        {"opaque", glm::vec4(0.9f, 0.8f, 0.1f, 1.0f), rl::auxrenderables::AuxMaterial::AlphaBlending::None},
        {"see-through", glm::vec4(0.2f, 0.4f, 0.6f, 0.5f), rl::auxrenderables::AuxMaterial::AlphaBlending::Blend},
    };
    // Numbering starts at 1 because 0 is the model's own id; each case gets a fresh instance, so
    // no renderable is shared between them.
    std::uint32_t number = 1;
    for (const Case& c : cases) {
        auto instance = placedAt(3, number, 0.0f);
        instance->firstColor = c.first;
        instance->secondColor = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
        instance->firstValue = 0.25f;
        manager.getInstanceObserver().onEntityAdded(key(3, number), instance);
        const auto renderable = manager.getAuxRenderableForPlaceholder(key(3, number));
        ASSERT_NE(renderable, nullptr) << c.what;
        const rl::auxrenderables::AuxMaterial& material = renderable->getMaterial(0);
        EXPECT_EQ(material.color, Color(c.first)) << c.what;
        EXPECT_EQ(material.emissiveColor, Color(instance->secondColor)) << c.what << ": the second colour glows";
        EXPECT_EQ(material.roughness, 0.25f) << c.what;
        EXPECT_EQ(material.alphaBlending, c.blending) << c.what;
        EXPECT_EQ(material.cullFaceMode, rhi::CullFaceMode::BACK) << c.what;
        ++number;
    }
    manager.attachAuxRenderables(nullptr);
}

// One entry per callback call, with the records copied out of the pointer and count so they can be
// examined after the call returns.
struct Placed {
    std::uint32_t model;
    std::vector<PlaceholderTransformation> records;
};
// The callback captures nothing and therefore writes to a global, which outlives the test and has
// to be cleared at its start.
std::vector<Placed> g_placed;

TEST_F(PlaceholderLayer, PlacedInstancesReachThePlacementCallbackAsOneRecordEach)
{
    g_placed.clear();
    manager.placeInstances(key(4, 0), {XForm()});
    EXPECT_TRUE(g_placed.empty()) << "no callback set: nothing is called";
    manager.setPlacementCallback([](unsigned model, unsigned count, const PlaceholderTransformation* records) {
        g_placed.push_back({model, std::vector<PlaceholderTransformation>(records, records + count)});
    });
    // glm takes the matrix column by column: (0, 0, -1), (0, 2, 0), (1, 0, 0), a quarter turn
    // about y with y doubled. Flattened by columns, -1 lands at index 2, 2 at index 4 and 1 at
    // index 6; flattened by rows, the -1 and the 1 would swap places.
    const XForm turned(glm::mat3(0.0f, 0.0f, -1.0f, 0.0f, 2.0f, 0.0f, 1.0f, 0.0f, 0.0f), glm::vec3(3.0f, 4.0f, 5.0f));
    manager.placeInstances(key(4, 0), {XForm(), turned});
    // An empty list still calls back, with a count of 0, so the two calls made since the callback
    // was set leave two entries: one with two records and one with none.
    manager.placeInstances(key(6, 0), {});
    ASSERT_EQ(g_placed.size(), 2u);
    EXPECT_EQ(g_placed[0].model, key(4, 0).getShortId());
    ASSERT_EQ(g_placed[0].records.size(), 2u);
    EXPECT_EQ(g_placed[0].records[0].rotationScale[0], 1.0f);
    const PlaceholderTransformation& second = g_placed[0].records[1];
    EXPECT_EQ(second.rotationScale[2], -1.0f) << "column after column";
    EXPECT_EQ(second.rotationScale[4], 2.0f);
    EXPECT_EQ(second.rotationScale[6], 1.0f);
    EXPECT_EQ(second.translation[0], 3.0f);
    EXPECT_EQ(second.translation[2], 5.0f);
    EXPECT_EQ(g_placed[1].model, key(6, 0).getShortId());
    EXPECT_TRUE(g_placed[1].records.empty());
    manager.setPlacementCallback(nullptr);
    EXPECT_FALSE(manager.getIsInGroupTranslationMode());
}

} // namespace
