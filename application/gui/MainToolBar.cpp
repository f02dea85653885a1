/*
 * Builds a strip of tool buttons in three parts and keeps their look in step with modes and
 * settings. The constructor loads the shared arrow and check mark icons, lays out the bars and
 * fills them. Drop-downs come in two kinds: a Selection around a menu with a default entry, and a
 * tool button whose menu holds one checked choice. Both use the icon addMenuAction stores for each
 * entry, so entries must exist before their button is made. A user's pick of a checked choice goes
 * through onMenuAction, while the setters change the buttons directly.
 */
#include "MainToolBar.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QToolButton>

#include "MenuStyle.h"
#include "Selection.h"
#include "StyleProperties.h"
#include "ToolBarBase.h"
#include "ToolbarIcons.h"
#include "qt/QPtr.h"
#include "services/Dependency.h"
#include "settings/Settings.h"
#include "tasks/Dispatch.h"

using namespace Vistrel;

namespace {

Dependency<Settings::Settings> toolbarSettings;

QColor const* const white = &colorOfActiveIcon;
QColor const* const orange = &colorOfActiveMenuIcon;

IconColors checkedWhite()
{
    return IconColors(nullptr, nullptr, white, white);
}

// A control's name with the key that does the same, in the one form every tool tip uses:
// "Help Panel [H]".
QString withKey(QString const& text, char const* key)
{
    return text + QStringLiteral(" [") + QLatin1String(key) + QStringLiteral("]");
}

// Qt wraps rich text in tool tips by itself; this keeps the name and its key together on one line,
// as in Home Mode [Esc].
QString nobr(QString const& text, char const* key)
{
    return QStringLiteral("<nobr>") + withKey(text, key) + QStringLiteral("</nobr>");
}

QSpacerItem* expandingSpacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

MainToolBar::MainToolBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mainToolBar"));
    // Without this attribute a plain QWidget subclass does not paint the background a style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground);
    // Both icons must be loaded before the groups are built: addMenuAction draws the check mark
    // into its entries, and the drop-down buttons draw the arrow.
    m_menuArrowIcon = icon(":/Resources/icons/toolbar/arrow/chevron-down.svg", IconColors(), 12);
    m_checkMarkIcon = icon(":/Resources/icons/toolbar/arrow/check.svg", IconColors(orange, orange), 28);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* left = new QHBoxLayout();
    m_leftToolBar = new ToolBarBase(this);
    m_leftToolBar->setIconSize(QSize(28, 28));
    left->addWidget(m_leftToolBar);
    left->addItem(expandingSpacer());
    // Left and right get the same stretch and the centre none, so spare width is shared equally
    // and the fold toggle stays in the middle. The spacers push each group to its outer edge.
    outer->addLayout(left, 50);
    auto* centre = new QToolBar(this);
    centre->setObjectName(QStringLiteral("foldToolBar"));
    centre->setIconSize(QSize(40, 40));
    outer->addWidget(centre);
    auto* right = new QHBoxLayout();
    right->addItem(expandingSpacer());
    m_rightToolBar = new ToolBarBase(this);
    m_rightToolBar->setIconSize(QSize(28, 28));
    right->addWidget(m_rightToolBar);
    outer->addLayout(right, 50);

    buildLeftGroup();
    buildFoldToggle(centre);
    buildRightGroup();
    setWindowsStyle(m_leftToolBar);
    setWindowsStyle(m_rightToolBar);
    setMaximumHeight(expectedInitialHeight());
    // Neither group folds buttons away behind an extension while the strip is wide enough for
    // both: the spacers give way first.
    for (ToolBarBase* group : {m_leftToolBar, m_rightToolBar}) {
        // The groups must be filled by now, because the size hint counts the buttons they hold.
        group->setMinimumWidth(group->sizeHint().width());
    }
}

MainToolBar::~MainToolBar()
{
    // Both menus are also children of this widget. A deleted child leaves its parent's list, so
    // the base destructor does not delete them a second time.
    delete m_projectionMenu;
    delete m_navigationMenu;
}

void MainToolBar::buildLeftGroup()
{
    ToolBarBase* bar = m_leftToolBar;
    // Receiver and slot are null, so a click on such a button has no effect beyond its own checked
    // state until someone connects to the returned action.
    auto const modeButton = [this, bar](char const* path, QString const& text) {
        QAction* action = bar->addAction(icon(path, checkedWhite(), 28), nullptr, nullptr, text);
        makeSmallTooltip(bar, action);
        return action;
    };
    m_homeAction = modeButton(":/Resources/icons/toolbar/home.svg", nobr(tr("Home Mode"), "Esc"));
    m_homeAction->setCheckable(true);
    modeButton(":/Resources/icons/toolbar/collab.svg", nobr(tr("Collaborative Annotation"), "C"))->setEnabled(false);
    modeButton(":/Resources/icons/toolbar/BIM.svg", nobr(tr("BIM Mode"), "B"))->setEnabled(false);
    m_viewManagementAction = modeButton(":/Resources/icons/toolbar/viewM.svg", nobr(tr("View Management"), "F"));
    m_viewManagementAction->setCheckable(true);
    bar->widgetForAction(m_viewManagementAction)->setObjectName(QStringLiteral("viewManagementButton"));
    modeButton(":/Resources/icons/toolbar/videoEditor.svg", nobr(tr("Video Editor"), "V"))->setEnabled(false);
    bar->addSeparator();

    auto const newMenu = [this] {
        auto* menu = new QMenu(this);
        menu->setStyle(new MenuStyle(menu, false));
        return menu;
    };
    m_screenshotMenu = newMenu();
    m_screenshotAction = addMenuAction(m_screenshotMenu, ":/Resources/icons/toolbar/screenshot/singleImage.svg",
                                       tr("Screenshot"), tr("Create a rendering of the current Vistrel view."), false);
    m_batchRenderingAction = addMenuAction(
        m_screenshotMenu, ":/Resources/icons/toolbar/screenshot/batchRendering.svg", tr("Batch Rendering"),
        tr("Create a Batch Rendering of multiple images, mono or stereo panoramas in a row."), false);
    m_batchRenderingAction->setEnabled(false);
    // The default has to be set before addSelection, which takes the button's icon from it.
    m_screenshotMenu->setDefaultAction(m_screenshotAction);
    m_screenshotSelection = addSelection(bar, m_screenshotMenu, ":/Resources/icons/toolbar/screenshot/singleImage.svg");
    m_screenshotSelection->setObjectName(QStringLiteral("screenshotSelection"));

    m_panoramaMenu = newMenu();
    m_panoramaMonoAction =
        addMenuAction(m_panoramaMenu, ":/Resources/icons/toolbar/panorama/panoramaMono.svg", tr("Mono Panorama"),
                      tr("Create a 360° image of your current position."), false);
    m_panoramaStereoAction =
        addMenuAction(m_panoramaMenu, ":/Resources/icons/toolbar/panorama/panoramaStereo.svg", tr("Stereo Panorama"),
                      tr("Create a 360° stereo image for Google Cardboard."), false);
    m_panoramaStereoAction->setEnabled(false);
    m_panoramaMenu->setDefaultAction(m_panoramaMonoAction);
    m_panoramaSelection = addSelection(bar, m_panoramaMenu, ":/Resources/icons/toolbar/panorama/panoramaMono.svg");
    m_panoramaSelection->setObjectName(QStringLiteral("panoramaSelection"));
    // The settings keep their handlers for good: a handler that outlives the toolbar does nothing.
    QPointer<MainToolBar> const self(this);
    toolbarSettings->ProjectionMode.addChangedEvent([self](BasicTypes::ProjectionModes) {
        if (self) {
            self->followProjection();
        }
    });
    // Sets the starting state without waiting for a change of the setting. It uses
    // m_panoramaSelection, so it must come after the drop-down is made.
    followProjection();

    m_standaloneMenu = newMenu();
    m_standaloneExeAction = addMenuAction(
        m_standaloneMenu, ":/Resources/icons/toolbar/standalone/exeStandalone.svg", tr("Exe Standalone"),
        tr("Export the current project as an executable standalone. This way, you can share it with others, even if "
           "they don't have Vistrel or your CAD software installed."),
        false);
    m_standaloneExeAction->setEnabled(false);
    m_standaloneWebAction = addMenuAction(
        m_standaloneMenu, ":/Resources/icons/toolbar/standalone/webStandalone.svg", tr("Web Standalone"),
        tr("Export the current project to the web. This way, you can share it with others, even if they don't have "
           "Vistrel or your CAD software installed."),
        false);
    // The web entry is the second one: with no default, addSelection would fall back to the first
    // entry and the button would start with the exe icon.
    m_standaloneMenu->setDefaultAction(m_standaloneWebAction);
    addSelection(bar, m_standaloneMenu, ":/Resources/icons/toolbar/standalone/webStandalone.svg");
    bar->addSeparator();
}

void MainToolBar::buildFoldToggle(QToolBar* centre)
{
    // The action's checked state means folded. Off shows the 40 pixel high chevron up, On the
    // chevron down at only 16 pixels, which fits the height left to the folded strip; each has a
    // second picture for the active mode.
    m_hideShowIcon.addFile(QStringLiteral(":/Resources/icons/toolbar/arrow/chevron-up.png"), QSize(40, 40),
                           QIcon::Normal, QIcon::Off);
    m_hideShowIcon.addFile(QStringLiteral(":/Resources/icons/toolbar/arrow/chevron-up-active.png"), QSize(40, 40),
                           QIcon::Active, QIcon::Off);
    m_hideShowIcon.addFile(QStringLiteral(":/Resources/icons/toolbar/arrow/chevron-down.png"), QSize(40, 16),
                           QIcon::Normal, QIcon::On);
    m_hideShowIcon.addFile(QStringLiteral(":/Resources/icons/toolbar/arrow/chevron-down-active.png"), QSize(40, 16),
                           QIcon::Active, QIcon::On);
    m_hideShowAction = centre->addAction(m_hideShowIcon, QString());
    // Connected to triggered, which a user's click emits but setChecked does not, so setting the
    // state below does not run onHideShow.
    connect(m_hideShowAction, SIGNAL(triggered()), this, SLOT(onHideShow()));
    if (QWidget* button = centre->widgetForAction(m_hideShowAction)) {
        button->setCursor(Qt::PointingHandCursor);
    }
    m_hideShowAction->setCheckable(true);
    m_hideShowAction->setChecked(false);
}

void MainToolBar::buildRightGroup()
{
    ToolBarBase* bar = m_rightToolBar;
    bar->addSeparator();
    m_minimapAction =
        bar->addActionWithHeader(icon(":/Resources/icons/toolbar/minimap.svg", checkedWhite(), 28), nullptr, nullptr,
                                 withKey(tr("Minimap"), "M"), tr("Toggle the interactive minimap"));
    m_minimapAction->setCheckable(true);
    bar->widgetForAction(m_minimapAction)->setObjectName(QStringLiteral("minimapButton"));
    m_safeFrameAction =
        bar->addActionWithHeader(icon(":/Resources/icons/toolbar/safeframe.svg", checkedWhite(), 28), nullptr, nullptr,
                                 tr("Safe Frame"), tr("Limit the visible area to the projected rendering result"));
    m_safeFrameAction->setCheckable(true);

    QString const projectionTip = tr("Selects the projection mode (disabled for VR, Synchronized Views and the Video "
                                     "Editor, perspective projection only).");
    m_projectionMenu = new QMenu(this);
    m_projectionMenu->setStyle(new MenuStyle(m_projectionMenu, true));
    m_perspectiveAction = addMenuAction(m_projectionMenu, ":/Resources/icons/toolbar/projection/perspective.svg",
                                        tr("Perspective"), projectionTip, true);
    m_twoPointAction = addMenuAction(m_projectionMenu, ":/Resources/icons/toolbar/projection/two-point.svg",
                                     tr("Two-Point"), projectionTip, true);
    m_orthographicAction = addMenuAction(m_projectionMenu, ":/Resources/icons/toolbar/projection/orthographic.svg",
                                         tr("Orthographic"), projectionTip, true);
    // QMenu does not show its entries' tool tips unless told to.
    m_projectionMenu->setToolTipsVisible(true);
    // addMenu reads the active action to choose the entry that starts out checked and shown on the
    // button. With none it only logs a warning and the button stays without an icon.
    m_projectionMenu->setActiveAction(m_perspectiveAction);
    addMenu(bar, m_projectionMenu, projectionTip, QStringLiteral("projectionMenu"));

    m_navigationMenu = new QMenu(this);
    m_navigationMenu->setStyle(new MenuStyle(m_navigationMenu, true));
    m_flyAction = addMenuAction(m_navigationMenu, ":/Resources/icons/toolbar/navigation/fly.svg", tr("Fly Mode"),
                                QString(), true);
    m_walkAction = addMenuAction(m_navigationMenu, ":/Resources/icons/toolbar/navigation/walk.svg", tr("Walk Mode"),
                                 QString(), true);
    m_navigationMenu->setActiveAction(m_flyAction);
    addMenu(bar, m_navigationMenu,
            QStringLiteral("<b>") + withKey(tr("Navigation Mode"), "Space") + QStringLiteral("</b><br/>")
                + tr("Choose whether to walk or fly through your scene."),
            QStringLiteral("navigationMenu"));

    m_vrHeadsetAction = bar->addActionWithHeader(
        icon(":/Resources/icons/toolbar/vr.svg", IconColors(), 28), nullptr, nullptr, tr("VR Headset"),
        tr("Enable your Virtual Reality (VR) Headset. Vistrel supports the HTC Vive, Oculus Rift and Windows Mixed "
           "Reality Headsets."));
    m_vrHeadsetAction->setEnabled(false);
    bar->addSeparator();
    // The receiver is the parent at the time of construction. The slot is found by name at run
    // time, so renaming it there still compiles but breaks the button.
    m_visualSettingsAction = bar->addActionWithHeader(
        icon(":/Resources/icons/toolbar/visualSettings.svg", IconColors(), 28), parentWidget(),
        SLOT(onVisualSettings()), tr("Visual Settings"), tr("Open the Vistrel Visual Settings window"));
    bar->widgetForAction(m_visualSettingsAction)->setObjectName(QStringLiteral("visualSettingsButton"));
    m_windowSettingsAction = bar->addActionWithHeader(
        icon(":/Resources/icons/toolbar/rendererWindowSettings.svg", IconColors(), 28), parentWidget(),
        SLOT(onRendererSettings()), tr("Vistrel Window Settings"), tr("Open the Vistrel Window Settings"));
    bar->addSeparator();
    m_helpAction = bar->addActionWithHeader(icon(":/Resources/icons/toolbar/help.svg", checkedWhite(), 28), nullptr,
                                            nullptr, withKey(tr("Help Panel"), "H"),
                                            tr("Toggle a sidebar containing contextual help information "));
    m_helpAction->setCheckable(true);
    bar->widgetForAction(m_helpAction)->setObjectName(QStringLiteral("helpButton"));
}

QAction* MainToolBar::addMenuAction(QMenu* menu, QString const& iconPath, QString const& text, QString const& toolTip,
                                    bool checkable)
{
    String const path = iconPath.toStdString();
    QIcon entryIcon = icon(path, IconColors(orange), 28);
    if (checkable) {
        // A checkable entry's icon is rebuilt with room for the check mark in front. The Off
        // pictures put an empty icon in that place and the On pictures the mark, so checking an
        // entry does not shift its picture. The state passed to combine stays Off throughout; the
        // one passed to addPixmap decides when the result is shown.
        QIcon const plain = entryIcon;
        entryIcon = QIcon();
        entryIcon.addPixmap(combine(QIcon(), plain, QIcon::Active, QIcon::Off, 6, 2), QIcon::Active, QIcon::Off);
        entryIcon.addPixmap(combine(QIcon(), plain, QIcon::Normal, QIcon::Off, 6, 2), QIcon::Normal, QIcon::Off);
        entryIcon.addPixmap(combine(m_checkMarkIcon, plain, QIcon::Active, QIcon::Off, 6, 2), QIcon::Active, QIcon::On);
        entryIcon.addPixmap(combine(m_checkMarkIcon, plain, QIcon::Normal, QIcon::Off, 6, 2), QIcon::Normal, QIcon::On);
    }
    QAction* entry = menu->addAction(entryIcon, text);
    if (!toolTip.isEmpty()) {
        // The tags make Qt treat the tip as rich text, which it wraps, so the long descriptions do
        // not run out in one line.
        entry->setToolTip(QStringLiteral("<qt>") + toolTip + QStringLiteral("</qt>"));
    }
    // Kept apart from the menu's icon: the button shows this one, with default colours and no
    // check mark, when the entry is chosen.
    m_actionIcons[entry] = icon(path, IconColors(), 28);
    return entry;
}

Selection* MainToolBar::addSelection(QToolBar* bar, QMenu* menu, char const* iconPath)
{
    // Without a default action the first entry is used. For an empty menu value(0) gives null, and
    // the icon looked up for it is an empty one.
    QAction* action = menu->defaultAction();
    if (action == nullptr) {
        action = menu->actions().value(0);
    }
    QIcon const hover = icon(iconPath, IconColors(white, orange), 28);
    auto* selection = new Selection(menu, m_actionIcons.value(action), hover, m_menuArrowIcon, this);
    bar->addWidget(selection);
    // The filter moves the menu sideways when it is shown; menus added through addMenu do not get
    // it.
    menu->installEventFilter(this);
    return selection;
}

void MainToolBar::addMenu(QToolBar* bar, QMenu* menu, QString const& toolTip, QString const& name)
{
    // Each of these buttons sits in a small bar of its own, so that its icon size can differ from
    // the 28 pixels of the group around it.
    auto* inner = new QToolBar(bar);
    inner->setObjectName(name);
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("combinedPopup"));
    // The entries are made checkable before activateMenuAction runs, since that method adds the
    // arrow only for a checkable action. All start unchecked, leaving one choice checked
    // afterwards.
    for (QAction* entry : menu->actions()) {
        entry->setCheckable(true);
        entry->setChecked(false);
    }
    if (QAction* active = menu->activeAction()) {
        QIcon const shown = activateMenuAction(button, active);
        // The bar's icon size follows the picture actually shown, entry and arrow together; a
        // smaller size would make the button scale it down.
        QList<QSize> const sizes = shown.availableSizes(QIcon::Normal, QIcon::Off);
        if (!sizes.isEmpty()) {
            inner->setIconSize(sizes.first());
        }
    } else {
        qWarning("addMenu(): input menu should contains active action");
    }
    if (!toolTip.isEmpty()) {
        button->setToolTip(toolTip);
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    inner->addWidget(button);
    bar->addWidget(inner);
    // The setters and onMenuAction find the button through this map. The setters use the result
    // without a null test, so the projection and navigation menus must both have passed through
    // here first.
    m_menuButtons[menu] = button;
    connect(menu, &QMenu::triggered, this, &MainToolBar::onMenuAction);
}

QIcon MainToolBar::activateMenuAction(QToolButton* button, QAction* action)
{
    QIcon shown = m_actionIcons.value(action);
    // Only the button's picture gets the arrow; the stored icon stays plain for the next use. The
    // finished picture is returned so that addMenu can size the bar by it.
    if (action->isCheckable()) {
        shown = combine(shown, m_menuArrowIcon);
    }
    button->setIcon(shown);
    action->setChecked(true);
    return shown;
}

void MainToolBar::onMenuAction(QAction* action)
{
    // QMenu::addAction makes the menu the action's parent, which leads from the entry back to its
    // menu. An action with some other parent is ignored.
    auto* menu = qobject_cast<QMenu*>(action->parent());
    if (menu == nullptr) {
        return;
    }
    if (QToolButton* button = m_menuButtons.value(menu)) {
        menu->setActiveAction(action);
        // Qt toggles a checkable entry before it emits triggered, so picking the entry already
        // checked has just unchecked it. Clearing all entries and checking the chosen one again
        // leaves exactly one checked in either case: with Fly checked, picking Fly keeps it
        // checked.
        for (QAction* entry : menu->actions()) {
            entry->setChecked(false);
        }
        activateMenuAction(button, action);
    }
}

void MainToolBar::onHideShow()
{
    QPtr<MainToolBar> const self(this);
    DispatchTask([self] {
        MainToolBar* bar = self.affirm();
        // Read inside the task, so the strip follows the toggle's state at the time the task runs,
        // and the click has already switched it by then.
        bool const folded = bar->m_hideShowAction->isChecked();
        if (!folded) {
            bar->m_hideShowAction->setIcon(bar->m_hideShowIcon);
        }
        bar->m_leftToolBar->setVisible(!folded);
        bar->m_rightToolBar->setVisible(!folded);
        // 16 matches the height of the folded chevron, and 40 must stay equal to
        // expectedInitialHeight(), which the constructor uses.
        bar->setMaximumHeight(folded ? 16 : 40);
    });
}

void MainToolBar::followProjection()
{
    // Reads the setting itself, so the constructor and the change handler share one path. The
    // whole drop-down is switched, not its single entries.
    m_panoramaSelection->setEnabled(toolbarSettings->ProjectionMode.get() == BasicTypes::ProjectionModes::Perspective);
}

void MainToolBar::setHandCursor()
{
    setCursor(Qt::PointingHandCursor);
}

bool MainToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            QRect geometry = widget->geometry();
            // moveLeft shifts the whole rectangle and keeps its size: with a button width of 30, a
            // menu at x 300 opens at 270. The event is then passed on, so the menu still handles
            // its own showing.
            geometry.moveLeft(geometry.x() - Selection::viewButtonWidth());
            widget->setGeometry(geometry);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainToolBar::resizeEvent(QResizeEvent* event)
{
    // An open menu is a window of its own and would stay behind when the buttons move, so it is
    // hidden before the resize is handled. The cast relies on the callback getting only QMenu
    // objects.
    forAllChilds(this, "QMenu", [](QObject* menu) { static_cast<QWidget*>(menu)->hide(); });
    QWidget::resizeEvent(event);
}

bool MainToolBar::event(QEvent* event)
{
    return QWidget::event(event);
}

void MainToolBar::setMovementMode(MovementMode mode)
{
    QAction* shown = nullptr;
    // setChecked does not emit triggered, so a mode set from here does not come back through
    // onMenuAction as if the user had picked it. That is also why both entries and the button's
    // icon have to be set by hand.
    if (mode == MOVEMENT_FLY) {
        m_walkAction->setChecked(false);
        m_flyAction->setChecked(true);
        shown = m_flyAction;
    } else if (mode == MOVEMENT_WALK) {
        m_flyAction->setChecked(false);
        m_walkAction->setChecked(true);
        shown = m_walkAction;
    } else {
        return;
    }
    m_menuButtons.value(m_navigationMenu)->setIcon(combine(m_actionIcons.value(shown), m_menuArrowIcon));
}

void MainToolBar::setProjectionNavigationEnabled(bool enabled)
{
    // The projection button follows this flag alone, while the navigation button also needs
    // m_navigationEnabled.
    m_menuButtons.value(m_projectionMenu)->setEnabled(enabled);
    m_projectionNavigationEnabled = enabled;
    updateNavigationEnabled();
}

void MainToolBar::setNavigationEnabled(bool enabled)
{
    m_navigationEnabled = enabled;
    updateNavigationEnabled();
}

void MainToolBar::updateNavigationEnabled()
{
    // Both flags are remembered, so the order of the setters does not matter: after
    // setNavigationEnabled(false), turning the other flag off and on again still leaves the button
    // disabled.
    m_menuButtons.value(m_navigationMenu)->setEnabled(m_projectionNavigationEnabled && m_navigationEnabled);
}

void MainToolBar::updateScreenshotHotkey()
{
    unsigned int const modifiers = toolbarSettings->ScreenshotHotKeyModifierKeys.get();
    unsigned int const key = toolbarSettings->ScreenshotHotKeyPureKey.get();
    // Qt keeps modifiers and key in separate bits of one number, so they can be joined with a
    // bitwise or: Ctrl and P give Ctrl+P, and the entry reads Screenshot [Ctrl+P]. The constructor
    // does not call this method, so the entry has no shortcut until someone does.
    QKeySequence const sequence(static_cast<int>(modifiers | key));
    m_screenshotAction->setShortcut(sequence);
    // The text names the hot key in brackets, for the button's tool tip too: the drop-down shows
    // the text alone, not the shortcut a second time in a column of its own.
    m_screenshotAction->setShortcutVisibleInContextMenu(false);
    QString text = tr("Screenshot");
    // Without a key there is nothing to name, so the brackets are left out even if modifiers are
    // set.
    if (key != 0) {
        text += QStringLiteral(" [") + sequence.toString(QKeySequence::PortableText) + QStringLiteral("]");
    }
    m_screenshotAction->setText(text);
    // Comes last, so that the drop-down is given the action with its final text.
    m_screenshotSelection->setActiveAction(*m_screenshotAction);
}

#include "moc_MainToolBar.cpp"
