// The annotation and entity group layers without an engine: what the exports queue reaches the
// managers in the order of the calls at the next update, removing all annotations drops what
// was queued before it, and group actions queued from the bounding-box callback run in the same
// update.

#include "system/AnnotationAPILayer.h"
#include "system/EntityGroupManagerApiLayer.h"

#include "rl/auxrenderables/AnnotationManager.h"
#include "world/groups/EntityGroupManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace vistrel::renderer::system::testing {
namespace {

vistrel::api::Annotation annotation(int id, float x)
{
    vistrel::api::Annotation a;
    a.id = id;
    a.position[0] = x;
    a.color[1] = 1.0f;
    return a;
}

std::vector<int> ids(const rl::auxrenderables::AnnotationManager& manager)
{
    std::vector<int> out;
    for (const auto& [id, record] : manager.getAnnotations()) {
        out.push_back(id);
    }
    return out;
}

TEST(AnnotationLayer, ChangesWaitForTheUpdateAndApplyInCallOrder)
{
    AnnotationAPILayer layer;
    rl::auxrenderables::AnnotationManager manager;
    EXPECT_TRUE(layer.addAnnotation(annotation(1, 1.0f)));
    EXPECT_TRUE(layer.addAnnotation(annotation(2, 2.0f)));
    EXPECT_TRUE(layer.removeAnnotation(1));
    EXPECT_TRUE(ids(manager).empty()) << "nothing reaches the manager before the frame";
    layer.update(manager);
    EXPECT_EQ(ids(manager), std::vector<int>{2});
    EXPECT_EQ(manager.getAnnotations().at(2).position[0], 2.0f) << "the record is kept as given";
    EXPECT_EQ(manager.getAnnotations().at(2).color[1], 1.0f);

    EXPECT_TRUE(layer.removeAnnotation(77)) << "an unknown identifier is accepted";
    layer.update(manager);
    EXPECT_EQ(ids(manager), std::vector<int>{2});
}

TEST(AnnotationLayer, RemoveAllDropsWhatWasQueuedBeforeIt)
{
    AnnotationAPILayer layer;
    rl::auxrenderables::AnnotationManager manager;
    layer.addAnnotation(annotation(5, 0.0f));
    layer.update(manager);
    layer.addAnnotation(annotation(1, 0.0f));
    layer.addAnnotation(annotation(2, 0.0f));
    layer.removeAllAnnotations();
    layer.addAnnotation(annotation(3, 0.0f));
    layer.update(manager);
    EXPECT_EQ(ids(manager), std::vector<int>{3}) << "5 removed, 1 and 2 never arrive";
}

TEST(AnnotationLayer, AnExistingIdentifierKeepsItsFirstRecord)
{
    AnnotationAPILayer layer;
    rl::auxrenderables::AnnotationManager manager;
    layer.addAnnotation(annotation(4, 1.0f));
    layer.addAnnotation(annotation(4, 9.0f));
    layer.update(manager);
    EXPECT_EQ(manager.getAnnotations().at(4).position[0], 1.0f);
}

std::vector<std::pair<int, bool>> g_boxes;
EntityGroupManagerApiLayer* g_layer = nullptr;

TEST(EntityGroupLayer, ActionsApplyInOrderAndTheBoxIsAnsweredInTheSameUpdate)
{
    EntityGroupManagerApiLayer layer;
    world::EntityGroupManager manager;
    const world::EntityId a(world::EntityIDType::Api, 3, 1);
    const world::EntityId b(world::EntityIDType::Api, 3, 2);
    layer.createGroup(7);
    layer.addModelInstanceToGroup(a, 7);
    layer.addModelInstanceToGroup(b, 7);
    layer.addAuxInstanceToGroup(a, 7);
    layer.removeModelInstanceFromGroup(b, 7);
    layer.addModelInstanceToGroup(a, 8);
    g_boxes.clear();
    g_layer = &layer;
    layer.getGroupAabb(7, [](int group, vistrel::api::Aabb box) {
        g_boxes.emplace_back(group, box.min[0] == 0.0f && box.max[0] == 0.0f);
        // Queued from the callback on the render thread: applied in the same update.
        g_layer->removeGroup(group);
    });
    EXPECT_EQ(manager.findGroup(7), nullptr) << "nothing reaches the manager before the frame";
    layer.update(manager);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].first, 7);
    EXPECT_TRUE(g_boxes[0].second) << "no model instances known: the zero box";
    EXPECT_EQ(manager.findGroup(7), nullptr) << "removed by the action the callback queued";
    EXPECT_EQ(manager.findGroup(8), nullptr) << "adding to a group that does not exist creates none";
}

TEST(EntityGroupLayer, MembersFollowAddAndRemove)
{
    EntityGroupManagerApiLayer layer;
    world::EntityGroupManager manager;
    const world::EntityId a(world::EntityIDType::Api, 3, 1);
    const world::EntityId b(world::EntityIDType::Api, 4, 1);
    layer.createGroup(1);
    layer.createGroup(1);
    layer.addModelInstanceToGroup(a, 1);
    layer.addModelInstanceToGroup(b, 1);
    layer.addAuxInstanceToGroup(b, 1);
    layer.removeAuxInstanceFromGroup(b, 1);
    layer.removeModelInstanceFromGroup(a, 1);
    layer.update(manager);
    const world::EntityGroupManager::Group* group = manager.findGroup(1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->models, std::set<world::EntityId>{b});
    EXPECT_TRUE(group->auxInstances.empty());
    Aabb box;
    EXPECT_TRUE(manager.getGroupAABB(1, box));
    EXPECT_FALSE(manager.getGroupAABB(2, box)) << "an unknown group";
}

TEST(EntityGroupBoxes, GroupsTheUngroupedAndTheEmptyAreBounded)
{
    // Three placeholders 1 m wide standing at x = 0, 10 and 20.
    world::EntityGroupManager manager;
    const auto placeholder = [](int x) { return world::EntityId(world::EntityIDType::Api, 6, uint32_t(x + 1)); };
    manager.setPlaceholderIdSource([&] {
        return std::vector<world::EntityId>{placeholder(0), placeholder(10), placeholder(20)};
    });
    manager.setPlaceholderBoxSource([](const world::EntityId& id, Aabb& box) {
        const float x = float(id.getInstanceId() - 1);
        box = Aabb(glm::vec3(x - 0.5f, 0.0f, -0.5f), glm::vec3(x + 0.5f, 1.0f, 0.5f));
        return true;
    });
    manager.createGroup(1);
    manager.addAuxInstanceToGroup(placeholder(0), 1);
    manager.createGroup(2);
    struct Case {
        const char* what;
        int group;
        bool known;
        glm::vec3 min;
        glm::vec3 max;
    };
    const Case cases[] = {
        {"a group of one", 1, true, {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {"the ungrouped", world::EntityGroupManager::Ungrouped, true, {9.5f, 0.0f, -0.5f}, {20.5f, 1.0f, 0.5f}},
        {"an empty group: the zero box", 2, true, glm::vec3(0.0f), glm::vec3(0.0f)},
        {"an unknown group: the box as it was", 3, false, glm::vec3(7.0f), glm::vec3(7.0f)},
    };
    for (const Case& c : cases) {
        Aabb box(glm::vec3(7.0f), glm::vec3(7.0f));
        if (c.known) {
            box.reset();
        }
        EXPECT_EQ(manager.getGroupAABB(c.group, box), c.known) << c.what;
        EXPECT_EQ(box.getMin(), c.min) << c.what;
        EXPECT_EQ(box.getMax(), c.max) << c.what;
    }
    manager.addAuxInstanceToGroup(placeholder(10), 2);
    manager.addAuxInstanceToGroup(placeholder(20), 1);
    ASSERT_TRUE(manager.createGroup(world::EntityGroupManager::Ungrouped));
    Aabb box;
    EXPECT_TRUE(manager.getGroupAABB(world::EntityGroupManager::Ungrouped, box));
    EXPECT_EQ(box.getMin(), glm::vec3(0.0f)) << "everything in some group: the zero box, even with a group of -1";
    EXPECT_EQ(box.getMax(), glm::vec3(0.0f));
}

} // namespace
} // namespace vistrel::renderer::system::testing
