#pragma once

// The application's core object: builds the services in a fixed order, connects to the plug-in
// over the link, consumes the plug-in's tasks on the main thread every millisecond (at most 100
// a tick), and carries out the window commands. main makes exactly one.

#include "core/GoneFrameErrors.h"
#include "render/WindowCaption.h"
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

#include "Include/Shared/Link/IVistrelApplication.h"
#include "gui/IMainViewHost.h"
#include "settings/IVistrelInstance.h"
#include "link/ProgressInfoImpl.h"
#include "state/HmdState.h"
#include "state/ViewportInformationProvider.h"
#include "system/System.EventHandler.h"
#include "tasks/ProgressMonitor.h"

class MainView;
class VistrelLink_VISTREL;
class VistrelRenderWindow;
class VistrelSettingsApiCore;
class VistrelWorldApiCore;
class IVistrel;

namespace Vistrel::Settings {
class HorizonTexturesProvider;
class LegacySettingsImporter;
class RendererSettingsSetter;
class RendererSettingsUpdater;
namespace Storage {
class GeneralSettingsStorage;
}
} // namespace Vistrel::Settings
namespace Vistrel::App {
class BlockedCloseRequests;
}
namespace Vistrel {
class WebServicesSetup;
class UploadsAndHelp;
} // namespace Vistrel
namespace Vistrel::View {
class IRendererVisualHandler;
}
namespace Vistrel::Gui {
class AssetLibraryWindow;
class BatchRendering;
class GeneralSettingsView;
class ObjectsView;
class RendererSettingsView;
class VisualSettingsView;
} // namespace Vistrel::Gui
namespace Vistrel::View {
class MaterialsPanel;
}
namespace Vistrel::ViewModel {
class Materials;
class Objects;
class ViewManagement;
} // namespace Vistrel::ViewModel

class VistrelCore : public QObject,
                    public Vistrel::IVistrelApplication,
                    public Vistrel::IWindowManagement,
                    public Vistrel::RendererApi::IVistrelInstance,
                    public Vistrel::RendererApi::IVistrelSettingsApi,
                    public Vistrel::Gui::IMainViewHost {
    Q_OBJECT
public:
    // channelId: none when the program runs without the plug-in. Throws the link's exception
    // when the plug-in end cannot be reached.
    VistrelCore(std::optional<std::string> const& channelId, bool enableRenderer, bool useTestSetup);
    ~VistrelCore() override;

    // IVistrelApplication
    void info(std::string const& text) override;
    void warning(std::string const& text) override;
    void critical(std::string const& text) override;
    Vistrel::IWindowManagement* WindowManagement() override { return this; }
    Vistrel::ViewManagement::IViewManagementVISTREL* ViewManagementVISTREL() override;
    // The objects view model, made on first use.
    Vistrel::CustomObjects::ICustomObjectsVISTREL* CustomObjectsVISTREL() override;
    Vistrel::RendererApi::IVistrelSettingsApi* VistrelSettingsApi() override;
    Vistrel::RendererApi::IVistrelWorldApi* VistrelWorldApi() override;
    Vistrel::Materials::IMaterialsVISTREL* MaterialsVISTREL() override;
    Vistrel::Gui::IProgressInfo* ProgressInfo() override { return m_progressInfo.get(); }

    // IWindowManagement
    void openMainView() override;
    void closeMainView() override;
    void openGeneralSettings() override;
    void openVisualSettings();
    void openRendererSettings();
    void openAssetLibrary() override;
    void openMaterials() override;
    void openCustomObjects() override;
    void openUploadManagement() override;
    void openFeedback() override;
    void openAbout() override;
    void showErrorMessage(std::string const& text) override;
    void close() override;

    // IVistrelInstance
    bool IsRunning() override { return true; }
    std::unique_ptr<Vistrel::RendererApi::IVistrelApiScope> BeginApiScope() override;

    // IVistrelSettingsApi: the plug-in's renderer properties.
    void SetSettingsValue(SetSettingsValueData const& data) override;

    // IMainViewHost: what the main window reaches of the core.
    QWindow* createRenderWindow(float const& pixelRatio, std::function<void(QKeyEvent*)> keyRelease,
                                QSize size) override;
    void resizeRenderWindow(QSize size) override;
    void renderWindowFocusLost() override;
    void setRendererProperty(Vistrel::String const& name, Vistrel::String const& value) override;
    void changeProjection(int state) override;
    void setProjectionNavigationHandler(Vistrel::ViewModel::IProjectionNavigationHandler* handler) override;
    void takeScreenshot(QWidget* parent) override;
    void capturePanoramaMono() override;
    void exportWebStandalone() override;
    void rendererFailed() override;
    QWidget* createViewManagementPanel(QWidget* parent) override;
    QWidget* createHelpPanel(QWidget* parent) override;
    // During a capture: asks whether to stop it and close or to keep it going; stopping cancels
    // it as its Cancel button does.
    bool mayCloseMainView() override;

    VistrelLink_VISTREL* commAPI() const noexcept { return m_link.get(); }
    // The main window with the render window inside, made on first use (none without a
    // renderer).
    MainView* mainView();
    // The materials editor's window once it has been opened, else null.
    QWidget* materialsWindow() const;
    Vistrel::Hmd::HmdState& headsetState() noexcept { return *m_headset; }
    Vistrel::ViewportInformationProvider& viewportInformation() noexcept { return m_viewport; }
    Vistrel::ViewModel::ViewManagement* viewManagement() const noexcept { return m_views.get(); }

    // "(" HH:mm:ss.zzz ") [CommLayer]".
    static QString logPrefix();

private:
    void startRenderer();
    void initVistrelLink(std::string const& channelId);
    void startVistrelLink();
    void consumeTasks();
    // Closes the application, with a message, once the plug-in's process has ended.
    void closeWhenPluginEnded();
    // The closing steps: the main view hides and the plug-in is told.
    void onMainViewClosed();
    // The user closed the main view: the closing steps; without a plug-in the application ends.
    void onMainViewClosedByUser();
    // Shows the caption on the main view, when there is one.
    void showCaption();
    void windowNotInThisBuild(char const* window);
    // A toolbar command whose window or work is not part of this build: logged and said.
    void commandNotInThisBuild(char const* command);
    // The batch rendering dialog, run modally.
    void openBatchRendering();
    // The objects view model with its panel, made on first use.
    Vistrel::ViewModel::Objects* customObjects();

    // Set when the core's destructor begins; declared before the main view, which asks the core
    // while it goes (the members it would reach are gone by then).
    bool m_closing = false;
    // Declared first, released last: the main view holds the renderer to the end.
    std::unique_ptr<MainView> m_mainView;
    // Inside the main view's render area, which owns it.
    VistrelRenderWindow* m_renderWindow = nullptr;
    // The main window's close button during a capture, whose progress window blocks it.
    std::unique_ptr<Vistrel::App::BlockedCloseRequests> m_blockedClose;
    // The X server's word that a window's frame went as the window was hidden: the trace's.
    Vistrel::App::GoneFrameErrors m_goneFrameErrors;
    WindowCaption m_caption;
    std::shared_ptr<IVistrel> m_renderer;
    std::shared_ptr<Vistrel::Settings::Storage::GeneralSettingsStorage> m_generalSettings;
    std::shared_ptr<VistrelWorldApiCore> m_worldApi;
    std::shared_ptr<VistrelSettingsApiCore> m_settingsApi;
    std::shared_ptr<Vistrel::Hmd::HmdState> m_headset;
    std::shared_ptr<Vistrel::Settings::HorizonTexturesProvider> m_horizons;
    std::shared_ptr<Vistrel::Settings::RendererSettingsSetter> m_settingsSetter;
    std::shared_ptr<Vistrel::View::IRendererVisualHandler> m_visualHandler;
    std::shared_ptr<Vistrel::Settings::RendererSettingsUpdater> m_settingsUpdater;
    std::shared_ptr<Vistrel::Settings::LegacySettingsImporter> m_legacyImporter;
    std::shared_ptr<VistrelLink_VISTREL> m_link;
    std::shared_ptr<Vistrel::ViewModel::ViewManagement> m_views;
    std::shared_ptr<Vistrel::ViewModel::Materials> m_materials;
    std::shared_ptr<Vistrel::ViewModel::Objects> m_objects;
    // The settings windows and the objects panel, made on first opening and kept.
    std::shared_ptr<Vistrel::Gui::VisualSettingsView> m_visualSettings;
    std::shared_ptr<Vistrel::Gui::RendererSettingsView> m_rendererSettings;
    std::shared_ptr<Vistrel::Gui::GeneralSettingsView> m_generalSettingsView;
    std::shared_ptr<Vistrel::Gui::ObjectsView> m_objectsView;
    std::shared_ptr<Vistrel::Gui::BatchRendering> m_batchRendering;
    std::unique_ptr<Vistrel::View::MaterialsPanel> m_materialsPanel;
    std::shared_ptr<Vistrel::Gui::AssetLibraryWindow> m_assetLibrary;
    std::unique_ptr<Vistrel::WebServicesSetup> m_webServices;
    std::unique_ptr<Vistrel::UploadsAndHelp> m_uploadsAndHelp;
    QTimer m_linkTimer;
    QTimer m_pluginWatchTimer;
    Vistrel::ViewportInformationProvider m_viewport;
    Vistrel::Dependency<Vistrel::ProgressMonitor> m_progressMonitor;
    std::shared_ptr<ProgressInfoImpl> m_progressInfo;
};
