/*
 * Builds the window around a toolbar, a widget that embeds the renderer's window, and two side
 * panels created when first needed. Toolbar clicks arrive as triggered() signals and go on to the
 * host or the renderer, while projection and movement-mode changes made elsewhere come back
 * through a settings listener, the navigation handler and a file-level toolbar pointer. Keys that
 * reach the window are first offered to the render window, whose callback brings releases back to
 * act as shortcuts. m_mode and the checked actions must agree on whether the views panel is open,
 * so the mode methods change them together.
 */
#include "MainView.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include "Dialogs.h"
#include "IMainViewHost.h"
#include "MainToolBar.h"
#include "RenderViewMenu.h"
#include "StyleSheets.h"
#include "Vistrel.h"
#include "logging/Log.h"
#include "services/Dependency.h"
#include "settings/Settings.h"
#include "tasks/MainThread.h"

using namespace Vistrel;

namespace {

// The renderer's callback is a plain function that carries no object, so it finds the toolbar
// here. The pointer turns null when the toolbar is destroyed, and a later window's toolbar
// replaces an earlier one.
QPointer<MainToolBar> gToolbar;
Dependency<Settings::Settings> viewSettings;

QSize const windowDefaultSize(800, 600);
QSize const windowMinimumSize(800, 600);
QSize const windowMaximumSize(8192, 4096);

} // namespace

void setGlobalPointerToToolbar(MainToolBar* toolBar)
{
    gToolbar = toolBar;
}

void setMovementModeForToolBar(MovementMode mode)
{
    InvokeOnMainThread(
        [mode] {
            // Tested inside the lambda, on the main thread, because the toolbar may be destroyed
            // between the renderer's call and this one.
            if (gToolbar) {
                gToolbar->setMovementMode(mode);
            }
        },
        true);
}

MainView::MainView(std::shared_ptr<IVistrel> renderer, Gui::IMainViewHost* host, QWidget* parent)
    : QMainWindow(parent)
    , m_renderer(std::move(renderer))
    , m_host(host)
{
    setObjectName(QStringLiteral("MainView"));
    Gui::SetWindowLevel(this, Gui::WindowManager::Normal);
    Gui::ApplyStyles(this, ":/Resources/vistrel.css");
    setWindowTitle(tr("Vistrel"));
    // Must precede buildRenderArea(), which uses the window size and m_devicePixelRatio set here.
    readSettings();
    m_toolBar = new MainToolBar(this);
    // Set before buildRenderArea() registers the movement-mode callback, which reports through
    // this pointer.
    setGlobalPointerToToolbar(m_toolBar);
    connectToolBar();
    updateScreenshotHotkey();
    buildRenderArea();
    m_renderArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    central->setFocusPolicy(Qt::ClickFocus);
    column->addWidget(m_toolBar);
    m_panelLayout = new QHBoxLayout();
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(0);
    column->addLayout(m_panelLayout, 0);
    m_panelLayout->addWidget(m_renderArea);
    // Spare height is shared 1 to 1000, so practically all of it goes to the panel row and not to
    // the toolbar.
    column->setStretch(0, 1);
    column->setStretch(1, 1000);
    setCentralWidget(central);

    // m_mode is still 0 here, so this marks the home action and creates no panel.
    setModeHome();
    // The destructor does not take this subscription back, so the listener holds a QPointer and
    // does nothing once the window is gone.
    QPointer<MainView> const self(this);
    viewSettings->ProjectionMode.addChangedEvent([self](BasicTypes::ProjectionModes mode) {
        if (self) {
            // The cast relies on the enum's values following the order of the entries in
            // setProjection().
            self->setProjection(static_cast<int>(mode));
        }
    });
    // Done last because the handler's methods use m_toolBar, which has to exist before the host
    // can call them.
    m_host->setProjectionNavigationHandler(this);
}

// The host is not owned and is still called here, so it must outlive the window. Without this call
// it would keep a pointer to a destroyed handler.
MainView::~MainView()
{
    m_host->setProjectionNavigationHandler(nullptr);
}

// Connects triggered() and not toggled(): setChecked() raises only the latter, so the methods
// below can correct an action's mark without running its handler again.
void MainView::connectToolBar()
{
    MainToolBar* bar = m_toolBar;
    connect(bar->m_helpAction, &QAction::triggered, this, &MainView::onHelpPanel);
    connect(bar->m_homeAction, &QAction::triggered, this, &MainView::setModeHome);
    connect(bar->m_viewManagementAction, &QAction::triggered, this, &MainView::setModeViewManagement);
    connect(bar->m_safeFrameAction, &QAction::triggered, this, &MainView::onSafeFrameClicked);
    connect(bar->m_minimapAction, &QAction::triggered, this, &MainView::onMinimapClicked);
    connect(bar->m_flyAction, &QAction::triggered, this, &MainView::onFlyModeClicked);
    connect(bar->m_walkAction, &QAction::triggered, this, &MainView::onWalkModeClicked);
    // The numbers given to changeProjection() are the ones setProjection() accepts: 0 perspective,
    // 1 two-point, 2 orthographic.
    connect(bar->m_perspectiveAction, &QAction::triggered, this, [this] {
        m_host->changeProjection(0);
        m_toolBar->setNavigationEnabled(true);
    });
    connect(bar->m_twoPointAction, &QAction::triggered, this, [this] {
        m_host->changeProjection(1);
        m_toolBar->setNavigationEnabled(true);
    });
    connect(bar->m_orthographicAction, &QAction::triggered, this, [this] {
        m_host->changeProjection(2);
        m_toolBar->m_flyAction->setChecked(true);
        m_toolBar->m_walkAction->setChecked(false);
        m_toolBar->setNavigationEnabled(false);
    });
    connect(bar->m_vrHeadsetAction, &QAction::triggered, this, &MainView::onVrHeadsetClicked);
    connect(bar->m_screenshotAction, &QAction::triggered, this, &MainView::onScreenshotClicked);
    connect(bar->m_batchRenderingAction, &QAction::triggered, this, &MainView::onBatchRenderingClicked);
    connect(bar->m_panoramaMonoAction, &QAction::triggered, this, &MainView::onPanoramaMonoClicked);
    connect(bar->m_panoramaStereoAction, &QAction::triggered, this, &MainView::onPanoramaStereoClicked);
    connect(bar->m_standaloneExeAction, &QAction::triggered, this, &MainView::onStandaloneExeClicked);
    connect(bar->m_standaloneWebAction, &QAction::triggered, this, &MainView::onStandaloneWebClicked);
}

// Needs the toolbar, whose expected height is taken off the render size and whose actions go to
// the render view menu.
void MainView::buildRenderArea()
{
    QSize const renderSize(width(), height() - MainToolBar::expectedInitialHeight());
    m_renderWindow = m_renderer != nullptr ? m_host->createRenderWindow(
                         m_devicePixelRatio, [this](QKeyEvent* event) { keyReleaseEvent(event); }, renderSize)
                                           : nullptr;
    // Reached without a renderer or when the host gives no window. The plain widget keeps the
    // layout the same, and m_renderWindow stays null, which is what the key and focus code tests.
    if (m_renderWindow == nullptr) {
        m_renderArea = new QWidget(this);
        return;
    }
    // The container takes ownership of the render window, so m_renderWindow must not be deleted
    // separately or used after m_renderArea is gone.
    m_renderArea = QWidget::createWindowContainer(m_renderWindow, this);
    m_renderArea->setObjectName(QStringLiteral("renderArea"));
    // Keys go to the renderer from the start: the area holds the focus, which passes it on to
    // the render window whenever the main window is activated.
    m_renderArea->setFocusPolicy(Qt::StrongFocus);
    m_renderArea->setFocus();
    Vistrel_RegisterMovementModeChanged(m_renderer.get(), setMovementModeForToolBar);
    m_renderViewMenu = new Vistrel::Gui::RenderViewMenu(m_renderer.get(), m_toolBar->m_screenshotAction,
                                                        m_toolBar->m_helpAction, this);
    // Only the last resize of a burst reaches the renderer, 0.1 s after it.
    m_renderArea->installEventFilter(this);
    // A key pressed while the console is open is the console's, its release included.
    m_renderWindow->installEventFilter(this);
}

// Only observes: both branches fall through to the base class, so the watched objects still
// receive their events.
bool MainView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_renderWindow && event->type() == QEvent::KeyPress) {
        auto const* key = static_cast<QKeyEvent const*>(event);
        // Auto-repeats are left out so that a key already held down when the console opened is not
        // counted as typed into it.
        if (!key->isAutoRepeat() && consoleOpen()) {
            m_consoleKeys.insert(key->key());
        }
    }
    if (watched == m_renderArea && event->type() == QEvent::Resize) {
        QPointer<QWidget> const area(m_renderArea);
        Gui::IMainViewHost* const host = m_host;
        // Each new resize replaces the handle of the pending timer. The size is read when the
        // timer fires, so the renderer gets the final one.
        m_resize = OnTimeout(
            [this, area, host] {
                if (area) {
                    host->resizeRenderWindow(area->size());
                }
                m_resize.reset();
            },
            0.1, false);
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- modes and side panels

void MainView::setModeHome()
{
    // The marks are set first, as if the switch had succeeded, and are put back below if the views
    // panel refuses to hide.
    m_toolBar->m_homeAction->setChecked(true);
    m_toolBar->m_viewManagementAction->setChecked(false);
    // Outside mode 1 there is nothing to hide, and the short circuit keeps tryHideViewManagement()
    // from creating the panel just to hide it.
    if (m_mode != 1 || tryHideViewManagement()) {
        m_mode = 0;
        if (m_helpView != nullptr) {
            QMetaObject::invokeMethod(m_helpView, "setModeHome");
        }
        return;
    }
    // The panel refused, so m_mode stays 1 and the marks return to views management.
    m_toolBar->m_homeAction->setChecked(false);
    m_toolBar->m_viewManagementAction->setChecked(true);
}

void MainView::setModeViewManagement()
{
    m_toolBar->m_homeAction->setChecked(false);
    m_toolBar->m_viewManagementAction->setChecked(true);
    // The marks are restored even when the mode is already on, since clicking a checked action may
    // have cleared its mark.
    if (m_mode == 1) {
        return;
    }
    m_mode = 1;
    viewManagementView()->show();
    if (m_helpView != nullptr) {
        QMetaObject::invokeMethod(m_helpView, "setModeViewManagement");
    }
}

void MainView::toggleModeViewManagement()
{
    if (m_toolBar->m_viewManagementAction->isChecked()) {
        setModeHome();
    } else {
        setModeViewManagement();
    }
}

// Returns false only when the panel's own tryHide() says so. A panel without that slot is simply
// hidden, which counts as success.
bool MainView::tryHideViewManagement()
{
    QWidget* panel = viewManagementView();
    bool hidden = true;
    if (panel->metaObject()->indexOfSlot("tryHide()") >= 0) {
        // The return value is available at once because the panel lives in this thread and the
        // call is therefore direct.
        QMetaObject::invokeMethod(panel, "tryHide", Q_RETURN_ARG(bool, hidden));
    } else {
        panel->hide();
    }
    return hidden;
}

QWidget* MainView::viewManagementView()
{
    if (m_viewManagementView == nullptr) {
        m_viewManagementView = m_host->createViewManagementPanel(this);
        // The panel is known only as a QWidget, so its signal is looked up by signature at run
        // time. The string-based connect also needs setModeHome() to remain a slot under this
        // name; a rename would fail only at run time.
        if (m_viewManagementView->metaObject()->indexOfSignal("closePanel()") >= 0) {
            connect(m_viewManagementView, SIGNAL(closePanel()), this, SLOT(setModeHome()));
        }
        // An explicit hide() keeps the layout from showing the panel when it is inserted, so it
        // appears only when a caller shows it.
        m_viewManagementView->hide();
        // Index 0 puts the panel before the render area, whichever panel was created first.
        m_panelLayout->insertWidget(0, m_viewManagementView);
        adjustPanelLayout();
    }
    return m_viewManagementView;
}

QWidget* MainView::helpView()
{
    if (m_helpView == nullptr) {
        m_helpView = m_host->createHelpPanel(this);
        if (m_helpView->metaObject()->indexOfSignal("closePanel()") >= 0) {
            connect(m_helpView, SIGNAL(closePanel()), this, SLOT(onHelpPanelClose()));
        }
        m_helpView->hide();
        m_panelLayout->addWidget(m_helpView);
        adjustPanelLayout();
    }
    return m_helpView;
}

void MainView::adjustPanelLayout()
{
    m_panelLayout->setStretch(0, 1);
    m_panelLayout->setStretch(1, 100);
    if (m_panelLayout->count() > 2) {
        m_panelLayout->setStretch(2, 1);
    }
}

void MainView::onHelpPanel()
{
    if (!m_toolBar->m_helpAction->isChecked()) {
        helpView()->hide();
        return;
    }
    QWidget* help = helpView();
    // The help panel is told the mode before it is shown. While it does not exist, mode changes
    // skip it, so a newly created one would not know the current mode.
    QMetaObject::invokeMethod(help, m_mode == 1 ? "setModeViewManagement" : "setModeHome");
    help->show();
}

void MainView::onHelpPanelClose()
{
    // Clearing the mark raises no triggered(), so onHelpPanel() does not run and the panel has to
    // be hidden here.
    m_toolBar->m_helpAction->setChecked(false);
    helpView()->hide();
}

void MainView::toggleHelpPanel()
{
    m_toolBar->m_helpAction->setChecked(!m_toolBar->m_helpAction->isChecked());
    // setChecked() alone would change only the mark. Emitting triggered() runs onHelpPanel(), just
    // as a click would.
    emit m_toolBar->m_helpAction->triggered(m_toolBar->m_helpAction->isChecked());
}

void MainView::toggleMiniMap()
{
    // The mark changes before the signal is emitted because onMinimapClicked() reads the action's
    // state, not the signal's argument.
    m_toolBar->m_minimapAction->setChecked(!m_toolBar->m_minimapAction->isChecked());
    emit m_toolBar->m_minimapAction->triggered(m_toolBar->m_minimapAction->isChecked());
}

// ---- toolbar reactions

void MainView::onVisualSettings()
{
    emit openVisualSettings();
}

void MainView::onRendererSettings()
{
    emit openRendererSettings();
}

void MainView::onSafeFrameClicked()
{
    if (m_renderer != nullptr) {
        Vistrel_ShowCaptureSafeFrame(m_renderer.get(), m_toolBar->m_safeFrameAction->isChecked(), nullptr);
    }
}

void MainView::onMinimapClicked()
{
    if (m_renderer != nullptr) {
        m_host->setRendererProperty("r_miniMap", m_toolBar->m_minimapAction->isChecked() ? "1" : "0");
    }
}

void MainView::onFlyModeClicked()
{
    m_host->setRendererProperty("sp_fly", "1");
}

void MainView::onWalkModeClicked()
{
    m_host->setRendererProperty("sp_fly", "0");
}

void MainView::onVrHeadsetClicked() {}

void MainView::onScreenshotClicked()
{
    m_host->takeScreenshot(this);
}

void MainView::onBatchRenderingClicked()
{
    emit batchRendering();
}

void MainView::onPanoramaMonoClicked()
{
    if (m_renderer != nullptr) {
        m_host->capturePanoramaMono();
    }
}

void MainView::onPanoramaStereoClicked() {}

void MainView::onStandaloneExeClicked() {}

void MainView::onStandaloneWebClicked()
{
    if (m_renderer != nullptr) {
        m_host->exportWebStandalone();
    }
}

void MainView::enableBatchRendering(bool enable)
{
    m_toolBar->m_batchRenderingAction->setEnabled(enable);
}

void MainView::updateScreenshotHotkey()
{
    m_toolBar->updateScreenshotHotkey();
}

// ---- projection navigation

void MainView::setProjection(int state)
{
    QAction* const entries[] = {m_toolBar->m_perspectiveAction, m_toolBar->m_twoPointAction,
                                m_toolBar->m_orthographicAction};
    // The range check guards the array index: 2 selects the orthographic action, while -1 or 3 is
    // ignored.
    if (state >= 0 && state <= 2) {
        m_toolBar->onMenuAction(entries[state]);
    }
}

void MainView::enableProjectionNavigation(bool enable)
{
    m_toolBar->setProjectionNavigationEnabled(enable);
    if (enable) {
        // The toolbar follows the current projection. The setting's change event is not raised
        // again for it: its other listeners would set the renderer's projection anew, over the
        // field of view the host's camera gave.
        setProjection(static_cast<int>(viewSettings->ProjectionMode.get()));
        m_toolBar->followProjection();
    }
}

// ---- window events

bool MainView::forwardToRenderWindow(QKeyEvent* event)
{
    // The flag is set while a copy is being delivered. If the render window hands the key back
    // meanwhile, the nested call returns false and the key is handled here instead of circling.
    if (m_renderWindow == nullptr || m_forwardingKey) {
        return false;
    }
    QWidget const* focus = QApplication::focusWidget();
    // A focused text field keeps its keys; otherwise letters typed into it would also drive the
    // renderer.
    if (focus != nullptr && focus != m_renderArea && focus->inherits("QLineEdit")) {
        return false;
    }
    m_forwardingKey = true;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(), event->nativeVirtualKey(),
                   event->nativeModifiers(), event->text(), event->isAutoRepeat(), static_cast<ushort>(event->count()));
    // sendEvent() returns only after delivery, so the flag covers the render window's callback as
    // well. The copy also passes through eventFilter(), which can record it as a console key.
    QCoreApplication::sendEvent(m_renderWindow, &copy);
    m_forwardingKey = false;
    return true;
}

bool MainView::consoleOpen() const
{
    // While the renderer's console is open the keys are text typed into it, not shortcuts.
    bool open = false;
    // A failed query counts as closed. The && order matters: open is read only after the call has
    // filled it in.
    return m_renderer != nullptr && Vistrel_IsConsoleOpen(m_renderer.get(), &open) == OK && open;
}

void MainView::keyPressEvent(QKeyEvent* event)
{
    if (!forwardToRenderWindow(event)) {
        QMainWindow::keyPressEvent(event);
    }
}

void MainView::keyReleaseEvent(QKeyEvent* event)
{
    // A key released while the main window's own widgets have the focus reaches the renderer
    // too; the render window then hands it back here through its key callback.
    if (forwardToRenderWindow(event)) {
        return;
    }
    // Removed before any other test so that the key leaves the set even when no shortcut runs. For
    // example, Escape pressed in the console is recorded, and its release finds it here and does
    // not call setModeHome().
    bool const consoleKey = m_consoleKeys.remove(event->key());
    QWidget const* focus = QApplication::focusWidget();
    if ((focus == nullptr || qstrcmp(focus->metaObject()->className(), "QLineEdit") != 0) && !consoleOpen()
        && !consoleKey) {
        switch (event->key()) {
        case Qt::Key_Escape:
            setModeHome();
            break;
        case Qt::Key_F:
            toggleModeViewManagement();
            break;
        case Qt::Key_H:
            toggleHelpPanel();
            break;
        case Qt::Key_M:
            toggleMiniMap();
            break;
        default:
            break;
        }
    }
    QMainWindow::keyReleaseEvent(event);
}

void MainView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && m_renderer != nullptr) {
        bool const active = isActiveWindow();
        // The host hears of the lost focus before the renderer is told of the new activation
        // state.
        if (!active && m_renderWindow != nullptr) {
            m_host->renderWindowFocusLost();
        }
        VistrelResult const result = Vistrel_TriggerWindowFocusChanged(m_renderer.get(), active);
        if (result != OK) {
            Log::Error("Vistrel_TriggerWindowFocusChanged: {}", Vistrel_ResultName(result));
        }
    }
    QMainWindow::changeEvent(event);
}

void MainView::closeEvent(QCloseEvent* event)
{
    Log::Debug("closeEvent", testAttribute(Qt::WA_DeleteOnClose));
    // Ignored first, so on every path the window is hidden at most and Qt does not close it.
    event->ignore();
    if (!m_host->mayCloseMainView()) {
        return;
    }
    // Must come before hide(), since writeSettings() stores nothing for a hidden window.
    writeSettings();
    // A full-screen window first returns to normal and is hidden two seconds later, so onClosed()
    // comes after that delay and not from within this call.
    if (isFullScreen()) {
        showNormal();
        QPointer<MainView> const self(this);
        QTimer::singleShot(2000, this, [self] {
            InvokeOnMainThread(
                [self] {
                    // Checked again here because the window may be destroyed before this callable
                    // runs.
                    if (self) {
                        self->hide();
                        emit self->onClosed();
                    }
                },
                false);
        });
        return;
    }
    hide();
    emit onClosed();
}

// ---- geometry

void MainView::readSettings()
{
    QSettings store;
    store.beginGroup(QStringLiteral("MainView"));
    // Stays -1 unless the stored or centred position is found to lie on a screen.
    m_devicePixelRatio = -1.0f;
    // The minimum is applied before the maximum: a stored 500x9000 becomes 800x9000 and then
    // 800x4096.
    QSize const size = store.value(QStringLiteral("size"), windowDefaultSize)
                           .toSize()
                           .expandedTo(windowMinimumSize)
                           .boundedTo(windowMaximumSize);
    QPoint position(0, 0);
    QList<QScreen*> const screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        Log::Error("No screens");
    } else {
        QSize const screen = screens.first()->size();
        if (screen.width() <= windowMinimumSize.width() || screen.height() <= windowMinimumSize.height()) {
            Log::Error("Wrong main screen size: {}x{}", screen.width(), screen.height());
        } else {
            // On a 1920x1080 screen an 800x600 window gets (560, 240). The max() keeps a window
            // larger than the screen from starting at a negative position.
            QPoint const centred(std::max(0, screen.width() / 2 - size.width() / 2),
                                 std::max(0, screen.height() / 2 - size.height() / 2));
            position = store.value(QStringLiteral("pos"), centred).toPoint();
            // Only the top-left corner is tested. When no screen contains it, for instance after a
            // monitor was unplugged, the window is centred instead.
            if (QScreen const* under = QGuiApplication::screenAt(position)) {
                m_devicePixelRatio = static_cast<float>(under->devicePixelRatio());
            } else {
                position = centred;
            }
        }
    }
    // The window's own area, without the frame that the window manager adds around it: a position
    // that included the frame placed the window's area there, and the window crept up by its title
    // bar at every start until the title bar was off the screen.
    setGeometry(QRect(position, size));
    if (store.value(QStringLiteral("isMaximized"), false).toBool()) {
        showMaximized();
    }
}

void MainView::writeSettings()
{
    // A hidden or full-screen window leaves the stored values untouched, so the full-screen size
    // never replaces the normal one.
    if (isHidden() || isFullScreen()) {
        return;
    }
    bool const maximised = isMaximized();
    // The window is briefly restored so that size() and geometry() give its normal values.
    // Processing events lets the change take effect before they are read, and the window is
    // maximised again afterwards.
    if (maximised) {
        showNormal();
        QCoreApplication::processEvents();
    }
    QSettings store;
    store.beginGroup(QStringLiteral("MainView"));
    store.setValue(QStringLiteral("size"), size());
    // geometry() leaves out the window frame, matching the setGeometry() call in readSettings().
    store.setValue(QStringLiteral("pos"), geometry().topLeft());
    store.setValue(QStringLiteral("isMaximized"), maximised);
    if (maximised) {
        showMaximized();
        QCoreApplication::processEvents();
    }
}

#include "moc_MainView.cpp"
