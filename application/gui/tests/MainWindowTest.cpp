// The main toolbar and the main window as a person uses them: clicks on its buttons and menu
// entries, keys, the settings that steer it, and what reaches the application core (a
// recording host stands in for it; no renderer runs here).
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include <QAction>
#include <QImage>
#include <QBoxLayout>
#include <QScreen>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "GuiTestSupport.h"
#include "gui/IMainViewHost.h"
#include "gui/MainToolBar.h"
#include "gui/MainView.h"
#include "gui/PlaceholderPanel.h"
#include "gui/Selection.h"
#include "gui/ToolBarBase.h"
#include "settings/Settings.h"

using namespace Vistrel;

namespace Vistrel::guitests::mainwindow {

class RecordingHost final : public Gui::IMainViewHost {
public:
    QWindow* createRenderWindow(float const&, std::function<void(QKeyEvent*)>, QSize) override { return nullptr; }
    void resizeRenderWindow(QSize size) override { calls.push_back("resize " + std::to_string(size.width())); }
    void renderWindowFocusLost() override { calls.push_back("focus lost"); }
    void setRendererProperty(String const& name, String const& value) override
    {
        calls.push_back(name + " = " + value);
    }
    void changeProjection(int state) override { calls.push_back("projection " + std::to_string(state)); }
    void setProjectionNavigationHandler(ViewModel::IProjectionNavigationHandler* h) override { handler = h; }
    void takeScreenshot(QWidget*) override { calls.push_back("screenshot"); }
    void capturePanoramaMono() override { calls.push_back("panorama"); }
    void exportWebStandalone() override { calls.push_back("web export"); }
    void rendererFailed() override {}
    QWidget* createViewManagementPanel(QWidget* parent) override
    {
        return new PlaceholderPanel(QStringLiteral("Views"), parent);
    }
    QWidget* createHelpPanel(QWidget* parent) override { return new PlaceholderPanel(QStringLiteral("Help"), parent); }

    std::vector<std::string> calls;
    ViewModel::IProjectionNavigationHandler* handler = nullptr;
};

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        settings->ProjectionMode.set(BasicTypes::ProjectionModes::Perspective);
        view = std::make_unique<MainView>(nullptr, &host);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        view.reset();
        settings->ProjectionMode.set(BasicTypes::ProjectionModes::Perspective);
    }

    MainToolBar& bar() { return *view->toolBar(); }
    QWidget* button(QAction* action) { return bar().rightToolBar()->widgetForAction(action); }
    void key(Qt::Key key) { QTest::keyClick(view.get(), key); }
    // Picks the entry in the drop-down menu as a person does: opens it, clicks the entry.
    void choose(QMenu* menu, QAction* entry)
    {
        QToolButton* drop = bar().menuButton(menu);
        QTimer::singleShot(0, menu, [menu, entry] {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        });
        QTest::mouseClick(drop, Qt::LeftButton);
    }

    Dependency<Settings::Settings> settings;
    RecordingHost host;
    std::unique_ptr<MainView> view;
};

TEST_F(MainWindow, HasTheToolbarAcrossTheTopAndTheRenderAreaBelowIt)
{
    EXPECT_EQ(view->windowTitle(), "Vistrel");
    EXPECT_EQ(view->size(), QSize(800, 600));
    QRect const strip = bar().geometry();
    EXPECT_EQ(strip.top(), 0);
    EXPECT_EQ(strip.width(), view->width());
    EXPECT_LE(strip.height(), 40);
    QRect const area(view->renderArea()->mapTo(view.get(), QPoint(0, 0)), view->renderArea()->size());
    EXPECT_EQ(area.top(), strip.bottom() + 1);
    EXPECT_EQ(area.bottom(), view->height() - 1);
    EXPECT_EQ(host.handler, view.get()) << "it serves the views model as its projection handler";
    // Every group fits: no button is folded away behind the tool bar's extension.
    for (Selection const* selection : bar().findChildren<Selection*>()) {
        EXPECT_TRUE(selection->isVisible()) << selection->viewButton()->toolTip().toStdString();
    }
    for (ToolBarBase const* group : {bar().leftToolBar(), bar().rightToolBar()}) {
        for (QAction* action : group->actions()) {
            QWidget const* shown = group->widgetForAction(action);
            EXPECT_TRUE(shown == nullptr || shown->isVisible()) << action->text().toStdString();
        }
    }
    // The strip is painted by the style sheet: its grey ground at its left end.
    QImage const picture = view->grab().toImage();
    if (char const* keep = std::getenv("VISTREL_KEEP_PICTURES")) {
        picture.save(QString::fromLocal8Bit(keep) + QStringLiteral("/main-window.png"));
    }
    EXPECT_EQ(QColor(picture.pixel(strip.width() / 2 - 60, 3)), QColor(0xF0, 0xF0, 0xF0));
}

TEST_F(MainWindow, ModesSwitchByButtonAndKeyAndShowTheViewsPanel)
{
    EXPECT_TRUE(bar().m_homeAction->isChecked());
    QTest::mouseClick(bar().leftToolBar()->widgetForAction(bar().m_viewManagementAction), Qt::LeftButton);
    EXPECT_EQ(view->mode(), 1);
    EXPECT_FALSE(bar().m_homeAction->isChecked());
    EXPECT_TRUE(view->viewManagementView()->isVisible());
    EXPECT_LT(view->viewManagementView()->x(), view->renderArea()->x()) << "the views panel sits left";
    key(Qt::Key_Escape);
    EXPECT_EQ(view->mode(), 0);
    EXPECT_FALSE(view->viewManagementView()->isVisible());
    key(Qt::Key_F);
    EXPECT_EQ(view->mode(), 1);
    QTest::mouseClick(view->viewManagementView()->findChild<QPushButton*>(QStringLiteral("panelCloseButton")),
                      Qt::LeftButton);
    EXPECT_EQ(view->mode(), 0) << "closing the panel returns home";
    EXPECT_TRUE(bar().m_homeAction->isChecked());
}

TEST_F(MainWindow, ToolTipsNameTheirKeysInOneForm)
{
    // Every tip that names the key of its control does so as "Name [Key]", with a blank before
    // the bracket: the buttons' own tips and those of the drop-down buttons.
    QStringList tips;
    for (ToolBarBase const* group : {bar().leftToolBar(), bar().rightToolBar()}) {
        for (QAction const* action : group->actions()) {
            tips << action->toolTip();
        }
    }
    for (QToolButton const* button : bar().findChildren<QToolButton*>()) {
        tips << button->toolTip();
    }
    QRegularExpression const keyed(QStringLiteral("\\[[^\\]]+\\]"));
    QRegularExpression const stuck(QStringLiteral("[^ ]\\["));
    QStringList named;
    for (QString const& tip : tips) {
        if (tip.contains(keyed)) {
            named << tip;
            EXPECT_FALSE(tip.contains(stuck)) << tip.toStdString();
        }
    }
    for (char const* expected : {"<b>Help Panel [H]</b><br/>", "<b>Minimap [M]</b><br/>"}) {
        EXPECT_FALSE(named.filter(QString::fromLatin1(expected)).isEmpty()) << named.join('\n').toStdString();
    }
}

TEST_F(MainWindow, HelpAndMiniMapFollowTheirButtonsAndKeys)
{
    QTest::mouseClick(button(bar().m_helpAction), Qt::LeftButton);
    EXPECT_TRUE(view->helpView()->isVisible());
    EXPECT_GT(view->helpView()->x(), view->renderArea()->x()) << "the help panel sits right";
    key(Qt::Key_H);
    EXPECT_FALSE(view->helpView()->isVisible());
    EXPECT_FALSE(bar().m_helpAction->isChecked());
    key(Qt::Key_M);
    QTest::mouseClick(button(bar().m_minimapAction), Qt::LeftButton);
    // Without a renderer the mini map is not asked for; fly and walk wait as properties.
    EXPECT_TRUE(host.calls.empty()) << host.calls.front();
    choose(bar().m_navigationMenu, bar().m_walkAction);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"sp_fly = 0"}));
    EXPECT_TRUE(bar().m_walkAction->isChecked());
    EXPECT_FALSE(bar().m_flyAction->isChecked());
}

// A button of the right group, clicked on and the pointer moved off, as a person leaves it: its
// icon stands out of the orange that marks it checked (an icon drawn in that orange would leave an
// empty orange square).
TEST_F(MainWindow, ACheckedButtonShowsItsIconOnTheOrange)
{
    for (QAction* action : {bar().m_minimapAction, bar().m_helpAction, bar().m_safeFrameAction}) {
        QWidget* const pressed = button(action);
        QTest::mouseClick(pressed, Qt::LeftButton);
        ASSERT_TRUE(action->isChecked()) << action->text().toStdString();
        QTest::mouseMove(view.get(), QPoint(view->width() / 2, view->height() - 5));
        QImage const drawn = pressed->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int orange = 0;
        int other = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                QColor const c = drawn.pixelColor(x, y);
                bool const isOrange = std::abs(c.red() - 0xFF) < 24 && std::abs(c.green() - 0x78) < 24 && c.blue() < 40;
                ++(isOrange ? orange : other);
            }
        }
        EXPECT_GT(orange, drawn.width() * drawn.height() / 3) << action->text().toStdString() << " is marked checked";
        EXPECT_GT(other, 40) << action->text().toStdString() << " shows no icon on the orange";
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
}

TEST_F(MainWindow, TheHelpPanelOpenedFirstGetsTheStretchesInItsPlace)
{
    QTest::mouseClick(button(bar().m_helpAction), Qt::LeftButton);
    EXPECT_EQ(view->panelLayout()->stretch(0), 1);
    EXPECT_EQ(view->panelLayout()->stretch(1), 100);
    view->viewManagementView();
    EXPECT_EQ(view->panelLayout()->count(), 3);
    EXPECT_EQ(view->panelLayout()->stretch(2), 1);
}

TEST_F(MainWindow, OrthographicTurnsNavigationOffAndPerspectiveBackOn)
{
    QToolButton* navigation = bar().menuButton(bar().m_navigationMenu);
    choose(bar().m_projectionMenu, bar().m_orthographicAction);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"projection 2"}));
    EXPECT_FALSE(navigation->isEnabled());
    EXPECT_TRUE(bar().m_flyAction->isChecked());
    EXPECT_TRUE(bar().m_orthographicAction->isChecked());
    EXPECT_FALSE(bar().m_perspectiveAction->isChecked());
    choose(bar().m_projectionMenu, bar().m_perspectiveAction);
    EXPECT_TRUE(navigation->isEnabled());

    // Projection navigation off (the renderer follows the host's camera) disables both.
    host.handler->enableProjectionNavigation(false);
    EXPECT_FALSE(bar().menuButton(bar().m_projectionMenu)->isEnabled());
    EXPECT_FALSE(navigation->isEnabled());
    bar().setNavigationEnabled(false);
    host.handler->enableProjectionNavigation(true);
    EXPECT_FALSE(navigation->isEnabled()) << "navigation itself is still off";
    bar().setNavigationEnabled(true);
    EXPECT_TRUE(navigation->isEnabled());
}

TEST_F(MainWindow, TheProjectionSettingSteersTheButtonAndThePanorama)
{
    settings->ProjectionMode.set(BasicTypes::ProjectionModes::TwoPointPerspective);
    EXPECT_TRUE(bar().m_twoPointAction->isChecked());
    EXPECT_FALSE(bar().panoramaSelection()->isEnabled());
    settings->ProjectionMode.set(BasicTypes::ProjectionModes::Perspective);
    EXPECT_TRUE(bar().m_perspectiveAction->isChecked());
    EXPECT_TRUE(bar().panoramaSelection()->isEnabled());
}

TEST_F(MainWindow, TheScreenshotButtonTakesAScreenshotAndNamesItsHotKey)
{
    QTest::mouseClick(bar().m_screenshotSelection->viewButton(), Qt::LeftButton);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"screenshot"}));
    EXPECT_EQ(bar().m_screenshotAction->text().toStdString(), "Screenshot [Shift+F11]");
    settings->ScreenshotHotKeyPureKey.set(0);
    view->updateScreenshotHotkey();
    EXPECT_EQ(bar().m_screenshotAction->text().toStdString(), "Screenshot");
    settings->ScreenshotHotKeyPureKey.set(Qt::Key_F11);
    EXPECT_FALSE(bar().m_batchRenderingAction->isEnabled());
    view->enableBatchRendering(true);
    EXPECT_TRUE(bar().m_batchRenderingAction->isEnabled());
}

// The first and last columns of ink in a menu entry's row of the menu's picture: from the entry's
// icon to the end of what is written in it.
std::pair<int, int> InkAcross(QImage const& picture, QRect const& row)
{
    QColor const ground(picture.pixel(row.right() - 1, row.top() + 1));
    int first = -1;
    int last = -1;
    for (int x = row.left(); x <= row.right(); ++x) {
        for (int y = row.top(); y <= row.bottom(); ++y) {
            QColor const seen(picture.pixel(x, y));
            if (std::abs(seen.red() - ground.red()) + std::abs(seen.green() - ground.green())
                    + std::abs(seen.blue() - ground.blue())
                > 90) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(MainWindow, TheScreenshotMenuNamesTheHotKeyOnce)
{
    // The drop-down opened with a click on the arrow beside the screenshot button: its entry reads
    // "Screenshot [Shift+F11]" and nothing after it, the hot key is not written a second time in a
    // column of its own. Measured against the batch rendering entry below it, which starts at
    // the same column: the screenshot entry is as much longer as its text is.
    QMenu* const menu = bar().m_screenshotMenu;
    QImage picture;
    QTimer::singleShot(0, menu, [menu, &picture] {
        picture = menu->grab().toImage();
        menu->close();
    });
    QToolButton* arrow = nullptr;
    for (QToolButton* button : bar().m_screenshotSelection->findChildren<QToolButton*>()) {
        arrow = button->menu() == menu ? button : arrow;
    }
    ASSERT_NE(arrow, nullptr);
    QTest::mouseClick(arrow, Qt::LeftButton);
    ASSERT_FALSE(picture.isNull()) << "the menu did not open";
    if (char const* keep = std::getenv("VISTREL_KEEP_PICTURES")) {
        picture.save(QString::fromLocal8Bit(keep) + QStringLiteral("/screenshot-menu.png"));
    }
    qreal const ratio = picture.devicePixelRatio();
    auto const row = [menu, ratio](QAction* entry) {
        QRect const area = menu->actionGeometry(entry);
        return QRect((area.topLeft() * ratio), area.size() * ratio);
    };
    auto const [shotStart, shotEnd] = InkAcross(picture, row(bar().m_screenshotAction));
    auto const [batchStart, batchEnd] = InkAcross(picture, row(bar().m_batchRenderingAction));
    ASSERT_GE(shotStart, 0);
    ASSERT_GE(batchStart, 0);
    QFontMetrics const metrics(menu->font());
    int const longer = (metrics.horizontalAdvance(bar().m_screenshotAction->text())
                        - metrics.horizontalAdvance(bar().m_batchRenderingAction->text()))
                       * ratio;
    EXPECT_NEAR(shotEnd - batchEnd, longer, 6 * ratio)
        << "the screenshot entry ends at " << shotEnd << ", the batch rendering entry at " << batchEnd;
}

TEST_F(MainWindow, TheSettingsButtonsAskForTheirWindows)
{
    QSignalSpy visual(view.get(), &MainView::openVisualSettings);
    QSignalSpy renderer(view.get(), &MainView::openRendererSettings);
    QTest::mouseClick(button(bar().m_visualSettingsAction), Qt::LeftButton);
    QTest::mouseClick(button(bar().m_windowSettingsAction), Qt::LeftButton);
    EXPECT_EQ(visual.count(), 1);
    EXPECT_EQ(renderer.count(), 1);
}

TEST_F(MainWindow, FoldingHidesBothGroupsAndUnfoldingBringsThemBack)
{
    QWidget* toggle = nullptr;
    for (QToolBar* centre : bar().findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (QWidget* found = centre->widgetForAction(bar().hideShowAction())) {
            toggle = found;
        }
    }
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar().maximumHeight() == 16; }, 2000));
    EXPECT_FALSE(bar().leftToolBar()->isVisible());
    EXPECT_FALSE(bar().rightToolBar()->isVisible());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar().maximumHeight() == 40; }, 2000));
    EXPECT_TRUE(bar().leftToolBar()->isVisible());
}

TEST_F(MainWindow, MovementModeFromTheRendererShowsOnTheToolbar)
{
    setMovementModeForToolBar(MOVEMENT_WALK);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar().m_walkAction->isChecked(); }, 2000));
    EXPECT_FALSE(bar().m_flyAction->isChecked());
    bar().setMovementMode(static_cast<MovementMode>(2));
    EXPECT_TRUE(bar().m_walkAction->isChecked()) << "another value changes nothing";
}

TEST_F(MainWindow, ClosingHidesItStoresItsGeometryAndSaysSo)
{
    QSignalSpy closed(view.get(), &MainView::onClosed);
    view->resize(900, 700);
    view->move(100, 80);
    QTest::qWait(0);
    EXPECT_FALSE(view->close()) << "the close is refused";
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(closed.count(), 1);
    QSettings store;
    EXPECT_EQ(store.value(QStringLiteral("MainView/size")).toSize(), QSize(900, 700));
    EXPECT_FALSE(store.value(QStringLiteral("MainView/isMaximized")).toBool());
    MainView again(nullptr, &host);
    EXPECT_EQ(again.size(), QSize(900, 700));
}

TEST_F(MainWindow, StoredSizesAreBoundedAndAFreshWindowIsCentred)
{
    QSize const screen = QGuiApplication::primaryScreen()->size();
    struct Case {
        QSize stored;
        QSize shown;
    };
    for (Case const c : {Case{QSize(640, 480), QSize(800, 600)}, Case{QSize(9000, 5000), QSize(8192, 4096)}}) {
        QSettings().setValue(QStringLiteral("MainView/size"), c.stored);
        MainView bounded(nullptr, &host);
        EXPECT_EQ(bounded.size(), c.shown);
    }
    QSettings().clear();
    MainView fresh(nullptr, &host);
    if (screen.width() > 800 && screen.height() > 600) {
        EXPECT_EQ(fresh.geometry().topLeft(), QPoint(screen.width() / 2 - 400, screen.height() / 2 - 300));
    } else {
        EXPECT_EQ(fresh.geometry().topLeft(), QPoint(0, 0)) << "a screen not above 800 x 600 takes the corner";
    }
}

} // namespace Vistrel::guitests::mainwindow
