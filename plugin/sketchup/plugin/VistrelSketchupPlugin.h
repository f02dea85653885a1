#pragma once

// The root of the plug-in inside the host: built once by the extension's initialiser, it makes
// the logger, finds the plug-in folder, loads the texts, opens the link to the application,
// builds the services, commands, toolbar and rendered-model set, starts the application and
// pumps the link from a 1 ms host timer. Never destroyed; main thread only.

#include "api/ISketchup.h"
#include "api/ISketchupFactory.h"
#include "commands/ICommand.h"
#include "io/IApplicationDirectories.h"
#include "link/HostVersionReader.h"
#include "link/PluginWrapper.h"
#include "link/VistrelLink_CADProxy.h"
#include "log/HostMessageBox.h"
#include "log/ILogger.h"
#include "log/InteractionProvider.h"
#include "plugin/IRenderModels.h"
#include "state/ICameraSyncState.h"
#include "state/ILiveUpdatesState.h"
#include "state/IVistrelInstance.h"
#include "ui/IUiFactory.h"
#include "ui/SketchupUiDefinition.h"

#include "Include/Shared/Gui/IProgressInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Vistrel::Sketchup::Plugin {

class VistrelSketchupPlugin {
public:
    using ProgressFactory = std::function<std::unique_ptr<Gui::IProgressInfo>()>;
    using RunOnHostThread = std::function<void(std::function<void()> action, bool restoreFocus)>;
    using RenderModelsFactory =
        std::function<std::shared_ptr<IRenderModels>(VistrelSketchupPlugin& plugin, ProgressFactory progressFactory,
                                                     RunOnHostThread runOnHostThread, std::function<void()> quit)>;

    VistrelSketchupPlugin();
    VistrelSketchupPlugin(const VistrelSketchupPlugin&) = delete;

    // Lets the change-tracking subsystem supply the full rendered-model set (before loading).
    static void SetRenderModelsFactory(RenderModelsFactory factory);

    void InitializeResolvers(const ProgressFactory& progressFactory);
    void Initialize(const ProgressFactory& progressFactory, const RunOnHostThread& runOnHostThread);
    // One tick of the link pump: at most 100 tasks; nothing while latched. A failing task is
    // logged and the next one taken. An application that has ended unasked stops the instance.
    // Returns the number of tasks taken.
    int CheckEvents();
    void Shutdown();

    // For the other subsystems and for tests.
    ILogger& Logger() { return *m_logger; }
    SketchupApi::ISketchup& Host() { return *m_host; }
    std::shared_ptr<SketchupApi::ISketchup> HostShared() { return m_host; }
    VistrelLink_CADProxy& LinkProxy() { return *m_linkProxy; }
    RendererApi::IVistrelInstance& Instance() { return *m_instance; }
    WorldTransfer::ILiveUpdatesState& LiveUpdates() { return *m_liveUpdatesState; }
    Renderer::ICameraSyncState& CameraSync() { return *m_cameraSyncState; }
    IInteractionProvider& Interaction() { return m_interactionProvider; }
    SketchupApi::IUiFactory& UiFactory() { return *m_uiFactory; }
    const std::map<std::string, std::shared_ptr<Commands::ICommand>>& CommandTable() const { return m_commands; }
    const IO::IApplicationDirectories& Directories() const { return *m_directories; }
    std::shared_ptr<IRenderModels> RenderModels() { return m_renderModels; }
    const std::string& ChannelId() const { return m_channelId; }
    int TimerId() const { return m_timerId; }

private:
    void stopWhenApplicationEnded();
    class MainViewClosedHandler;

    std::string readExtensionPath();
    void startApplication(const std::optional<std::string>& startError, const std::string& applicationPath,
                          const std::optional<std::string>& hostFolder);
    void startPump();
    void startScenarioRun();
    void showActiveModelInViews();
    void runDocumentChooser();

    std::shared_ptr<ILogger> m_logger;
    std::shared_ptr<IO::IApplicationDirectories> m_directories;
    std::shared_ptr<Renderer::ICameraSyncState> m_cameraSyncState;
    std::shared_ptr<RendererApi::IVistrelInstance> m_instance;
    std::shared_ptr<WorldTransfer::ILiveUpdatesState> m_liveUpdatesState;
    std::unique_ptr<HostVersionReader> m_hostVersionReader;
    std::shared_ptr<SketchupApi::ISketchup> m_host;
    std::shared_ptr<SketchupApi::ISketchupFactory> m_hostFactory;
    std::shared_ptr<SketchupApi::IUiFactory> m_uiFactory;
    HostMessageBox m_acknowledgementHandler;
    InteractionProvider<HostMessageBox> m_interactionProvider{m_acknowledgementHandler};
    std::map<std::string, std::shared_ptr<Commands::ICommand>> m_commands;
    std::unique_ptr<SketchupUiDefinition> m_uiDefinition;
    PluginWrapper m_pluginWrapper;
    std::unique_ptr<VistrelLink_CADProxy> m_linkProxy;
    // The glue inside the proxy (owned there), for the link pump.
    VistrelLink_CAD* m_glue = nullptr;
    std::unique_ptr<MainViewClosedHandler> m_mainViewClosedHandler;
    std::shared_ptr<IRenderModels> m_renderModels;
    std::string m_channelId;
    int m_timerId = 0;
    // Set once the plug-in closes the application itself.
    bool m_closing = false;
};

} // namespace Vistrel::Sketchup::Plugin
