// Gives every open model that follows the host its objects-panel handler when the module is
// loaded; it tells the application which light is edited while its model is the active one.
#include "CustomObjectsHandler.h"

#include "RenderModel.h"

#include "rubyimpl/SketchupFactory.h"

namespace Vistrel::Sketchup::Plugin::CustomLights {

namespace {

const bool registered = [] {
    Observers::RegisterModelEditors([](Observers::RenderModel& entry) {
        Observers::ModelEditors editors;
        const Observers::CameraFollow& follow = entry.Follow();
        if (!follow.host) {
            return editors;
        }
        auto handler = std::make_shared<CustomObjectsHandler>(
            entry.Model(), entry.Logger(), entry.View(), follow.customObjectsPanel, entry.Tree(),
            entry.ExportedMaterials(), entry.LightAttributes(), entry.Files(), follow.hostTasks,
            std::make_shared<SketchupApi::RubyImpl::SketchupFactory>(), *follow.host);
        editors.customObjects = handler;
        editors.setActive = [raw = handler.get()](bool active) { raw->ViewModel().SetIsActive(active); };
        return editors;
    });
    return true;
}();

} // namespace

} // namespace Vistrel::Sketchup::Plugin::CustomLights
