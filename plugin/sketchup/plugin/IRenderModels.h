#pragma once

// The set of open host models and the one the application renders, as the plug-in object and
// its commands use it. The change-tracking subsystem supplies the full implementation through
// VistrelSketchupPlugin::SetRenderModelsFactory; BasicRenderModels is the plug-in's own.

#include "api/ObserverInterfaces.h"
#include "Include/Shared/Link/IPlugin.h"

#include "Include/Shared/Gui/IProgressInfo.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vistrel::Sketchup::Plugin {

class IRenderModels {
public:
    virtual ~IRenderModels() = default;
    // The host's application observer (a callback object).
    virtual SketchupApi::IAppObserver& AppObserver() = 0;
    virtual void EnsureStartedAndExecuteFullUpdate(Gui::IProgressInfo& progress) = 0;
    virtual bool EnsureActiveModelIsRendered() = 0;
    virtual std::pair<std::vector<std::string>, int> GetValidModelNamesAndIndex() = 0;
    virtual void SetRenderedModelIndex(int position) = 0;
    virtual void setActiveModel(std::shared_ptr<SketchupApi::IModel> model) = 0;

    virtual ViewManagement::IViewManagementPLUGIN* ViewManagementHandler() = 0;
    virtual CustomObjects::ICustomObjectsPLUGIN* CustomObjectsHandler() = 0;
    virtual Assets::IAssetsPLUGIN* AssetsHandler() = 0;
    virtual Materials::IMaterialsPLUGIN* MaterialsHandler() = 0;
};

} // namespace Vistrel::Sketchup::Plugin
