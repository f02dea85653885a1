/*
 * Keeps one set of model ids and one of aux instance ids per group number, and answers membership
 * and box queries from that map. The public add and remove calls name a set and a listener
 * callback as member pointers; addMember or removeMember changes the map first and tells the
 * listeners afterwards. Boxes are not stored: getGroupAABB gathers them anew on each call.
 */
#include "world/groups/EntityGroupManager.h"

#include "world/models/ModelEntity.h"
#include "world/models/ModelEntityManager.h"

#include <algorithm>

namespace vistrel::renderer::world {

// The parameter hides the method's own name, so the call in the loop runs the functor and does not
// recurse. A listener removed during a round is still told in that round, and the copied pointers
// keep it alive until then.
template <typename Notify>
void EntityGroupManager::notify(Notify&& notify) const
{
    // A copy: a listener may add or take away listeners.
    const std::vector<std::shared_ptr<GroupChangeListener>> listeners = m_listeners;
    for (const std::shared_ptr<GroupChangeListener>& listener : listeners) {
        notify(*listener);
    }
}

void EntityGroupManager::addGroupChangeListener(std::shared_ptr<GroupChangeListener> listener)
{
    // Null is dropped here because notify dereferences each entry unchecked.
    if (listener) {
        m_listeners.push_back(std::move(listener));
    }
}

void EntityGroupManager::removeGroupChangeListener(const std::shared_ptr<GroupChangeListener>& listener)
{
    std::erase(m_listeners, listener);
}

bool EntityGroupManager::createGroup(int group)
{
    if (!m_groups.try_emplace(group).second) {
        return false;
    }
    notify([group](GroupChangeListener& listener) { listener.groupCreated(group); });
    return true;
}

bool EntityGroupManager::removeGroup(int group)
{
    if (m_groups.erase(group) == 0) {
        return false;
    }
    notify([group](GroupChangeListener& listener) { listener.groupRemoved(group); });
    return true;
}

bool EntityGroupManager::addMember(std::set<EntityId> Group::*members, const EntityId& id, int group,
                                   void (GroupChangeListener::*added)(const EntityId&, int))
{
    const auto it = m_groups.find(group);
    if (it == m_groups.end()) {
        return false;
    }
    // Adding the same id to group 3 twice gives true, then false. The result is taken before the
    // listeners run, since one of them may remove the group and leave `it` dangling.
    const bool inserted = (it->second.*members).insert(id).second;
    notify([&](GroupChangeListener& listener) { (listener.*added)(id, group); });
    return inserted;
}

bool EntityGroupManager::removeMember(std::set<EntityId> Group::*members, const EntityId& id, int group,
                                      void (GroupChangeListener::*removed)(const EntityId&, int))
{
    const auto it = m_groups.find(group);
    if (it == m_groups.end() || (it->second.*members).erase(id) == 0) {
        return false;
    }
    notify([&](GroupChangeListener& listener) { (listener.*removed)(id, group); });
    return true;
}

bool EntityGroupManager::addModelInstanceToGroup(EntityId id, int group)
{
    return addMember(&Group::models, id, group, &GroupChangeListener::modelInstanceAddedToGroup);
}

bool EntityGroupManager::addAuxInstanceToGroup(EntityId id, int group)
{
    return addMember(&Group::auxInstances, id, group, &GroupChangeListener::auxInstanceAddedToGroup);
}

// `id` is a copy, so a caller may pass an element of the group's own set: the erase destroys that
// element, yet the listeners still get a valid id.
bool EntityGroupManager::removeModelInstanceFromGroup(EntityId id, int group)
{
    return removeMember(&Group::models, id, group, &GroupChangeListener::modelInstanceRemovedFromGroup);
}

bool EntityGroupManager::removeAuxInstanceFromGroup(EntityId id, int group)
{
    return removeMember(&Group::auxInstances, id, group, &GroupChangeListener::auxInstanceRemovedFromGroup);
}

bool EntityGroupManager::isModelInstanceInGroup(const EntityId& id, int group) const
{
    return getGroupModelEntities(group).contains(id);
}

bool EntityGroupManager::isAuxInstanceInGroup(const EntityId& id, int group) const
{
    return getGroupPlaceholderEntities(group).contains(id);
}

// The reference leads into the map, whose nodes stay put when other groups come or go, so it holds
// until this group is removed. Later changes to the members show through it.
const std::set<EntityId>& EntityGroupManager::getGroupModelEntities(int group) const
{
    static const std::set<EntityId> none;
    const Group* found = findGroup(group);
    return found != nullptr ? found->models : none;
}

const std::set<EntityId>& EntityGroupManager::getGroupPlaceholderEntities(int group) const
{
    static const std::set<EntityId> none;
    const Group* found = findGroup(group);
    return found != nullptr ? found->auxInstances : none;
}

bool EntityGroupManager::getGroupAABB(int group, Aabb& box) const
{
    const Group* found = group == Ungrouped ? nullptr : findGroup(group);
    // Past this check a null `found` means just one thing: the ungrouped instances are wanted.
    if (group != Ungrouped && found == nullptr) {
        return false;
    }
    const auto wanted = [&](const EntityId& id, std::set<EntityId> Group::*members) {
        return found != nullptr ? (found->*members).count(id) != 0 : !detail::isEntityInGroup(id, m_groups, members);
    };
    bool added = false;
    // A group without models skips the walk over the model entities. The walk goes over entities,
    // not ids, so a member id with no entity adds nothing.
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
        // A group's own set already lists its placeholders. Ungrouped ones have to be sifted from
        // the id source, and without that source they add nothing.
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

// Stops at the first group that holds the id; an ungrouped id costs a lookup in every group.
bool detail::isEntityInGroup(const EntityId& id, const std::map<int, EntityGroupManager::Group>& groups,
                             std::set<EntityId> EntityGroupManager::Group::*members)
{
    return std::any_of(groups.begin(), groups.end(),
                       [&](const auto& entry) { return (entry.second.*members).count(id) != 0; });
}

} // namespace vistrel::renderer::world
