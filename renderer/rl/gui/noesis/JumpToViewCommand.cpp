#include "rl/gui/noesis/JumpToViewCommand.h"

#include "control/camera/Camera.h"
#include "control/spectator/ISpectator.h"
#include "control/views/ViewCameraParams.h"
#include "control/views/ViewDataManager.h"
#include "foundation/log/Logging.h"
#include "world/time/TimeOfDay.h"
#include "world/views/ViewEntity.h"

#include "cvars/CVarRegistry.h"

#include <exception>
#include <string>

namespace vistrel::renderer::rl::gui::noesis {

const Noesis::TypeClass* JumpToViewCommand::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<JumpToViewCommand>("JumpToViewCommand", Noesis::BaseCommand::StaticGetClassType()).Build();
    return type;
}

JumpToViewCommand::JumpToViewCommand(CVarRegistry& registry, world::ViewDataManager* views,
                                     world::ISpectator& spectator)
    : m_registry(registry)
    , m_views(views)
    , m_spectator(spectator)
{
}

bool JumpToViewCommand::CanExecute(Noesis::BaseComponent*) const
{
    return true;
}

void JumpToViewCommand::Execute(Noesis::BaseComponent* parameter) const
{
    if (parameter == nullptr || m_views == nullptr || !Noesis::Boxing::CanUnbox<std::uint64_t>(parameter)) {
        return;
    }
    const std::uint64_t id = Noesis::Boxing::Unbox<std::uint64_t>(parameter);
    try {
        const world::ViewEntity* view = m_views->getView(world::EntityId(id));
        if (view == nullptr) {
            return;
        }
        ExecuteCore(m_registry, m_spectator, *view, m_jumpType == Fly ? AnimatedTransition : InstantTransition);
    } catch (const std::exception& error) {
        PLOG_WARNING << "JumpToViewCommand: Invalid Id " << std::to_string(id) << ". Exception: " << error.what();
    }
}

void JumpToViewCommand::ExecuteCore(CVarRegistry& registry, world::ISpectator& spectator, const world::ViewEntity& view,
                                    std::uint32_t flags)
{
    const world::CameraRecord& camera = view.getParams().camera;
    spectator.setTargetView(camera.position, camera.orientation, flags);
    spectator.setHome(camera.position, camera.orientation);
    const CameraParams params = world::cameraParamsOf(camera, glm::uvec2(1, 1));
    if ((params.getSetFields() & CameraParams::PROJECTION) != 0
        && params.getProjectionType() == CameraParams::ORTHOGRAPHIC) {
        world::Camera ortho(1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(1, 1), glm::vec2(0.05f, 2000.0f));
        ortho.setupViewMatrix(camera.position, camera.orientation);
        spectator.placeOutsideGeometricBB(camera.position, ortho.getViewMatrix());
    }
    world::SetAsCurrent(world::timeDataOf(view.getParams().time), registry);
}

} // namespace vistrel::renderer::rl::gui::noesis
