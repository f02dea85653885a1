// Supplies the plug-in object's set of rendered models when the module is loaded.
#include "RenderModels.h"

#include "plugin/VistrelSketchupPlugin.h"

namespace Vistrel::Sketchup::Plugin::Observers {

namespace {

const bool registered = [] {
    VistrelSketchupPlugin::SetRenderModelsFactory([](VistrelSketchupPlugin& plugin,
                                                     VistrelSketchupPlugin::ProgressFactory progressFactory,
                                                     VistrelSketchupPlugin::RunOnHostThread runOnHostThread,
                                                     std::function<void()> quit) -> std::shared_ptr<IRenderModels> {
        // Without a running application there is no window to open or close.
        const std::function<IWindowManagement*()> windows = [&plugin]() -> IWindowManagement* {
            return plugin.Instance().IsRunning() ? plugin.LinkProxy().WindowManagement() : nullptr;
        };
        return std::make_shared<RenderModels>(
            plugin.Logger(), plugin.Host(), plugin.Instance(), plugin.LiveUpdates(), std::move(progressFactory),
            std::move(quit),
            // Without a running application there is no render window to close.
            [windows] {
                if (IWindowManagement* open = windows()) {
                    open->closeMainView();
                }
            },
            CameraFollow{&plugin.Host(), &plugin.CameraSync(),
                         [&plugin] { return plugin.LinkProxy().ViewManagementVISTREL(); }, std::move(runOnHostThread),
                         &plugin.Interaction(), windows,
                         // The editors' panels hear nothing while there is no application to show it.
                         [&plugin]() -> Materials::IMaterialsVISTREL* {
                             return plugin.Instance().IsRunning() ? plugin.LinkProxy().MaterialsVISTREL() : nullptr;
                         },
                         [&plugin]() -> CustomObjects::ICustomObjectsVISTREL* {
                             return plugin.Instance().IsRunning() ? plugin.LinkProxy().CustomObjectsVISTREL() : nullptr;
                         }},
            RegisteredModelEditors());
    });
    return true;
}();

} // namespace

} // namespace Vistrel::Sketchup::Plugin::Observers
