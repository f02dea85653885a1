#include "world/groups/EntityGroupManager.h"

#include "world/models/ModelEntity.h"
#include "world/models/ModelEntityManager.h"

namespace vistrel::renderer::world {

bool EntityGroupManager::createGroup(int group)
{
    return m_groups.try_emplace(group).second;
}

bool EntityGroupManager::removeGroup(int group)
{
    return m_groups.erase(group) != 0;
}

bool EntityGroupManager::addModelInstanceToGroup(EntityId id, int group)
{
    const auto it = m_groups.find(group);
    return it != m_groups.end() && it->second.models.insert(id).second;
}

bool EntityGroupManager::addAuxInstanceToGroup(EntityId id, int group)
{
    const auto it = m_groups.find(group);
    return it != m_groups.end() && it->second.auxInstances.insert(id).second;
}

bool EntityGroupManager::removeModelInstanceFromGroup(EntityId id, int group)
{
    const auto it = m_groups.find(group);
    return it != m_groups.end() && it->second.models.erase(id) != 0;
}

bool EntityGroupManager::removeAuxInstanceFromGroup(EntityId id, int group)
{
    const auto it = m_groups.find(group);
    return it != m_groups.end() && it->second.auxInstances.erase(id) != 0;
}

bool EntityGroupManager::getGroupAABB(int group, Aabb& box) const
{
    const Group* found = findGroup(group);
    if (found == nullptr) {
        return false;
    }
    if (m_models != nullptr && !found->models.empty()) {
        for (const std::shared_ptr<ModelEntity>& entity : m_models->getModelEntities()) {
            if (entity && found->models.count(entity->getEntityId()) != 0) {
                box.addBox(entity->getBoundingBox().getTransformedAabb());
            }
        }
    }
    if (m_placeholderBoxes) {
        for (const EntityId& id : found->auxInstances) {
            Aabb placeholder;
            if (m_placeholderBoxes(id, placeholder)) {
                box.addBox(placeholder);
            }
        }
    }
    return true;
}

const EntityGroupManager::Group* EntityGroupManager::findGroup(int group) const
{
    const auto it = m_groups.find(group);
    return it == m_groups.end() ? nullptr : &it->second;
}

} // namespace vistrel::renderer::world
