#pragma once

// The objects panel's counterpart in one open host model: the light being edited (chosen by the
// host selection), the application's changes to it (live in the render window, written into the
// host model as one undoable step when a run of changes ends or the light's kind changes), the
// placement of new spot and rectangular lights with the host's tools, and the request to edit
// the light with its handles. Main thread only.

#include "CustomObjectSelectionObserver.h"
#include "EditLightTool.h"
#include "EditLightToolStrategyFactory.h"
#include "EditedLightProvider.h"
#include "LightEditViewModel.h"
#include "PlaceLightTool.h"

#include "Include/Shared/Link/IPlugin.h"

#include "api/ISketchupFactory.h"

#include <functional>
#include <memory>
#include <vector>

namespace FileSystem {
class IFileSystemProvider;
}

namespace Vistrel::Sketchup::Plugin::CustomLights {

class CustomObjectsHandler final : public Vistrel::CustomObjects::ICustomObjectsPLUGIN {
public:
    // Brings the host's window to the front and runs the work on a later host tick.
    using HostActivation = std::function<void(std::function<void()>, bool)>;

    CustomObjectsHandler(std::shared_ptr<SketchupApi::IModel> model, ILogger& logger, WorldTransfer::IVistrelView& view,
                         LightEditViewModel::Sender sender, WorldExport::IModifyableWorldTree& tree,
                         const WorldExport::IModifyableMaterialsCollection& materials,
                         const Export::SketchupLightAttributesSerializer& lights,
                         FileSystem::IFileSystemProvider& files, HostActivation activateHost,
                         std::shared_ptr<SketchupApi::ISketchupFactory> factory, SketchupApi::ISketchup& host);

    // Pushes a placement tool of the kind onto the host's tool stack; unknown kinds are refused.
    void create(const Vistrel::CustomObjects::CustomObject::Type& type) override;
    // Only for the edited light; the IES profile's file is read whole (a read error reaches the caller).
    void update(const Vistrel::CustomObjects::CustomObject& object) override;
    void beginUpdate() override;
    void endUpdate() override;
    void move() override;

    EditedLightProvider& Provider() { return m_provider; }
    LightEditViewModel& ViewModel() { return m_viewModel; }
    CustomObjectSelectionObserver& Selection() { return m_selection; }
    Tools::EditLightTool& EditTool() { return m_editTool; }
    const std::vector<std::shared_ptr<Tools::PlaceLightTool>>& PlaceLightTools() const { return m_placeLightTools; }

private:
    std::shared_ptr<SketchupApi::IModel> m_model;
    ILogger& m_logger;
    FileSystem::IFileSystemProvider& m_files;
    HostActivation m_activateHost;
    std::shared_ptr<SketchupApi::ISketchupFactory> m_factory;
    SketchupApi::ISketchup& m_host;
    const Export::SketchupLightAttributesSerializer& m_lights;
    LightProxyGenerator m_proxies;
    EditedLightProvider m_provider;
    LightEditViewModel m_viewModel;
    Tools::EditLightToolStrategyFactory m_strategies;
    Tools::EditLightTool m_editTool;
    CustomObjectSelectionObserver m_selection;
    // Every placement tool started; they live as long as the handler.
    std::vector<std::shared_ptr<Tools::PlaceLightTool>> m_placeLightTools;
};

} // namespace Vistrel::Sketchup::Plugin::CustomLights
