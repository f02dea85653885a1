#pragma once

// Entity groups: model instances and placeholder instances collected under a group number
// chosen by the application, so that they can be bounded (and later moved and tested for
// intersections) together. Render thread only. A group's box is the union of its model
// instances' world boxes as the model entity manager holds them and of its placeholder
// instances' boxes as the placeholder source gives them (empty without either). Listeners hear
// of every change.

#include "foundation/math/Aabb.h"
#include "world/entities/EntityId.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vistrel::renderer::world {

class ModelEntityManager;

class EntityGroupManager {
public:
    struct Group {
        std::set<EntityId> models;
        std::set<EntityId> auxInstances;
    };

    // A placeholder instance's world box; false when it has none (not drawn).
    using PlaceholderBoxSource = std::function<bool(const EntityId&, Aabb&)>;
    // Every placeholder instance of the world.
    using PlaceholderIdSource = std::function<std::vector<EntityId>()>;
    // The group number that stands for everything in no group (a group of that number is never
    // bounded).
    static constexpr int Ungrouped = -1;

    void initialize(ModelEntityManager* models) { m_models = models; }
    void setPlaceholderBoxSource(PlaceholderBoxSource source) { m_placeholderBoxes = std::move(source); }
    void setPlaceholderIdSource(PlaceholderIdSource source) { m_placeholderIds = std::move(source); }

    // False when the group exists already (it is kept).
    bool createGroup(int group);
    bool removeGroup(int group);
    // False when the group does not exist or the instance is (not) in it already.
    bool addModelInstanceToGroup(EntityId id, int group);
    bool addAuxInstanceToGroup(EntityId id, int group);
    bool removeModelInstanceFromGroup(EntityId id, int group);
    bool removeAuxInstanceFromGroup(EntityId id, int group);
    // Grows `box` by the boxes of the group's model and placeholder instances (for `Ungrouped`,
    // of those in no group); false for an unknown group (`box` left as it was). When nothing
    // adds a box, `box` becomes the zero box at the origin.
    bool getGroupAABB(int group, Aabb& box) const;

    // The group, or null.
    const Group* findGroup(int group) const;
    // False for an unknown group.
    bool isModelInstanceInGroup(const EntityId& id, int group) const;
    bool isAuxInstanceInGroup(const EntityId& id, int group) const;
    // The group's members; for an unknown group, an empty set (the same one every time).
    const std::set<EntityId>& getGroupModelEntities(int group) const;
    const std::set<EntityId>& getGroupPlaceholderEntities(int group) const;

    // Told of every change after it is made, in the order added, on the thread that made it.
    class GroupChangeListener {
    public:
        virtual ~GroupChangeListener() = default;
        virtual void groupCreated(int /*group*/) {}
        // Its members go with it unannounced.
        virtual void groupRemoved(int /*group*/) {}
        // Also told when the instance was a member already.
        virtual void modelInstanceAddedToGroup(const EntityId& /*id*/, int /*group*/) {}
        virtual void modelInstanceRemovedFromGroup(const EntityId& /*id*/, int /*group*/) {}
        virtual void auxInstanceAddedToGroup(const EntityId& /*id*/, int /*group*/) {}
        virtual void auxInstanceRemovedFromGroup(const EntityId& /*id*/, int /*group*/) {}
    };
    // Added twice, told twice. A listener takes itself away before it goes.
    void addGroupChangeListener(std::shared_ptr<GroupChangeListener> listener);
    // Every entry of that listener; nothing for one not added.
    void removeGroupChangeListener(const std::shared_ptr<GroupChangeListener>& listener);

private:
    template <typename Notify>
    void notify(Notify&& notify) const;
    bool addMember(std::set<EntityId> Group::*members, const EntityId& id, int group,
                   void (GroupChangeListener::*added)(const EntityId&, int));
    bool removeMember(std::set<EntityId> Group::*members, const EntityId& id, int group,
                      void (GroupChangeListener::*removed)(const EntityId&, int));

    std::vector<std::shared_ptr<GroupChangeListener>> m_listeners;
    std::map<int, Group> m_groups;
    ModelEntityManager* m_models = nullptr;
    PlaceholderBoxSource m_placeholderBoxes;
    PlaceholderIdSource m_placeholderIds;
};

namespace detail {
// Whether any of `groups` holds `id` among the members that `members` names (the model
// instances or the placeholder instances).
bool isEntityInGroup(const EntityId& id, const std::map<int, EntityGroupManager::Group>& groups,
                     std::set<EntityId> EntityGroupManager::Group::*members);
} // namespace detail

} // namespace vistrel::renderer::world
