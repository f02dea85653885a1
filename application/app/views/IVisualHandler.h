#pragma once

#include "Include/Shared/ViewManagement/Camera.h"
#include "Include/Shared/ViewManagement/CameraPose.h"
#include "Include/Shared/ViewManagement/SunPosition.h"

namespace Vistrel::ViewModel {

// The projection shown on the main window's toolbar; numbered as Camera::Type.
enum class ProjectionState : int { Perspective = 0, TwoPoint = 1, Orthographic = 2 };

// How the views model reads and moves the renderer's camera, projection and sun.
class IVisualHandler {
public:
    virtual ::Vistrel::ViewManagement::CameraPose getCameraPose() = 0;
    virtual void setCameraPose(::Vistrel::ViewManagement::CameraPose const& pose, bool withTransition) = 0;
    virtual ::Vistrel::ViewManagement::Camera getCameraProjection() = 0;
    virtual void setCameraProjection(::Vistrel::ViewManagement::Camera const& camera) = 0;
    virtual ::Vistrel::ViewManagement::SunPosition getSunPosition() = 0;
    virtual void setSunPosition(::Vistrel::ViewManagement::SunPosition const& sun) = 0;
    virtual void projection(ProjectionState state) = 0;
    virtual void clear() = 0;
    virtual ~IVisualHandler() = default;
};

} // namespace Vistrel::ViewModel
