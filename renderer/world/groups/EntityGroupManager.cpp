#include "world/groups/EntityGroupManager.h"

#include "world/models/ModelEntity.h"
#include "world/models/ModelEntityManager.h"

#include <algorithm>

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
    const Group* found = group == Ungrouped ? nullptr : findGroup(group);
    if (group != Ungrouped && found == nullptr) {
        return false;
    }
    const auto inSomeGroup = [this](const EntityId& id, std::set<EntityId> Group::*members) {
        return std::any_of(m_groups.begin(), m_groups.end(),
                           [&](const auto& entry) { return (entry.second.*members).count(id) != 0; });
    };
    const auto wanted = [&](const EntityId& id, std::set<EntityId> Group::*members) {
        return found != nullptr ? (found->*members).count(id) != 0 : !inSomeGroup(id, members);
    };
    bool added = false;
    if (m_models != nullptr && (found == nullptr || !found->models.empty())) {
        for (const std::shared_ptr<ModelEntity>& entity : m_models->getModelEntities()) {
            if (entity && wanted(entity->getEntityId(), &Group::models)) {
                box.addBox(entity->getBoundingBox().getTransformedAabb());
                added = true;
            }
        }
    }
    if (m_placeholderBoxes) {
        std::vector<EntityId> placeholders;
        if (found != nullptr) {
            placeholders.assign(found->auxInstances.begin(), found->auxInstances.end());
        } else if (m_placeholderIds) {
            for (const EntityId& id : m_placeholderIds()) {
                if (wanted(id, &Group::auxInstances)) {
                    placeholders.push_back(id);
                }
            }
        }
        for (const EntityId& id : placeholders) {
            Aabb placeholder;
            if (m_placeholderBoxes(id, placeholder)) {
                box.addBox(placeholder);
                added = true;
            }
        }
    }
    if (!added) {
        box = Aabb(glm::vec3(0.0f), glm::vec3(0.0f));
    }
    return true;
}

const EntityGroupManager::Group* EntityGroupManager::findGroup(int group) const
{
    const auto it = m_groups.find(group);
    return it == m_groups.end() ? nullptr : &it->second;
}

} // namespace vistrel::renderer::world
