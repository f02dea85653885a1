#include "editing/placeholder/PlaceholderRotationCursor.h"

#include "editing/placeholder/PlaceholderTranslationCursor.h"
#include "editing/placeholder/RotationGizmo.h"

#include "rl/auxrenderables/AuxRenderable.h"

#include "cvars/CVarRegistry.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace vistrel::renderer::editing::placeholder {

PlaceholderRotationCursor::PlaceholderRotationCursor(
    const world::EntityId& id, const std::shared_ptr<rl::auxrenderables::AuxRenderable>& placeholder,
    const vistrel::control::CameraControl& cameraControl, TransformedFunction transformed, StatusFunction status,
    rl::auxrenderables::AuxRenderablesManager& manager, const CVarRegistry& registry)
    : PlaceholderEditingCursor(placeholder, id, std::make_shared<RotationGizmo>(manager), std::move(status))
    , m_gizmo(std::static_pointer_cast<RotationGizmo>(gizmo))
    , m_cameraControl(cameraControl)
    , m_transformed(std::move(transformed))
    , m_registry(registry)
{
    m_gizmo->onDragStart.create_connection(
        [this] {
            m_rotation = 0.0f;
            m_lastAngle.reset();
            const RotationGizmo::Handle ring = m_gizmo->getClickedHandle();
            m_gizmo->setOnDragStartState(ring);
            // The sweep counts from the pressed point on the ring, so that the first move turns
            // too (moves that arrive together come as one).
            if (ring != RotationGizmo::Handle::None) {
                const glm::vec3 axis = glm::normalize(startXForm.getRotationMat() * RotationGizmo::axisOf(ring));
                const glm::vec3 hit = m_gizmo->getGizmoXForm().getTranslation() - m_gizmo->getDragOffset();
                m_lastAngle = angleOfPointAbout(hit, startXForm.getTranslation(), axis);
            }
        },
        obtainSlot());
    m_gizmo->onDrag.create_connection([this](const glm::vec2&, const glm::vec2& pointer) { dragged(pointer); },
                                      obtainSlot());
}

PlaceholderRotationCursor::~PlaceholderRotationCursor()
{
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

void PlaceholderRotationCursor::dragged(const glm::vec2& pointer)
{
    const RotationGizmo::Handle ring = m_gizmo->getClickedHandle();
    if (ring == RotationGizmo::Handle::None) {
        return;
    }
    const glm::vec3 local = RotationGizmo::axisOf(ring);
    const glm::vec3 axis = glm::normalize(startXForm.getRotationMat() * local);
    const std::optional<float> angle = pointerAngleAbout(m_cameraControl, pointer, startXForm.getTranslation(), axis);
    if (!angle) {
        return;
    }
    if (m_lastAngle) {
        const float step = std::remainder(*angle - *m_lastAngle, glm::radians(360.0f));
        m_rotation += step;
        m_gizmo->addCurrentRotatedAngle(step, ring);
    }
    m_lastAngle = angle;
    const float turn =
        PlaceholderTranslationCursor::snappedAngle(m_rotation, m_registry.sel_assetRotationSnapping.value);
    XForm x = startXForm;
    x.setMatrix(glm::mat3(glm::rotate(glm::mat4(1.0f), turn, axis)) * startXForm.getMatrix());
    placeholder->setXForm(x);
    if (m_transformed && transformedReportDue()) {
        m_transformed(entityId.getShortId(), entityId.getInstanceId(), x.getMat4());
    }
}

} // namespace vistrel::renderer::editing::placeholder
