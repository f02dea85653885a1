#include "system/EntityGroupManagerApiLayer.h"

#include "world/groups/EntityGroupManager.h"

namespace vistrel::renderer::system {

void EntityGroupManagerApiLayer::push(const Action& action)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(action);
}

void EntityGroupManagerApiLayer::createGroup(int group)
{
    push({Kind::CreateGroup, group, {}, nullptr});
}

void EntityGroupManagerApiLayer::removeGroup(int group)
{
    push({Kind::RemoveGroup, group, {}, nullptr});
}

void EntityGroupManagerApiLayer::addModelInstanceToGroup(world::EntityId id, int group)
{
    push({Kind::AddModelInstance, group, id, nullptr});
}

void EntityGroupManagerApiLayer::addAuxInstanceToGroup(world::EntityId id, int group)
{
    push({Kind::AddAuxInstance, group, id, nullptr});
}

void EntityGroupManagerApiLayer::removeModelInstanceFromGroup(world::EntityId id, int group)
{
    push({Kind::RemoveModelInstance, group, id, nullptr});
}

void EntityGroupManagerApiLayer::removeAuxInstanceFromGroup(world::EntityId id, int group)
{
    push({Kind::RemoveAuxInstance, group, id, nullptr});
}

void EntityGroupManagerApiLayer::getGroupAabb(int group, EntityGroupBoundingBoxCallback callback)
{
    push({Kind::GetGroupAabb, group, {}, callback});
}

namespace {

vistrel::api::Aabb toApi(const Aabb& box)
{
    vistrel::api::Aabb out;
    for (int i = 0; i < 3; ++i) {
        out.min[i] = box.getMin()[i];
        out.max[i] = box.getMax()[i];
    }
    return out;
}

} // namespace

void EntityGroupManagerApiLayer::update(world::EntityGroupManager& manager)
{
    std::unique_lock lock(m_mutex);
    while (!m_queue.empty()) {
        const Action action = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        switch (action.kind) {
        case Kind::CreateGroup:
            manager.createGroup(action.group);
            break;
        case Kind::RemoveGroup:
            manager.removeGroup(action.group);
            break;
        case Kind::AddModelInstance:
            manager.addModelInstanceToGroup(action.id, action.group);
            break;
        case Kind::AddAuxInstance:
            manager.addAuxInstanceToGroup(action.id, action.group);
            break;
        case Kind::RemoveModelInstance:
            manager.removeModelInstanceFromGroup(action.id, action.group);
            break;
        case Kind::RemoveAuxInstance:
            manager.removeAuxInstanceFromGroup(action.id, action.group);
            break;
        case Kind::GetGroupAabb: {
            Aabb box;
            manager.getGroupAABB(action.group, box);
            if (action.callback != nullptr) {
                action.callback(action.group, toApi(box));
            }
            break;
        }
        }
        lock.lock();
    }
}

} // namespace vistrel::renderer::system
