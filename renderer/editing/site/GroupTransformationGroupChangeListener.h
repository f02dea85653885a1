#pragma once

// What a group's transformation hears of its group: a placeholder instance joining or leaving
// the group is taken in or let go at once (`placeholderInstanceAdded` / `Removed`); other groups
// and the group's model instances are none of its business. It points back to its
// transformation, which clears the pointer before it goes. Render thread only, as the group
// manager's changes are.

#include "world/groups/EntityGroupManager.h"

namespace vistrel::renderer::editing::site {

class GroupTransformation;

class GroupTransformationGroupChangeListener : public world::EntityGroupManager::GroupChangeListener {
public:
    GroupTransformationGroupChangeListener(GroupTransformation* transformation, int groupId) noexcept
        : m_transformation(transformation)
        , m_groupId(groupId)
    {
    }

    void auxInstanceAddedToGroup(const world::EntityId& id, int group) override;
    void auxInstanceRemovedFromGroup(const world::EntityId& id, int group) override;
    // Its transformation is going: it hears of nothing more.
    void detach() noexcept { m_transformation = nullptr; }

private:
    GroupTransformation* m_transformation;
    int m_groupId;
};

} // namespace vistrel::renderer::editing::site
