#pragma once

#include <string>

#include "Include/Shared/ViewManagement/Camera.h"
#include "Include/Shared/ViewManagement/CameraPose.h"
#include "Include/Shared/ViewManagement/SunPosition.h"
#include "Include/Shared/ViewManagement/View.h"
#include "Include/Shared/ViewManagement/VisualPreset.h"

namespace Vistrel::ViewManagement {

// What both ends tell each other about views, presets, the camera and the sun. Guids are texts.
class IViewManagement {
public:
    virtual void addPreset(VisualPreset const& preset) = 0;
    virtual void addView(View const& view) = 0;
    virtual void modifyView(View const& view) = 0;
    virtual void selectView(std::string const& id) = 0;
    virtual void selectDocument(std::string const& id) = 0;
    virtual void syncCameraPose(CameraPose const& pose) = 0;
    virtual void syncCameraProjection(Camera const& camera) = 0;
    virtual void syncSunPosition(SunPosition const& sun) = 0;
    virtual void syncPreset(std::string const& id) = 0;

protected:
    ~IViewManagement() = default;
};

} // namespace Vistrel::ViewManagement
