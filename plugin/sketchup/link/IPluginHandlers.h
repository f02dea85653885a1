#pragma once

// The plug-in's handlers of requests from the application, one interface per link interface.
// Their operations are added by the subsystems that handle them; the window-management one is
// the plug-in object's own.

#include "Include/Shared/Assets/Placement/AssetPlacementEventArgs.h"
#include "Include/Shared/ViewManagement/Camera.h"
#include "Include/Shared/ViewManagement/CameraPose.h"
#include "Include/Shared/ViewManagement/SunPosition.h"
#include "Include/Shared/ViewManagement/View.h"
#include "Include/Shared/ViewManagement/VisualPreset.h"

#include <string>

namespace Vistrel {

class IWindowManagementPLUGIN {
public:
    virtual void onCloseMainView() = 0;

protected:
    ~IWindowManagementPLUGIN() = default;
};

} // namespace Vistrel

namespace Vistrel::ViewManagement {
// The views panel's requests: views and visual presets made, changed, chosen or deleted there.
class IViewManagementPLUGIN {
public:
    virtual void addPreset(const VisualPreset& preset) = 0;
    virtual void addView(const View& view) = 0;
    virtual void modifyView(const View& view) = 0;
    virtual void selectView(const std::string& id) = 0;
    virtual void selectDocument(const std::string& id) = 0;
    virtual void syncCameraPose(const CameraPose& pose) = 0;
    virtual void syncCameraProjection(const Camera& camera) = 0;
    virtual void syncSunPosition(const SunPosition& position) = 0;
    virtual void syncPreset(const std::string& id) = 0;
    virtual void modifyPreset(const VisualPreset& preset) = 0;
    virtual void deletePreset(const std::string& id) = 0;

protected:
    ~IViewManagementPLUGIN() = default;
};
} // namespace Vistrel::ViewManagement

namespace Vistrel::CustomObjects {
class ICustomObjectsPLUGIN {
protected:
    ~ICustomObjectsPLUGIN() = default;
};
} // namespace Vistrel::CustomObjects

namespace Vistrel::Assets {
// The asset library's request to place an asset in the host model.
class IAssetsPLUGIN {
public:
    virtual void BeginAssetPlacement(const Placement::AssetPlacementEventArgs& args) = 0;

protected:
    ~IAssetsPLUGIN() = default;
};
} // namespace Vistrel::Assets

namespace Vistrel::Materials {
class IMaterialsPLUGIN {
protected:
    ~IMaterialsPLUGIN() = default;
};
} // namespace Vistrel::Materials
