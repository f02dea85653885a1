#pragma once

// The application's main window: the main toolbar above a row of the views management panel
// (when opened), the render area with the renderer's window, and the help panel (when opened).
// It turns the toolbar's actions into effects through its host (the core), keeps its size,
// position and maximised state across runs (QSettings group "MainView"), hides instead of
// closing (emitting onClosed), tells the renderer when it gains or loses activation, and
// serves the views model as its projection navigation handler. Main thread; the renderer's
// movement-mode callback is brought there.

#include <QMainWindow>
#include <QSet>

#include <memory>

#include "CameraParams.h"
#include "IProjectionNavigationHandler.h"

class IVistrel;
class MainToolBar;
class QBoxLayout;
class QWindow;

namespace Vistrel::Gui {
class IMainViewHost;
class RenderViewMenu;
} // namespace Vistrel::Gui

class MainView : public QMainWindow, public Vistrel::ViewModel::IProjectionNavigationHandler {
    Q_OBJECT
public:
    // renderer may be empty: the render area is then an empty widget.
    MainView(std::shared_ptr<IVistrel> renderer, Vistrel::Gui::IMainViewHost* host, QWidget* parent = nullptr);
    ~MainView() override;

    void setProjection(int state) override;
    void enableProjectionNavigation(bool enable) override;

    MainToolBar* toolBar() const { return m_toolBar; }
    QWidget* renderArea() const { return m_renderArea; }
    QWindow* renderWindow() const { return m_renderWindow; }
    QBoxLayout* panelLayout() const { return m_panelLayout; }
    int mode() const { return m_mode; }
    QWidget* viewManagementView();
    QWidget* helpView();
    void adjustPanelLayout();
    void readSettings();
    void writeSettings();

signals:
    void openRendererSettings();
    void openVisualSettings();
    void onClosed();
    void batchRendering();

public slots:
    void updateScreenshotHotkey();
    void enableBatchRendering(bool enable);

private slots:
    void onVisualSettings();
    void onRendererSettings();
    void closeEvent(QCloseEvent* event) override;
    void onHelpPanel();
    void onHelpPanelClose();
    void onSafeFrameClicked();
    void onMinimapClicked();
    void onFlyModeClicked();
    void onWalkModeClicked();
    void onVrHeadsetClicked();
    void onScreenshotClicked();
    void onBatchRenderingClicked();
    void onPanoramaMonoClicked();
    void onPanoramaStereoClicked();
    void onStandaloneExeClicked();
    void onStandaloneWebClicked();
    void setModeHome();
    void setModeViewManagement();
    void toggleModeViewManagement();
    void toggleHelpPanel();
    void toggleMiniMap();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectToolBar();
    void buildRenderArea();
    bool tryHideViewManagement();
    // Passes a key that reached the window itself on to the renderer; false when it stays here
    // (no render window, a text field has the focus, or the key came from the renderer).
    bool forwardToRenderWindow(QKeyEvent* event);
    bool consoleOpen() const;

    MainToolBar* m_toolBar = nullptr;
    std::shared_ptr<IVistrel> m_renderer;
    Vistrel::Gui::IMainViewHost* m_host;
    int m_mode = 0;
    QWidget* m_renderArea = nullptr;
    float m_devicePixelRatio = -1.0f;
    QWidget* m_helpView = nullptr;
    QWidget* m_viewManagementView = nullptr;
    QBoxLayout* m_panelLayout = nullptr;
    QWindow* m_renderWindow = nullptr;
    Vistrel::Gui::RenderViewMenu* m_renderViewMenu = nullptr;
    std::shared_ptr<void> m_resize;
    bool m_forwardingKey = false;
    // The keys pressed into the open console and not yet released: their releases are the
    // console's too (Escape that closed it does not also leave the side panels).
    QSet<int> m_consoleKeys;
};

// The renderer's movement-mode callback: brought to the main thread, it reaches the toolbar of
// the main window that lives (none once it is gone).
void setGlobalPointerToToolbar(MainToolBar* toolBar);
void setMovementModeForToolBar(MovementMode mode);
