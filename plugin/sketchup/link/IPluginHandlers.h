#pragma once

// The plug-in's handlers of requests from the application, one interface per link interface.
// Their operations are added by the subsystems that handle them; the window-management one is
// the plug-in object's own.

#include "Include/Shared/Assets/Placement/AssetPlacementEventArgs.h"
#include "Include/Shared/CustomObjects/CustomObject.h"
#include "Include/Shared/Materials/ImportData.h"
#include "Include/Shared/Materials/Listing/MaterialEntry.h"
#include "Include/Shared/Materials/Listing/MaterialEntryId.h"
#include "Include/Shared/Materials/MaterialData.h"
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
// The objects panel's requests: lights and other objects of the renderer made and edited there.
class ICustomObjectsPLUGIN {
public:
    virtual void create(const CustomObject::Type& type) = 0;
    virtual void update(const CustomObject& object) = 0;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    virtual void move() = 0;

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
// The material editor's requests: the host's materials listed, chosen, edited, imported, exported.
class IMaterialsPLUGIN {
public:
    virtual void UpdateSelection(const Listing::MaterialEntryId& id) = 0;
    virtual void SaveSelected() = 0;
    virtual void GetEntriesAsync() = 0;
    virtual void ModifySelected(const MaterialData& data) = 0;
    virtual void UpdateEntry(const Listing::MaterialEntry& entry) = 0;
    virtual void ImportMaterialAsync(const ImportData& data) = 0;
    virtual void ExportMaterialAsync(const std::string& path) = 0;
    virtual void SetImportedTexturesPath(const std::string& path) = 0;

protected:
    ~IMaterialsPLUGIN() = default;
};
} // namespace Vistrel::Materials
