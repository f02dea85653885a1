#pragma once

// The entity group interface layer: the exports queue group actions under the layer's mutex;
// once per frame the render thread applies them to the entity group manager in the order they
// were queued. The mutex is released while each action runs, so the manager's work and the
// bounding-box callback never block the application's calls; actions queued meanwhile are
// applied in the same frame.

#include "api/public/VistrelEntityGroupTypes.h"
#include "world/entities/EntityId.h"

#include <deque>
#include <mutex>

namespace vistrel::renderer::world {
class EntityGroupManager;
}

namespace vistrel::renderer::system {

class EntityGroupManagerApiLayer {
public:
    enum class Kind : int {
        CreateGroup = 0,
        RemoveGroup = 1,
        AddModelInstance = 2,
        AddAuxInstance = 3,
        RemoveModelInstance = 4,
        RemoveAuxInstance = 5,
        GetGroupAabb = 6,
    };

    void createGroup(int group);
    void removeGroup(int group);
    void addModelInstanceToGroup(world::EntityId id, int group);
    void addAuxInstanceToGroup(world::EntityId id, int group);
    void removeModelInstanceFromGroup(world::EntityId id, int group);
    void removeAuxInstanceFromGroup(world::EntityId id, int group);
    void getGroupAabb(int group, EntityGroupBoundingBoxCallback callback);

    // Once per frame on the render thread.
    void update(world::EntityGroupManager& manager);

private:
    struct Action {
        Kind kind;
        int group;
        world::EntityId id;
        EntityGroupBoundingBoxCallback callback;
    };
    void push(const Action& action);

    std::mutex m_mutex;
    std::deque<Action> m_queue;
};

} // namespace vistrel::renderer::system
