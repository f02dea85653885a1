#pragma once

// Intersections of an entity group with the rest of the scene. A query gets its number at once
// (a counter per manager from 0, from any thread); the render thread takes a snapshot of the
// group's model and placeholder instances and of every model instance's physics objects once per
// frame, and the physics worker tests the convex hull of each member, placed as its instance is,
// against the physics world, where a tree over the members' boxes finds boxes touching the scene. The callback runs on the physics worker with the group's model
// instances and then its placeholder instances that touch a model instance outside the group
// (members touching only each other do not count), each list sorted and without repeats; an
// unknown or empty group is answered with two empty lists.

#include "api/public/VistrelEntityGroupTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vistrel::physics {
class IPhysics;
}

namespace vistrel::renderer::world {
class EntityGroupManager;
class EntityId;
class ModelEntityManager;
} // namespace vistrel::renderer::world
namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
}

namespace vistrel::renderer::editing::site {

class GroupIntersectionManager {
public:
    using Callback = void (*)(int queryId, unsigned countA, const IdInstancePair* a, unsigned countB,
                              const IdInstancePair* b);
    // A placeholder instance's renderable; null when it has none.
    using PlaceholderRenderables =
        std::function<std::shared_ptr<rl::auxrenderables::AuxRenderable>(const world::EntityId&)>;

    // Any thread: writes the next query number to `queryId` and queues the query; answers 0.
    int computeIntersectionsOfGroup(int group, int* queryId, Callback callback);

    // Render thread, once per frame after the group actions were applied: hands each queued
    // query to the physics worker.
    void update(physics::IPhysics& engine, const world::EntityGroupManager& groups,
                const world::ModelEntityManager& models, const PlaceholderRenderables& placeholders);

private:
    struct Query {
        int id;
        int group;
        Callback callback;
    };

    std::atomic<int> m_nextQueryId{0};
    std::mutex m_mutex;
    std::vector<Query> m_pending;
};

} // namespace vistrel::renderer::editing::site
