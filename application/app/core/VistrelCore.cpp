#include "core/VistrelCore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QTime>
#include <QTimer>

#include <chrono>
#include <cstdlib>

#include "Communication/PeerProcessWatch.h"
#include "WebServicesSetup.h"
#include "windows/UploadsAndHelp.h"
#include "Utilities/Environment.h"
#include "Vistrel.h"
#include "api/Api.h"
#include "macos/NotificationCenter.h"
#include "macos/SleepAwake.h"
#include "render/VistrelApiInitializer.h"
#include "render/ScreenshotCommands.h"
#include "render/VistrelRenderWindow.h"
#include "gui/MainView.h"
#include "gui/PlaceholderPanel.h"
#include "assets/AssetLibraryWindowImpl.h"
#include "gui/ProgressDialog.h"
#include "gui/SideWindowPlace.h"
#include "core/BlockedCloseRequests.h"
#include "gui/StyleProperties.h"
#include "materials/MaterialsView.h"
#include "windows/BatchRendering.h"
#include "windows/GeneralSettingsView.h"
#include "windows/ObjectsView.h"
#include "windows/RendererSettingsView.h"
#include "windows/ViewManagementView.h"
#include "windows/VisualSettingsView.h"
#include "views/AssetPlacement.h"
#include "views/Materials.h"
#include "views/MaterialsPanel.h"
#include "views/Objects.h"
#include "views/RendererVisualHandler.h"
#include "views/ViewManagement.h"
#include "world/VistrelWorldApiCore.h"
#include "ApplicationEnd/VistrelLink_VISTREL.h"
#include "base/Exception.h"
#include "gui/Dialogs.h"
#include "core/ToolTips.h"
#include "logging/Log.h"
#include "services/ServiceDefaults.h"
#include "files/ApplicationDirectories.h"
#include "settings/GeneralSettingsStorage.h"
#include "settings/HorizonTexturesProvider.h"
#include "settings/LegacySettingsImporter.h"
#include "settings/RendererSettingsSetter.h"
#include "settings/RendererSettingsUpdater.h"
#include "settings/VistrelSettingsApiCore.h"
#include "settings/Settings.h"
#include "tasks/CancelException.h"
#include "tasks/Dispatch.h"
#include "tasks/MainThread.h"
#include "text/Format.h"

using namespace Vistrel;

namespace {

// The channel identifier this process was started with; empty without one.
std::string pluginProcessId;

constexpr int TasksPerTick = 100;

// How long after the render window's start the host's first model is waited for by what goes
// with it (the host's date): the sample house comes within a few tenths of a second.
constexpr std::chrono::milliseconds HostWorldWait{2000};

} // namespace

VistrelCore::VistrelCore(std::optional<std::string> const& channelId, bool enableRenderer, bool useTestSetup)
{
    pluginProcessId = channelId.value_or(std::string());
    Log::Information("Plugin process Id: {}", channelId ? *channelId : std::string("N/A"));
    Log::Debug("Using Test Setup: {}", useTestSetup);
    Log::Debug("Enable Renderer: {}", enableRenderer);

    // The progress window shows every long operation, unless a monitor is registered already.
    if (DependencyManager::Find<ProgressMonitor>() == nullptr) {
        DependencyManager::RegisterShared<ProgressMonitor>(Gui::ProgressDialog::Create(nullptr));
    }
    std::shared_ptr<Progress> const startup = m_progressMonitor->add(String("Initializing Core ..."));
    startup->cancelled([] { throw CancelException("Cancelled"); });
    startup->setText(String("Initializing Settings..."));
    m_generalSettings = std::make_shared<Settings::Storage::GeneralSettingsStorage>();
    if (enableRenderer) {
        startRenderer();
    }
    std::string language = Dependency<Environment>()->getValue("language", "en-US");
    if (language == "en-US") {
        language = "en";
    }
    Api::ConsoleCommand(Format("g_locale {}", language), false);
    auto const toBridge = [](std::string const& name, std::string const& value) { Api::SetProperty(name, value); };
    m_settingsApi = std::make_shared<VistrelSettingsApiCore>(Settings::RendererSettingsSetter(m_renderer, toBridge));

    // The imported textures' folder is set at every start.
    QString const imported = QDir(QDir::homePath() + QStringLiteral("/Vistrel/ImportedTextures/")).absolutePath();
    Dependency<Settings::Settings>()->ImportedTexturesPath = imported.toUtf8().toStdString();
    Gui::ShowToolTipsAsRichText(QCoreApplication::instance());

    startup->setText(String("Initializing Communications..."));
    if (channelId) {
        // The asset catalogue loads in the background; asset models of the world wait for it.
        Dependency<Assets::AssetProvider>()->fetch(1).onReject([](std::exception const& error) {
            Log::Warning("The asset catalogue could not be fetched: {}", error.what());
        });
        // The host sends its model once the render window is up: its date goes with it.
        Api::ExpectHostWorld(true);
        initVistrelLink(*channelId);
    }
    m_headset = std::make_shared<Hmd::HmdState>();
    m_horizons = std::make_shared<Settings::HorizonTexturesProvider>(
        Dependency<IO::ApplicationDirectories>().get<IO::ApplicationDirectories>());
    m_settingsSetter = std::make_shared<Settings::RendererSettingsSetter>(m_renderer, toBridge);
    // The visual handler works through the renderer bridge, which holds its values until the
    // renderer is ready; the settings' camera values go the same way.
    m_visualHandler = View::CreateRendererVisualHandler(m_renderer);
    m_settingsUpdater =
        Settings::createRendererSettingsUpdater(&*Dependency<Settings::Settings>(), &m_viewport, m_headset,
                                                m_horizons.get(), m_settingsSetter.get(), this, m_visualHandler.get());
    OnVistrelStarted.call();
    m_legacyImporter = std::make_shared<Settings::LegacySettingsImporter>(m_horizons.get());
    m_views = std::make_shared<ViewModel::ViewManagement>(m_link != nullptr ? m_link->ViewManagementPLUGIN() : nullptr,
                                                          m_visualHandler.get(), &*Dependency<Settings::Settings>(),
                                                          &m_viewport);
    m_views->setCurrentDocumentHandler([this](std::string const& name) {
        m_caption.setDocument(name);
        showCaption();
    });
    // While a model loads into an empty world the render window shows the loading screen; once
    // the model is switched in, the renderer keeps it up until the model's textures have arrived.
    VistrelWorldApiCore::SetLoadingHandler([this](bool loading) {
        m_caption.setLoading(loading);
        showCaption();
        Api::ConsoleCommand(loading ? "g_displayLoadingScreen 1" : "g_displayLoadingScreen 0", false);
    });
    DependencyManager::RegisterWeak<ViewModel::ViewManagement>(m_views);
    m_batchRendering = std::make_shared<Gui::BatchRendering>(m_views.get(), nullptr);
    m_webServices = std::make_unique<WebServicesSetup>();
    m_uploadsAndHelp = std::make_unique<UploadsAndHelp>(m_webServices->loginViewModel());
    startup->setText(String("Initializing Materials..."));
    m_materials = std::make_shared<ViewModel::Materials>(m_link != nullptr ? m_link->MaterialsPLUGIN() : nullptr,
                                                         Dependency<Settings::Settings>()->ImportedTexturesPath);
    // The start-up update check and the usage statistics, before the plug-in's tasks are taken.
    m_webServices->start();
    if (channelId) {
        startVistrelLink();
    }
    m_progressInfo = std::make_shared<ProgressInfoImpl>(m_progressMonitor);
    startup->complete();
    // Test runs (their processes carry the run root) start without the welcome window, which
    // would cover the render window in their pictures; the welcome window's own tests start the
    // studio with an empty run root, as a person's start.
    if (char const* root = std::getenv("VISTREL_TEST_RUN_ROOT"); root == nullptr || *root == '\0') {
        m_uploadsAndHelp->showFirstTipsIfAsked();
    }
}

VistrelCore::~VistrelCore()
{
    // The progress window is a widget: it goes with the core, while the application still runs,
    // and no later progress finds it.
    m_progressMonitor.deregister();
    // The views model goes before the main view: the window is withdrawn as its handler now.
    if (m_views != nullptr) {
        m_views->setProjectionNavigationHandler(nullptr);
    }
    m_closing = true;
    VistrelWorldApiCore::SetLoadingHandler(nullptr);
    // The application's notifications go with it: none is left to answer into a closed program.
    NotificationCenter::clear_all();
    ClearSleepAwakeCallbacks();
    m_linkTimer.stop();
    Api::SetInitialized(false);
}

void VistrelCore::startRenderer()
{
    QString const root = QCoreApplication::applicationDirPath() + QStringLiteral("/../");
    m_renderer = VistrelApiInitializer::Initialize(root, [this] { openFeedback(); });
    if (m_renderer == nullptr) {
        Log::Error("The renderer did not start; the application runs without it");
        return;
    }
    Api::SetInstance(m_renderer);
    m_worldApi = std::make_shared<VistrelWorldApiCore>(m_renderer);
    IVistrel* const renderer = m_renderer.get();
    SetWillSleepCallback([renderer] {
        Log::Debug("OS went to sleep, notifying Renderer's watchdog shift");
        Vistrel_SystemSleep(renderer);
    });
    SetDidAwakeCallback([renderer] {
        Vistrel_SystemResume(renderer);
        Log::Debug("OS did awake (from sleep), notifying Renderer's watchdog shift");
    });
}

MainView* VistrelCore::mainView()
{
    if (m_mainView == nullptr && m_renderer != nullptr) {
        m_mainView = std::make_unique<MainView>(m_renderer, this);
        connect(m_mainView.get(), &MainView::onClosed, this, &VistrelCore::onMainViewClosedByUser);
        m_blockedClose =
            std::make_unique<App::BlockedCloseRequests>(*m_mainView, [] { return !Api::CurrentCapture().empty(); });
        connect(m_mainView.get(), &MainView::openVisualSettings, this, &VistrelCore::openVisualSettings);
        connect(m_mainView.get(), &MainView::openRendererSettings, this, &VistrelCore::openRendererSettings);
        connect(m_mainView.get(), &MainView::batchRendering, this, &VistrelCore::openBatchRendering);
        if (m_views != nullptr) {
            connect(m_views.get(), &ViewModel::ViewManagement::sigHasViews, m_mainView.get(),
                    &MainView::enableBatchRendering);
        }
        m_mainView->enableBatchRendering(m_views != nullptr && m_views->hasViews());
        m_uploadsAndHelp->initCommands(m_renderer);
        showCaption();
    }
    return m_mainView.get();
}

QWindow* VistrelCore::createRenderWindow(float const& pixelRatio, std::function<void(QKeyEvent*)> keyRelease,
                                         QSize size)
{
    if (m_renderer == nullptr) {
        return nullptr;
    }
    m_renderWindow = new VistrelRenderWindow(
        m_renderer, pixelRatio, [this] { rendererFailed(); }, std::move(keyRelease), size);
    Api::SetInitialized(true);
    // The camera and sun the person changes in the render view go to the host through the views
    // model, which does not hand them back to the renderer.
    std::weak_ptr<ViewModel::ViewManagement> const views = m_views;
    m_visualHandler->followRenderer(m_renderer.get(), {[views](Vistrel::ViewManagement::CameraPose const& pose) {
                                                           if (auto const model = views.lock()) {
                                                               auto const guard = model->blockVisualHandler();
                                                               model->syncCameraPose(pose);
                                                           }
                                                       },
                                                       [views](Vistrel::ViewManagement::SunPosition const& sun) {
                                                           if (auto const model = views.lock()) {
                                                               auto const guard = model->blockVisualHandler();
                                                               model->syncSunPosition(sun);
                                                           }
                                                       }});
    if (Api::IsHostWorldExpected()) {
        // A host that sends no model soon does not keep its date from the renderer, nor the
        // loading screen over the window.
        QTimer::singleShot(HostWorldWait, this, [] {
            Api::ExpectHostWorld(false);
            if (!VistrelWorldApiCore::IsLoading()) {
                Api::ConsoleCommand("g_displayLoadingScreen 0", false);
            }
        });
    }
    return m_renderWindow;
}

void VistrelCore::resizeRenderWindow(QSize size)
{
    if (m_renderWindow != nullptr) {
        m_renderWindow->updateRenderWindowSize(size);
    }
}

void VistrelCore::renderWindowFocusLost()
{
    if (m_renderWindow != nullptr) {
        m_renderWindow->setFocusLost();
    }
}

void VistrelCore::setRendererProperty(String const& name, String const& value)
{
    Api::SetProperty(name, value);
}

void VistrelCore::changeProjection(int state)
{
    if (m_views != nullptr) {
        m_views->changeProjection(state);
    }
}

void VistrelCore::setProjectionNavigationHandler(ViewModel::IProjectionNavigationHandler* handler)
{
    if (!m_closing && m_views != nullptr) {
        m_views->setProjectionNavigationHandler(handler);
    }
}

void VistrelCore::takeScreenshot(QWidget* parent)
{
    Commands::singleScreenshot(parent);
}

void VistrelCore::capturePanoramaMono()
{
    m_uploadsAndHelp->capturePanoramaMono();
}

void VistrelCore::exportWebStandalone()
{
    m_uploadsAndHelp->exportWebStandalone();
}

void VistrelCore::rendererFailed()
{
    openFeedback();
}

QWidget* VistrelCore::createViewManagementPanel(QWidget* parent)
{
    auto* panel = new Gui::ViewManagementView(m_visualHandler.get(), parent);
    panel->setViewModel(m_views.get());
    return panel;
}

QWidget* VistrelCore::createHelpPanel(QWidget* parent)
{
    return m_uploadsAndHelp->createHelpPanel(parent);
}

void VistrelCore::openVisualSettings()
{
    if (m_visualSettings == nullptr) {
        m_visualSettings = std::make_shared<Gui::VisualSettingsView>(m_legacyImporter.get(), m_horizons.get(), nullptr);
        m_visualSettings->bind(m_views.get());
        DependencyManager::RegisterWeak<Gui::VisualSettingsView>(m_visualSettings);
    }
    Gui::OpenBeside(*m_visualSettings, m_mainView.get());
    Log::Information("Visual settings window {} presents", static_cast<unsigned long long>(m_visualSettings->winId()));
}

void VistrelCore::openRendererSettings()
{
    if (m_rendererSettings == nullptr) {
        m_rendererSettings = std::make_shared<Gui::RendererSettingsView>(nullptr);
        connect(m_rendererSettings.get(), &Gui::RendererSettingsView::screenshotHotkeyChanged, this, [this] {
            if (m_mainView != nullptr) {
                m_mainView->updateScreenshotHotkey();
            }
        });
        DependencyManager::RegisterWeak<Gui::RendererSettingsView>(m_rendererSettings);
    }
    Gui::OpenBeside(*m_rendererSettings, m_mainView.get());
}

void VistrelCore::openBatchRendering()
{
    Gui::ExecModal(*m_batchRendering);
}

void VistrelCore::commandNotInThisBuild(char const* command)
{
    windowNotInThisBuild(command);
    Gui::ShowInformation(Format("The {} is not part of this version of Vistrel yet.", command));
}

QString VistrelCore::logPrefix()
{
    return QStringLiteral("(") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))
           + QStringLiteral(") [CommLayer]");
}

void VistrelCore::info(std::string const& text)
{
    qInfo() << logPrefix().toUtf8().constData() << " " << text.c_str();
}

void VistrelCore::warning(std::string const& text)
{
    qWarning() << logPrefix().toUtf8().constData() << "[Exception] " << text.c_str();
}

void VistrelCore::critical(std::string const& text)
{
    qCritical() << logPrefix().toUtf8().constData() << "[CRITICAL] " << text.c_str();
}

void VistrelCore::initVistrelLink(std::string const& channelId)
{
    try {
        m_link = std::make_shared<VistrelLink_VISTREL>(channelId, this);
    } catch (std::exception const& error) {
        // The link's own text (object names, error numbers) is for the log; the person who
        // started the program is told what it means.
        Log::Information("The link on channel {} could not be made: {}", channelId, error.what());
        throw Exception("No Vistrel plug-in answers on channel {}: VistrelStudio is started by the plug-in in the "
                        "CAD host, with the channel of its process (see VistrelStudio --help)",
                        channelId);
    }
    qInfo() << "CommunicationLayer " << m_link->getCompileVersion().c_str();
    IHostVersionReader const& host = m_link->getHostVersionReader();
    qInfo() << ("Host: " + host.HostName() + " version: " + host.ReadHostVersion()).c_str();
    DependencyManager::RegisterStatic<IHostVersionReader>(const_cast<IHostVersionReader&>(host));
}

void VistrelCore::startVistrelLink()
{
    // A task that arrives wakes the main thread at once through a queued call; the 1 ms timer
    // stays as the fallback that takes what a wake-up may have left.
    QPointer<VistrelCore> self(this);
    m_link->setTaskArrivedNotifier([self] {
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self)
                    self->consumeTasks();
            },
            Qt::QueuedConnection);
    });
    m_linkTimer.setInterval(1);
    connect(&m_linkTimer, &QTimer::timeout, this, &VistrelCore::consumeTasks);
    m_linkTimer.start();
    // A plug-in that ends without closing the application (its host crashed or was killed)
    // sends nothing more: without this watch the application would wait for it forever.
    m_pluginWatchTimer.setInterval(250);
    connect(&m_pluginWatchTimer, &QTimer::timeout, this, &VistrelCore::closeWhenPluginEnded);
    m_pluginWatchTimer.start();
}

void VistrelCore::closeWhenPluginEnded()
{
    if (!Vistrel::PeerProcessWatch::peerHasEnded()) {
        return;
    }
    m_pluginWatchTimer.stop();
    Log::Error("The plug-in's process has ended without closing VistrelStudio (its host quit unexpectedly); "
               "VistrelStudio closes");
    close();
}

void VistrelCore::consumeTasks()
{
    try {
        int taken = 0;
        while (taken < TasksPerTick && m_link->consumeNextTask()) {
            ++taken;
        }
        // A full batch may leave tasks waiting, which wake no one: come back after the events
        // that are queued now, so the window stays responsive under a burst.
        if (taken == TasksPerTick) {
            QMetaObject::invokeMethod(this, &VistrelCore::consumeTasks, Qt::QueuedConnection);
        }
    } catch (std::exception const& error) {
        qCritical() << (std::string("[UNHANDLED EXCEPTION][consumeNextTask] ") + error.what()).c_str();
    }
}

void VistrelCore::openMainView()
{
    InvokeOnMainThread(
        [this] {
            if (MainView* view = mainView()) {
                view->show();
                view->activateWindow();
                view->raise();
                if (m_renderWindow != nullptr) {
                    Log::Information("Render window {} presents",
                                     static_cast<unsigned long long>(m_renderWindow->winId()));
                }
                Log::Information("Main window {} presents", static_cast<unsigned long long>(view->winId()));
            } else {
                windowNotInThisBuild("main view without a renderer");
            }
        },
        false);
}

void VistrelCore::closeMainView()
{
    DispatchTask([this] { onMainViewClosed(); });
}

void VistrelCore::onMainViewClosed()
{
    if (m_mainView != nullptr) {
        m_mainView->hide();
    }
    if (m_link != nullptr) {
        m_link->WindowManagementPLUGIN()->onCloseMainView();
    }
}

void VistrelCore::showCaption()
{
    if (m_mainView != nullptr) {
        m_mainView->setWindowTitle(m_caption.text());
    }
}

void VistrelCore::onMainViewClosedByUser()
{
    Log::Information("The main view was closed");
    onMainViewClosed();
    // Without a plug-in nobody can open the main view again: the application ends with it.
    if (m_link == nullptr) {
        close();
    }
}

bool VistrelCore::mayCloseMainView()
{
    String const capture = Api::CurrentCapture();
    if (capture.empty()) {
        return true;
    }
    QString const prompt =
        tr("%1 is still running. Stop it and close the window, or keep it going?").arg(QString::fromStdString(capture));
    if (!Gui::AskChoice(tr("Close Vistrel").toStdString(), prompt.toStdString(), tr("Stop and Close").toStdString(),
                        tr("Keep Going").toStdString())) {
        return false;
    }
    Log::Information("The capture is stopped for the main window to close: {}", capture);
    if (auto const progress = m_progressMonitor.as<Gui::ProgressDialog>()) {
        for (std::shared_ptr<Progress> const& entry : progress->activeTasks()) {
            if (entry->isCancelable()) {
                entry->cancel();
            }
        }
    }
    if (Task<void> const task = Api::CurrentTask(); task.isPending()) {
        task.cancel();
    }
    return true;
}

void VistrelCore::windowNotInThisBuild(char const* window)
{
    Log::Warning("The {} is not part of this build", window);
}

void VistrelCore::openGeneralSettings()
{
    if (m_generalSettingsView == nullptr) {
        m_generalSettingsView = std::make_shared<Gui::GeneralSettingsView>(&*Dependency<Settings::Settings>(), nullptr);
        DependencyManager::RegisterWeak<Gui::GeneralSettingsView>(m_generalSettingsView);
    }
    Gui::OpenBeside(*m_generalSettingsView, m_mainView.get());
    Log::Information("General settings window {} presents",
                     static_cast<unsigned long long>(m_generalSettingsView->winId()));
}
void VistrelCore::openAssetLibrary()
{
    // The window goes with the core, while the application object still exists; the registry
    // only refers to it.
    if (!m_assetLibrary) {
        m_assetLibrary = Dependency<Gui::AssetLibraryWindow>().lock(true);
        if (!m_assetLibrary) {
            m_assetLibrary = std::make_shared<Gui::AssetLibraryWindowImpl>();
            DependencyManager::RegisterWeak<Gui::AssetLibraryWindow>(m_assetLibrary);
        }
    }
    std::shared_ptr<Gui::AssetLibraryWindow> const window = m_assetLibrary;
    window->assetChosen.reset();
    Assets::IAssetsPLUGIN* const plugin = m_link != nullptr ? m_link->AssetsPLUGIN() : nullptr;
    window->assetChosen([plugin](Ptr<Assets::AssetData> const& asset) { View::BeginAssetPlacement(asset, plugin); });
    ::activate(&*window);
}
void VistrelCore::openMaterials()
{
    if (!m_materialsPanel) {
        m_materialsPanel = std::make_unique<View::MaterialsPanel>(*m_materials);
    }
    // The list shows the host model's materials as they are now.
    m_materials->requestEntries();
    Gui::OpenBeside(m_materialsPanel->window(), m_mainView.get());
}
QWidget* VistrelCore::materialsWindow() const
{
    return m_materialsPanel ? &m_materialsPanel->window() : nullptr;
}

void VistrelCore::openCustomObjects()
{
    customObjects();
    Gui::OpenBeside(*m_objectsView, m_mainView.get());
    Log::Information("Custom lights window {} presents", static_cast<unsigned long long>(m_objectsView->winId()));
}
void VistrelCore::openUploadManagement()
{
    m_uploadsAndHelp->openUploadManagement(m_views.get(), m_mainView.get());
}
void VistrelCore::openFeedback()
{
    m_uploadsAndHelp->openFeedback();
}
void VistrelCore::openAbout()
{
    m_uploadsAndHelp->openAbout();
}

void VistrelCore::showErrorMessage(std::string const& text)
{
    // Asked by the plug-in while its tasks are taken: the box must not hold them up.
    Gui::ShowErrorWithoutWaiting(text);
}

void VistrelCore::close()
{
    QCoreApplication::quit();
}

void VistrelCore::SetSettingsValue(SetSettingsValueData const&) {}

namespace {

// The core's world and settings interfaces as they are when the scope is asked.
class CoreApiScope final : public RendererApi::IVistrelApiScope {
public:
    explicit CoreApiScope(VistrelCore& core)
        : m_core(core)
    {
    }
    bool TryGetWorldApi(RendererApi::IVistrelWorldApi*& out) override
    {
        out = m_core.VistrelWorldApi();
        return true;
    }
    bool TryGetSettingsApi(RendererApi::IVistrelSettingsApi*& out) override
    {
        out = m_core.VistrelSettingsApi();
        return true;
    }

private:
    VistrelCore& m_core;
};

} // namespace

std::unique_ptr<RendererApi::IVistrelApiScope> VistrelCore::BeginApiScope()
{
    return std::make_unique<CoreApiScope>(*this);
}

Vistrel::RendererApi::IVistrelWorldApi* VistrelCore::VistrelWorldApi()
{
    return m_worldApi.get();
}

Vistrel::RendererApi::IVistrelSettingsApi* VistrelCore::VistrelSettingsApi()
{
    return m_settingsApi.get();
}

Vistrel::ViewManagement::IViewManagementVISTREL* VistrelCore::ViewManagementVISTREL()
{
    return m_views.get();
}

Vistrel::CustomObjects::ICustomObjectsVISTREL* VistrelCore::CustomObjectsVISTREL()
{
    return customObjects();
}

ViewModel::Objects* VistrelCore::customObjects()
{
    if (m_objects == nullptr) {
        m_objects = std::make_shared<ViewModel::Objects>();
        m_objectsView = std::make_shared<Gui::ObjectsView>(nullptr);
        m_objectsView->bind(m_objects.get());
        if (m_link != nullptr) {
            m_objects->setPlugin(m_link->CustomObjectsPLUGIN());
        }
    }
    return m_objects.get();
}

Vistrel::Materials::IMaterialsVISTREL* VistrelCore::MaterialsVISTREL()
{
    return m_materials.get();
}

#include "moc_VistrelCore.cpp"
