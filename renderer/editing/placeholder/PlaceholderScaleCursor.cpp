/*
 * Turns the scale gizmo's drag steps into a uniform resize of the placeholder. A drag start zeroes
 * the running sum, each step adds to it, and the new transform is built from startXForm and that
 * sum rather than from the placeholder's current transform, so steps do not compound and a refused
 * step leaves nothing to undo.
 */
#include "editing/placeholder/PlaceholderScaleCursor.h"

#include "editing/placeholder/ScaleGizmo.h"

#include "rl/auxrenderables/AuxRenderable.h"

#include <glm/common.hpp>

#include <cmath>

namespace vistrel::renderer::editing::placeholder {

PlaceholderScaleCursor::PlaceholderScaleCursor(const world::EntityId& id,
                                               const std::shared_ptr<rl::auxrenderables::AuxRenderable>& placeholder,
                                               float minimalScale, TransformedFunction transformed,
                                               StatusFunction status,
                                               rl::auxrenderables::AuxRenderablesManager& manager)
    : PlaceholderEditingCursor(placeholder, id, std::make_shared<ScaleGizmo>(manager), std::move(status))
    , m_gizmo(std::static_pointer_cast<ScaleGizmo>(gizmo))
    , m_minimalScale(minimalScale)
    , m_transformed(std::move(transformed))
{
    m_gizmo->onDragStart.create_connection(
        [this] {
            m_accumulatedScale = 0.0f;
            // The pointer shows the hand while it resizes.
            holdPointer(input::MouseLockUser::Placeholder, input::OsCursor::Hand);
        },
        obtainSlot());
    m_gizmo->onDrag.create_connection([this](const glm::vec2& delta, const glm::vec2&) { dragged(delta); },
                                      obtainSlot());
}

PlaceholderScaleCursor::~PlaceholderScaleCursor()
{
    // The slots capture this, so they are cut while the members they use still exist.
    clearSlots();
}

void PlaceholderScaleCursor::displayGizmo() const
{
    m_gizmo->show();
}

void PlaceholderScaleCursor::hideGizmo() const
{
    m_gizmo->cancelDragging();
}

void PlaceholderScaleCursor::dragged(const glm::vec2& delta)
{
    m_accumulatedScale += 0.01f * delta.y;
    // A sum of 50 units gives 0.01 * 50 + 1 = 1.5 times the starting size, a sum of -50 gives half
    // of it.
    const float factor = m_accumulatedScale + 1.0f;
    XForm x = startXForm;
    const glm::vec3 scale = x.getScale() * factor;
    const float smallest = std::min({scale.x, scale.y, scale.z});
    // Written as a negated >= so that a NaN factor is refused too; the placeholder then keeps the
    // last accepted size.
    if (!(smallest >= m_minimalScale)) {
        return;
    }
    x.setMatrix(x.getMatrix() * factor);
    placeholder->setXForm(x);
    if (m_transformed && transformedReportDue()) {
        m_transformed(entityId.getShortId(), entityId.getInstanceId(), x.getMat4());
    }
}

} // namespace vistrel::renderer::editing::placeholder
