/*
 * Turns a placeholder about its own axes while a ring of the gizmo is dragged. A drag start zeroes
 * the three angles; each drag signal then adds its turn to the clicked ring's angle, and the whole
 * transform is rebuilt from the start transform and the snapped sums. Rounding therefore does not
 * build up from one signal to the next.
 */
#include "editing/placeholder/PlaceholderRotationCursor.h"

#include "editing/placeholder/PlaceholderTranslationCursor.h"
#include "editing/placeholder/RotationGizmo.h"

#include "rl/auxrenderables/AuxRenderable.h"

#include "cvars/CVarRegistry.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace vistrel::renderer::editing::placeholder {

// The base class receives a gizmo created here as a RotationGizmo, which is why the static cast
// back to that type holds.
PlaceholderRotationCursor::PlaceholderRotationCursor(
    const world::EntityId& id, const std::shared_ptr<rl::auxrenderables::AuxRenderable>& placeholder,
    const vistrel::control::CameraControl& /*cameraControl*/, TransformedFunction transformed, StatusFunction status,
    rl::auxrenderables::AuxRenderablesManager& manager, const CVarRegistry& registry)
    : PlaceholderEditingCursor(placeholder, id, std::make_shared<RotationGizmo>(manager), std::move(status))
    , m_gizmo(std::static_pointer_cast<RotationGizmo>(gizmo))
    , m_transformed(std::move(transformed))
    , m_registry(registry)
{
    m_gizmo->onDragStart.create_connection(
        [this] {
            rotationX = 0.0f;
            rotationY = 0.0f;
            rotationZ = 0.0f;
            holdPointer(input::MouseLockUser::Placeholder, input::OsCursor::Move);
            m_gizmo->setOnDragStartState(m_gizmo->getClickedHandle());
        },
        obtainSlot());
    m_gizmo->onDrag.create_connection([this](const glm::vec2& turn, const glm::vec2&) { dragged(turn); }, obtainSlot());
}

PlaceholderRotationCursor::~PlaceholderRotationCursor()
{
    // The slots capture this, so they are cleared before the angles and the callback they use are
    // destroyed.
    clearSlots();
}

void PlaceholderRotationCursor::displayGizmo() const
{
    m_gizmo->show();
}

void PlaceholderRotationCursor::hideGizmo() const
{
    m_gizmo->cancelDragging();
}

void PlaceholderRotationCursor::dragged(const glm::vec2& turn)
{
    const RotationGizmo::Handle ring = m_gizmo->getClickedHandle();
    if (ring == RotationGizmo::Handle::None) {
        return;
    }
    // The gizmo is given the raw turn, whereas the placeholder below gets the snapped total.
    m_gizmo->addCurrentRotatedAngle(turn.x, ring);
    switch (ring) {
    case RotationGizmo::Handle::AxisX:
        rotationX += turn.x;
        break;
    case RotationGizmo::Handle::AxisY:
        rotationY += turn.x;
        break;
    default:
        rotationZ += turn.x;
        break;
    }
    // Snapping applies to the sum, not to each turn: three turns of 0.1 are snapped as 0.3, so
    // slow drags can still reach the next step.
    const int step = m_registry.sel_assetRotationSnapping.value;
    const auto about = [step](float radians, const glm::vec3& axis) {
        return glm::mat3(glm::rotate(glm::mat4(1.0f), PlaceholderTranslationCursor::snappedAngle(radians, step), axis));
    };
    // With column vectors the Z turn acts first, then X, then Y, whatever order the rings were
    // dragged in.
    const glm::mat3 own = about(rotationY, glm::vec3(0.0f, 1.0f, 0.0f)) * about(rotationX, glm::vec3(1.0f, 0.0f, 0.0f))
                          * about(rotationZ, glm::vec3(0.0f, 0.0f, 1.0f));
    // Turned in its own frame between its rotation and its scale: R own S, for the start's R S.
    const glm::mat3 rotation = startXForm.getRotationMat();
    XForm x = startXForm;
    x.setMatrix(rotation * own * glm::inverse(rotation) * startXForm.getMatrix());
    placeholder->setXForm(x);
    // The renderable has already moved by now; only the report is skipped when none is due or no
    // callback is set.
    if (m_transformed && transformedReportDue()) {
        m_transformed(entityId.getShortId(), entityId.getInstanceId(), x.getMat4());
    }
}

} // namespace vistrel::renderer::editing::placeholder
