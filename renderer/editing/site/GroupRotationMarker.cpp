/*
 * Shows one renderable at a fixed position for as long as the marker lives, and rescales it to the
 * camera on update. The constructor adds it to the manager and the destructor removes it from
 * there, so the manager must outlive the marker. Until the first update the model is drawn
 * unscaled.
 */
#include "editing/site/GroupRotationMarker.h"

#include "editing/placeholder/GizmoModelFiles.h"
#include "editing/placeholder/HandleMaterials.h"

#include "rl/auxrenderables/AuxMaterial.h"
#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "foundation/math/XForm.h"

namespace vistrel::renderer::editing::site {

namespace {

// A handle's orange, hidden by the scene.
rl::auxrenderables::AuxMaterial markerMaterial()
{
    namespace handles = placeholder::detail;
    rl::auxrenderables::AuxMaterial material = handles::handleMaterial(
        Color(handles::HANDLE_ORANGE[0], handles::HANDLE_ORANGE[1], handles::HANDLE_ORANGE[2], 1.0f), 1);
    material.shaderParameter = 1000.0f;
    material.depthTest = true;
    return material;
}

} // namespace

GroupRotationMarker::GroupRotationMarker(const glm::vec3& position, rl::auxrenderables::AuxRenderablesManager& manager)
    : m_manager(manager)
    , m_renderable(rl::auxrenderables::AuxRenderablesManager::Instantiate<rl::auxrenderables::AuxRenderable>(
          std::shared_ptr<rl::auxrenderables::AuxRenderableData>(
              manager.create(placeholder::gizmomodels::GroupRotation))))
{
    m_renderable->setMaterialForIndexgroup(markerMaterial(), 0);
    // The transform is where the position is kept; update reads it back from here.
    m_renderable->setXForm(XForm(glm::mat3(1.0f), position));
    m_renderable->setVisible(true);
    m_manager.add(m_renderable);
}

GroupRotationMarker::~GroupRotationMarker()
{
    m_manager.removeRenderableInstance(m_renderable, true);
}

void GroupRotationMarker::update(const world::Camera& camera)
{
    const glm::vec3 position = m_renderable->getXForm().getTranslation();
    // The scale matrix takes the place of the rotation and is built anew from the camera, not
    // multiplied onto the previous one, so scales do not add up over frames and the translation
    // stays as constructed.
    const XForm placed(camera.getConstantScreenSizeMatrix(position, ScreenSize), position);
    // Only a change is uploaded (and wakes a resting view).
    if (placed != m_renderable->getXForm()) {
        m_renderable->setXForm(placed);
    }
}

} // namespace vistrel::renderer::editing::site
