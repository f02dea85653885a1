/*
 * Forwards the news of placeholder instances joining or leaving one group to that group's
 * transformation, and drops what concerns other groups or comes after the transformation has
 * cleared its pointer with `detach`.
 */
#include "editing/site/GroupTransformationGroupChangeListener.h"

#include "editing/site/GroupTransformation.h"

namespace vistrel::renderer::editing::site {

void GroupTransformationGroupChangeListener::auxInstanceAddedToGroup(const world::EntityId& id, int group)
{
    if (group == m_groupId && m_transformation != nullptr) {
        m_transformation->placeholderInstanceAdded(id);
    }
}

void GroupTransformationGroupChangeListener::auxInstanceRemovedFromGroup(const world::EntityId& id, int group)
{
    if (group == m_groupId && m_transformation != nullptr) {
        m_transformation->placeholderInstanceRemoved(id);
    }
}

} // namespace vistrel::renderer::editing::site
