/*
 * Builds the three rings of the rotation gizmo and maps between them and the slots of the base
 * gizmo. The rings are added in the order X, Y, Z, so a ring's slot is its enum value less one,
 * and clicks, hiding and lookup all rest on that. The base keeps the angle display, which is given
 * a ring's plane and hue when its drag starts.
 */
#include "editing/placeholder/RotationGizmo.h"

#include "editing/placeholder/GizmoModelFiles.h"
#include "editing/placeholder/RotationRenderable.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

namespace vistrel::renderer::editing::placeholder {

glm::vec3 RotationGizmo::axisOf(Handle handle) noexcept
{
    // X, Y and Z become the indices 0, 1 and 2; none becomes -1, for which the result is the zero
    // vector.
    return unitAxis(int(handle) - int(Handle::AxisX));
}

Color RotationGizmo::pieColourOf(Handle handle) noexcept
{
    switch (handle) {
    case Handle::AxisX:
        return Color(1.0f, 0.0f, 0.0f, 0.5f);
    case Handle::AxisY:
        return Color(0.0f, 1.0f, 0.0f, 0.5f);
    case Handle::AxisZ:
        return Color(0.0f, 0.0f, 1.0f, 0.5f);
    case Handle::None:
        break;
    }
    return Color(0.0f, 0.0f, 0.0f, 0.5f);
}

RotationGizmo::RotationGizmo(rl::auxrenderables::AuxRenderablesManager& manager)
    : HandleGizmo(manager)
{
    const auto ring = [this](const char* model, Handle handle, const Color& colour, const glm::vec3& nudge) {
        return rl::auxrenderables::AuxRenderablesManager::Instantiate<RotationRenderable>(loadModel(model), colour,
                                                                                          axisOf(handle), nudge);
    };
    xAxisHandle = ring(gizmomodels::RotateX, Handle::AxisX, Color(0.9f, 0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    yAxisHandle = ring(gizmomodels::RotateY, Handle::AxisY, Color(0.0f, 0.9f, 0.0f, 1.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    zAxisHandle = ring(gizmomodels::RotateZ, Handle::AxisZ, Color(0.0f, 0.0f, 0.9f, 1.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    // This order must match the enum's, or a click on one ring would be taken for another.
    for (const auto& handle : {xAxisHandle, yAxisHandle, zAxisHandle}) {
        addHandle(handle);
    }
    enableAngleDisplay("RotationGizmo");
}

RotationGizmo::Handle RotationGizmo::getClickedHandle() const
{
    const int slot = clickedSlot();
    // A negative slot means no handle is clicked; slot 0 is AxisX = 1.
    return slot < 0 ? Handle::None : Handle(slot + 1);
}

void RotationGizmo::hideHandle(Handle handle) const
{
    if (handle >= Handle::AxisX && handle <= Handle::AxisZ) {
        hideSlot(size_t(handle) - 1);
    }
}

const std::shared_ptr<GizmoHandle>& RotationGizmo::getHandle(Handle handle) const
{
    // Needs a real ring: there is no check here, and none would wrap around to a huge index.
    return handleAt(size_t(handle) - 1);
}

void RotationGizmo::setGizmoXForm(const XForm& xform)
{
    HandleGizmo::setGizmoXForm(xform);
    const glm::mat3 rotation = xform.getRotationMat();
    for (size_t slot = 0; slot < handleCount(); ++slot) {
        handleAt(slot)->setOrientation(rotation);
    }
}

void RotationGizmo::setOnDragStartState(Handle ring)
{
    if (ring == Handle::None) {
        return;
    }
    // The display's Y turned onto the ring's axis (X about Z, Z about X), keeping the sense of
    // the turn.
    glm::mat3 across(1.0f);
    // Turning by -90 degrees about Z takes +Y to +X, and by +90 about X takes +Y to +Z. The Y ring
    // needs no turn and keeps the identity.
    if (ring == Handle::AxisX) {
        across = glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    } else if (ring == Handle::AxisZ) {
        across = glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    }
    // The turn onto the ring's axis applies first, in the gizmo's own frame, and the gizmo's
    // rotation after it; swapped, the pie would leave the ring's plane once the placeholder is
    // rotated.
    showAngleDisplay(getGizmoXForm().getRotationMat() * across, pieColourOf(ring));
}

void RotationGizmo::addCurrentRotatedAngle(float radians, Handle ring)
{
    addCurrentRotatedAngle(radians, pieColourOf(ring));
}

} // namespace vistrel::renderer::editing::placeholder
