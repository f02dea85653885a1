#pragma once

// The strip across the top of the main window: a left group (home and view management modes,
// the screenshot, panorama and standalone drop-downs), a centre toggle that folds the strip to
// 16 pixels, and a right group (mini map, safe frame, projection and navigation drop-downs, VR
// headset, the two settings windows, the help panel). It keeps only its display state; the main
// window connects to its public actions and calls its setters. The settings actions reach the
// parent's slots onVisualSettings() and onRendererSettings() by name. Main thread.

#include <QIcon>
#include <QMap>
#include <QWidget>

#include "CameraParams.h"

class QAction;
class QToolBar;
class QMenu;
class QToolButton;
class Selection;
class ToolBarBase;

class MainToolBar : public QWidget {
    Q_OBJECT
public:
    explicit MainToolBar(QWidget* parent);
    ~MainToolBar() override;

    QAction* addMenuAction(QMenu* menu, QString const& iconPath, QString const& text, QString const& toolTip,
                           bool checkable);
    Selection* addSelection(QToolBar* bar, QMenu* menu, char const* iconPath);
    // `name` names the bar that holds the menu's button.
    void addMenu(QToolBar* bar, QMenu* menu, QString const& toolTip, QString const& name);
    QIcon activateMenuAction(QToolButton* button, QAction* action);

    // 0 flying, 1 walking; any other value changes nothing.
    void setMovementMode(MovementMode mode);
    void setProjectionNavigationEnabled(bool enabled);
    void setNavigationEnabled(bool enabled);
    void updateNavigationEnabled();
    // The panorama drop-down is enabled only for the perspective projection (the setting).
    void followProjection();
    // The screenshot entry's shortcut and text from the settings' hot key.
    void updateScreenshotHotkey();
    // The unfolded height.
    static int expectedInitialHeight() { return 40; }

    // The drop-down button made for a menu by addMenu; null for others.
    QToolButton* menuButton(QMenu* menu) const { return m_menuButtons.value(menu); }
    QAction* hideShowAction() const { return m_hideShowAction; }
    ToolBarBase* leftToolBar() const { return m_leftToolBar; }
    ToolBarBase* rightToolBar() const { return m_rightToolBar; }
    Selection* panoramaSelection() const { return m_panoramaSelection; }

public slots:
    void onHideShow();
    void setHandCursor();
    void onMenuAction(QAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildLeftGroup();
    void buildFoldToggle(QToolBar* centre);
    void buildRightGroup();

    QIcon m_menuArrowIcon;
    QIcon m_checkMarkIcon;
    QIcon m_hideShowIcon;
    QAction* m_hideShowAction = nullptr;
    ToolBarBase* m_leftToolBar = nullptr;
    ToolBarBase* m_rightToolBar = nullptr;

public:
    QMenu* m_screenshotMenu = nullptr;
    Selection* m_screenshotSelection = nullptr;
    QMenu* m_panoramaMenu = nullptr;
    Selection* m_panoramaSelection = nullptr;
    QMenu* m_standaloneMenu = nullptr;
    QMenu* m_projectionMenu = nullptr;
    QMenu* m_navigationMenu = nullptr;

    QAction* m_visualSettingsAction = nullptr;
    QAction* m_windowSettingsAction = nullptr;
    QAction* m_helpAction = nullptr;
    QAction* m_homeAction = nullptr;
    QAction* m_viewManagementAction = nullptr;
    QAction* m_safeFrameAction = nullptr;
    QAction* m_minimapAction = nullptr;
    QAction* m_flyAction = nullptr;
    QAction* m_walkAction = nullptr;
    QAction* m_perspectiveAction = nullptr;
    QAction* m_twoPointAction = nullptr;
    QAction* m_orthographicAction = nullptr;
    QAction* m_vrHeadsetAction = nullptr;
    QAction* m_screenshotAction = nullptr;
    QAction* m_batchRenderingAction = nullptr;
    QAction* m_panoramaMonoAction = nullptr;
    QAction* m_panoramaStereoAction = nullptr;
    QAction* m_standaloneExeAction = nullptr;
    QAction* m_standaloneWebAction = nullptr;

private:
    QMap<QMenu*, QToolButton*> m_menuButtons;
    QMap<QAction*, QIcon> m_actionIcons;
    bool m_projectionNavigationEnabled = true;
    bool m_navigationEnabled = true;
};
