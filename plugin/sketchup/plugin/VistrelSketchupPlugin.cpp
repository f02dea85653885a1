#include "plugin/VistrelSketchupPlugin.h"

#include "Communication/IVistrelLink.h"
#include "Communication/PeerProcessWatch.h"
#include "Utilities/AppExecutionHelpers.h"
#include "Utilities/NativeWindow.h"
#include "commands/EnableOrDisableCameraSyncCommand.h"
#include "commands/EnableOrDisableLiveUpdatesCommand.h"
#include "commands/OpenCustomObjectsWindowCommand.h"
#include "commands/SimpleCommand.h"
#include "commands/StartVistrelCommand.h"
#include "io/ApplicationDirectories.h"
#include "io/Path.h"
#include "io/StringFormat.h"
#include "localization/Localization.h"
#include "localization/ResourceManager.h"
#include "log/TraceLogger.h"
#include "plugin/BasicRenderModels.h"
#include "plugin/ScenarioMode.h"
#include "ruby/RubyCall.h"
#include "ruby/RubyConvert.h"
#include "ruby/RubyEdge.h"
#include "rubyimpl/Sketchup.h"
#include "rubyimpl/SketchupFactory.h"
#include "state/CameraSyncState.h"
#include "state/LiveUpdatesState.h"
#include "state/VistrelInstance.h"
#include "ui/UiFactory.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace Vistrel {
std::string GetInitialLanguageCode();
}

namespace Vistrel::Sketchup::Plugin {

namespace {

VistrelSketchupPlugin::RenderModelsFactory& renderModelsFactory()
{
    static VistrelSketchupPlugin::RenderModelsFactory factory;
    return factory;
}

// The folder of the host's application bundle, from the running executable.
std::optional<std::string> hostBundleFolder()
{
    char resolved[PATH_MAX] = {};
    if (realpath("/proc/self/exe", resolved) == nullptr) {
        return std::nullopt;
    }
    const std::string path = resolved;
    const std::string suffix = "/Contents/MacOS/SketchUp";
    if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return path.substr(0, path.size() - suffix.size());
    }
    return std::nullopt;
}

// Forwards progress to the application through the proxy's error latch.
class ForwardingProgress final : public Gui::IProgressInfo {
public:
    explicit ForwardingProgress(Gui::IProgressInfo* target)
        : m_target(target)
    {
    }
    void SetProgress(const SetProgressData& data) override { m_target->SetProgress(data); }
    void Complete() override { m_target->Complete(); }

private:
    Gui::IProgressInfo* m_target;
};

VALUE checkEventsBlock(RB_BLOCK_CALL_FUNC_ARGLIST(, data))
{
    auto* plugin = reinterpret_cast<VistrelSketchupPlugin*>(data);
    return Ruby::Edge([plugin]() -> VALUE { return INT2FIX(plugin->CheckEvents()); });
}

} // namespace

class VistrelSketchupPlugin::MainViewClosedHandler final : public IWindowManagementPLUGIN {
public:
    explicit MainViewClosedHandler(RendererApi::IVistrelInstance& instance)
        : m_instance(instance)
    {
    }
    void onCloseMainView() override { m_instance.Stop(); }

private:
    RendererApi::IVistrelInstance& m_instance;
};

void VistrelSketchupPlugin::SetRenderModelsFactory(RenderModelsFactory factory)
{
    renderModelsFactory() = std::move(factory);
}

VistrelSketchupPlugin::VistrelSketchupPlugin()
    : m_logger(std::make_shared<TraceLogger>())
    , m_pluginWrapper(m_logger)
{
    SketchupApi::RubyImpl::Sketchup::Init();
    m_logger->Log(LogLevel::Info, "SketchUp plugin starting...");
    m_host = std::make_shared<SketchupApi::RubyImpl::Sketchup>();

    const std::string extensionPath = readExtensionPath();
    const std::string pluginFolder =
        System::IO::Path::Combine(System::IO::Path::GetDirectoryName(extensionPath), "vistrel_plugin");
    m_directories = std::make_shared<IO::ApplicationDirectories>(pluginFolder);
    Localization::ResourceManager::InitializeWithLanguage(
        System::IO::Path::Combine(m_directories->RootPath(), "Localization"), GetInitialLanguageCode());
    m_logger->Log(LogLevel::Info, "ApplicationDirectories::RootPath() = \"" + m_directories->RootPath() + "\"");

    m_hostVersionReader = std::make_unique<HostVersionReader>(m_host->Version());
    m_logger->Log(LogLevel::Info,
                  m_hostVersionReader->HostName() + " version: " + m_hostVersionReader->ReadHostVersion());

    m_channelId = ScenarioMode::isOn() ? ScenarioMode::channelId() : AppExecutionHelpers::GetProcessIdString();
    auto glue = std::make_unique<VistrelLink_CAD>(m_channelId, &m_pluginWrapper, *m_hostVersionReader);
    m_glue = glue.get();
    m_linkProxy = std::make_unique<VistrelLink_CADProxy>(std::move(glue));

    ProgressFactory progressFactory = [this]() -> std::unique_ptr<Gui::IProgressInfo> {
        return std::make_unique<ForwardingProgress>(m_linkProxy->ProgressInfo());
    };
    InitializeResolvers(progressFactory);

    // Live updates are asked for again whenever the application stops.
    m_instance->Stopped.AddListener(new XSystem::EventHandler<XSystem::EventArgs>::Listener(
        [this](XSystem::EventArgs&) { m_liveUpdatesState->SetAreLiveUpdatesRequested(true); }));

    const std::optional<std::string> hostFolder = hostBundleFolder();
    if (!hostFolder) {
        // Normal for a host that is not an application bundle (the stand-in host): a detail,
        // not an error; the start line below says "an unknown location".
        m_logger->Log(LogLevel::Debug, "Couldn't retrieve the cadPath");
    }
    std::optional<std::string> startError;
    std::string applicationPath;
    try {
        applicationPath = AppExecutionHelpers::GetVistrelApplicationPath(AppExecutionHelpers::DefaultApplicationBundle);
    } catch (const std::exception& error) {
        startError = error.what();
    }

    RunOnHostThread runOnHostThread = [this](std::function<void()> action, bool restoreFocus) {
        std::uint64_t previous = 0;
        if (Gui::WindowIdFromProcessId(0) != 0) {
            previous = Gui::ActivateProcess(0);
        }
        m_host->RegisterTimer(
            [action = std::move(action), restoreFocus, previous] {
                action();
                if (restoreFocus && previous != 0) {
                    Gui::ActivateProcess(previous);
                }
            },
            0.0, false);
    };
    Initialize(progressFactory, runOnHostThread);

    if (ScenarioMode::isOn()) {
        startScenarioRun();
    } else {
        startApplication(startError, applicationPath, hostFolder);
        showActiveModelInViews();
    }
    startPump();
    m_logger->Log(LogLevel::Info, "SketchUp plugin started.");
}

// Scenario mode: no application is started; once the start-up is over, the scenario run begins
// with the player's end of the link inside this process. Its run handler does what the plug-in
// does once the application has started: the Start command (main view, whole world).
void VistrelSketchupPlugin::startScenarioRun()
{
    m_logger->Log(LogLevel::Warning, std::string("Scenario mode (VISTREL_TESTSUITE is set): the application is not "
                                                 "started, the link is on the channel ")
                                         + ScenarioMode::channelId());
    m_host->RegisterTimer(
        [this] {
            try {
                ScenarioMode::startRun(*m_host, [this] { m_commands.at("StartVistrelCommand")->Execute(); });
            } catch (const std::exception&) {
                m_logger->LogException(std::current_exception(), "The scenario run could not begin", LogLevel::Error);
            }
            // The player's end of the link is open: the model is reported to it.
            showActiveModelInViews();
        },
        0.0, false);
}

// The host's model is the rendered one from the start: the application's views panel lists its
// document, presets and scenes before rendering starts; the world follows with the Start command.
void VistrelSketchupPlugin::showActiveModelInViews()
{
    try {
        m_renderModels->EnsureActiveModelIsRendered();
    } catch (const std::exception&) {
        m_logger->LogException(std::current_exception(), "The model could not be reported to the application",
                               LogLevel::Error);
    }
}

std::string VistrelSketchupPlugin::readExtensionPath()
{
    const VALUE extensions = Ruby::CallWith(Ruby::RootConstant("Sketchup"), "extensions");
    const VALUE extension = Ruby::CallWith(extensions, "[]", Ruby::FromCString("Vistrel For SketchUp"));
    return Ruby::ToString(Ruby::CallWith(extension, "extension_path"));
}

void VistrelSketchupPlugin::startApplication(const std::optional<std::string>& startError,
                                             const std::string& applicationPath,
                                             const std::optional<std::string>& hostFolder)
{
    try {
        if (startError) {
            throw std::runtime_error(*startError);
        }
        m_logger->Log(LogLevel::Info,
                      "Starting from process #" + m_channelId + " run from "
                          + (hostFolder ? "\"" + *hostFolder + "\"" : std::string("an unknown location"))
                          + " the application at \"" + applicationPath + "\" ...");
        AppExecutionHelpers::OpenVistrel(applicationPath, m_channelId);
    } catch (const std::exception&) {
        m_logger->LogException(std::current_exception(), "Exception during OpenVistrel call", LogLevel::Error);
        const std::string message = Localization::Commands::Error_Initializing_VistrelApplication() + ":\n"
                                    + Localization::Commands::Could_Not_Find_VistrelApplication();
        m_linkProxy->SetError(message);
        HostMessageBox::Show(message);
    }
}

void VistrelSketchupPlugin::startPump()
{
    const VALUE arguments[] = {Ruby::FromDouble(0.001), Qtrue};
    m_timerId = static_cast<int>(Ruby::ToLong(Ruby::CallWithBlock(Ruby::RootConstant("UI"), "start_timer", 2, arguments,
                                                                  checkEventsBlock, reinterpret_cast<VALUE>(this))));
    if (m_timerId != 0) {
        m_logger->Log(LogLevel::Debug, "UI timer id " + std::to_string(m_timerId));
    } else {
        m_logger->Log(LogLevel::Error, "Start UI interrupts failed");
    }
}

void VistrelSketchupPlugin::InitializeResolvers(const ProgressFactory& progressFactory)
{
    m_instance = std::make_shared<RendererApi::VistrelInstance>(m_linkProxy.get());
    m_liveUpdatesState = std::make_shared<WorldTransfer::LiveUpdatesState>();
    m_hostFactory = std::make_shared<SketchupApi::RubyImpl::SketchupFactory>();
    m_uiFactory = std::make_shared<SketchupApi::RubyImpl::UI::UiFactory>();
    m_cameraSyncState = std::make_shared<Renderer::CameraSyncState>();

    auto fullUpdate = [this](Gui::IProgressInfo& progress) {
        m_renderModels->EnsureStartedAndExecuteFullUpdate(progress);
    };
    auto showRendering = [this]() {
        const bool rendered = m_renderModels->EnsureActiveModelIsRendered();
        if (rendered) {
            m_linkProxy->WindowManagement()->openMainView();
        }
        return rendered;
    };
    m_commands["StartVistrelCommand"] =
        std::make_shared<Commands::StartVistrelCommand>(m_instance.get(), m_host.get(), fullUpdate, progressFactory,
                                                        m_logger.get(), m_liveUpdatesState.get(), showRendering);
    m_commands["EnableOrDisableLiveUpdatesCommand"] =
        std::make_shared<Commands::EnableOrDisableLiveUpdatesCommand>(*m_instance, *m_liveUpdatesState);
    m_commands["EnableOrDisableCameraSyncCommand"] =
        std::make_shared<Commands::EnableOrDisableCameraSyncCommand>(*m_instance, *m_cameraSyncState);
    m_commands["OpenCustomObjectsWindowCommand"] = std::make_shared<Commands::OpenCustomObjectsWindowCommand>(
        m_logger, [this] { m_linkProxy->WindowManagement()->openCustomObjects(); });

    auto simple = [this](const char* name, std::string title, std::string help, const char* icon,
                         std::function<void()> action) {
        m_commands[name] =
            std::make_shared<Commands::SimpleCommand>(std::move(title), std::move(help), icon, std::move(action));
    };
    namespace Texts = Localization::Commands;
    simple("OpenAssetLibraryBrowserCommand", Texts::AssetLibrary_Title(),
           System::String::Format(Texts::AssetLibrary_HelpText(), "SketchUp"), "asset_library.png",
           [this] { m_linkProxy->WindowManagement()->openAssetLibrary(); });
    simple("OpenMaterialEditorCommand", Texts::MaterialEditor_Title(), Texts::MaterialEditor_HelpText(),
           "material_editor.png", [this] { m_linkProxy->WindowManagement()->openMaterials(); });
    simple("OpenUploadsManagerCommand", Texts::UploadManagement_Title(), Texts::UploadManagement_HelpText(),
           "upload_management.png", [this] { m_linkProxy->WindowManagement()->openUploadManagement(); });
    simple("OpenGeneralSettingsCommand", Texts::GeneralSettings_Title(), Texts::GeneralSettings_HelpText(),
           "settings.png", [this] { m_linkProxy->WindowManagement()->openGeneralSettings(); });
    simple("OpenFeedbackCommand", Localization::Feedback::Feedback_Title(), Texts::Feedback_HelpText(), "feedback.png",
           [this] { m_linkProxy->WindowManagement()->openFeedback(); });
    simple("OpenAboutCommand", Texts::About_Title(), Texts::About_HelpText(), "about.png",
           [this] { m_linkProxy->WindowManagement()->openAbout(); });
    simple("OpenActiveDocument", Texts::ActiveDocument_Title(), Texts::ActiveDocument_HelpText(), "multiDocument.png",
           [this] { runDocumentChooser(); });
}

void VistrelSketchupPlugin::runDocumentChooser()
{
    const auto [names, rendered] = m_renderModels->GetValidModelNamesAndIndex();
    std::list<Gui::MenuItem> items;
    for (std::size_t i = 0; i < names.size(); ++i) {
        items.push_back(Gui::MenuItem{static_cast<std::int32_t>(i), names[i], static_cast<int>(i) == rendered, {}});
    }
    m_renderModels->setActiveModel(nullptr);
    // The host's current model comes back however the menu ends.
    struct RestoreActive {
        VistrelSketchupPlugin& plugin;
        ~RestoreActive()
        {
            try {
                plugin.m_renderModels->setActiveModel(plugin.m_host->ActiveModel());
            } catch (...) {
            }
        }
    } restore{*this};
    const std::int32_t chosen = Gui::PopupMenu(items);
    if (chosen >= 0) {
        m_renderModels->SetRenderedModelIndex(chosen);
    }
}

void VistrelSketchupPlugin::Initialize(const ProgressFactory& progressFactory, const RunOnHostThread& runOnHostThread)
{
    m_uiDefinition = std::make_unique<SketchupUiDefinition>(m_commands, *m_uiFactory, *m_directories, *m_logger);
    m_uiDefinition->CreateToolbar();
    m_mainViewClosedHandler = std::make_unique<MainViewClosedHandler>(*m_instance);

    auto quit = [this] {
        Shutdown();
        m_renderModels.reset();
    };
    if (renderModelsFactory()) {
        m_renderModels = renderModelsFactory()(*this, progressFactory, runOnHostThread, quit);
    } else {
        m_renderModels = std::make_shared<BasicRenderModels>(*m_host, *m_instance, quit);
    }
    m_pluginWrapper.viewManagement = m_renderModels->ViewManagementHandler();
    m_pluginWrapper.customObjects = m_renderModels->CustomObjectsHandler();
    m_pluginWrapper.assets = m_renderModels->AssetsHandler();
    m_pluginWrapper.materials = m_renderModels->MaterialsHandler();
    m_pluginWrapper.windowManagement = m_mainViewClosedHandler.get();
    m_host->AddObserver(m_renderModels->AppObserver());

    m_cameraSyncState->PropertyChanged.AddListener(
        new XSystem::PropertyChangedEventHandler<Renderer::ICameraSyncStateProperties>::Listener(
            [this](const auto& args) {
                if (args.Property == Renderer::ICameraSyncStateProperties::SyncHostAppToVistrelRequested) {
                    m_linkProxy->ViewManagementVISTREL()->setSyncHostAppToVistrelRequested(
                        m_cameraSyncState->SyncHostAppToVistrelRequested());
                }
            }));
}

int VistrelSketchupPlugin::CheckEvents()
{
    int consumed = 0;
    for (int call = 0; call < 100 && !m_linkProxy->IsLatched(); ++call) {
        bool taken = false;
        try {
            taken = m_glue->link().consumeNextTask();
        } catch (...) {
            // A task that fails is reported and the next one taken: one bad task never stops the pump.
            taken = true;
            try {
                m_logger->LogException(std::current_exception(), "Received task failed", LogLevel::Error);
            } catch (...) {
            }
        }
        if (!taken) {
            break;
        }
        ++consumed;
    }
    ScenarioMode::processEvents();
    stopWhenApplicationEnded();
    return consumed;
}

// An application that ended without being closed (it crashed or was killed) leaves the instance
// running with nobody at the link's other end: the host is told, and the instance stops, which
// greys the switches.
void VistrelSketchupPlugin::stopWhenApplicationEnded()
{
    if (m_closing || !m_instance->IsRunning() || !PeerProcessWatch::peerHasEnded()) {
        return;
    }
    const std::string how = PeerProcessWatch::howApplicationEnded();
    m_logger->Log(LogLevel::Error, "VistrelStudio has ended unexpectedly" + (how.empty() ? "" : " (" + how + ")")
                                       + "; the model is no longer rendered");
    m_instance->Stop();
}

void VistrelSketchupPlugin::Shutdown()
{
    m_logger->Log(LogLevel::Info, "Shutting down SketchUp plugin");
    m_closing = true;
    if (m_linkProxy->IsLatched()) {
        // No application was started: nothing to close, nothing queued.
        return;
    }
    m_linkProxy->WindowManagement()->close();
    // The application ends once it has the close: a task sent after it (the rendered model
    // switching off as the models go) would wait for an acknowledgement from a process that may
    // be gone, and the link would report that normal end as an error.
    m_linkProxy->SetError("VistrelStudio was closed");
    m_glue->link().waitOutputQueueEmpty(5000);
}

} // namespace Vistrel::Sketchup::Plugin
