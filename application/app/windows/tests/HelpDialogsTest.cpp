// The about box, the first tips and the help side panel, used as a person uses them: the
// versions shown come from the version file and the environment, the first tips appear at the
// start until "Don't show again" is ticked, and the help panel follows the application's mode.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QCursor>
#include <QTest>
#include <QToolBar>

#include <cstdlib>
#include <vector>

#include "WindowsTestSupport.h"
#include "QtTestLoop.h"
#include "gui/Spoiler.h"
#include "Utilities/Environment.h"
#include "files/ApplicationDirectories.h"
#include "login/ExtendedLoginDialogViewModel.h"
#include "windows/UploadsAndHelp.h"
#include "windows/help/About.h"
#include "windows/help/FirstTips.h"
#include "windows/help/MainViewHelp.h"
#include "windows/help/Ui_MainViewHelp.h"
#include "gui/IMainViewHost.h"
#include "gui/MainToolBar.h"
#include "gui/MainView.h"
#include "gui/ToolBarBase.h"
#include "settings/Settings.h"
#include "usage/UserActionCollector.h"
#include "versioning/VersionReader.h"

#include "UnreadableFiles.h"

namespace Vistrel::panelstests {

// The main window's side of the help panel: the slot its close button calls.
class HelpHost : public QWidget {
    Q_OBJECT
public:
    int closes = 0;
public slots:
    void onHelpPanelClose() { ++closes; }
};

namespace {

// The installation's folders below a test folder.
class FolderDirectories : public IO::ApplicationDirectories {
public:
    explicit FolderDirectories(std::filesystem::path root)
        : m_root(std::move(root))
    {
    }
    std::filesystem::path RootPath() const override { return m_root; }
    std::filesystem::path PathToBinaries() const override { return m_root / "lib"; }
    std::filesystem::path PathToRendererBinaries() const override { return m_root / "Bin64"; }
    std::filesystem::path PathToRendererTextures() const override { return m_root / "Data" / "Textures"; }
    std::filesystem::path PathToRendererSystemData() const override { return m_root / "Data"; }

private:
    std::filesystem::path m_root;
};

// Usage statistics that run and queue nothing: the about box only asks whether they run.
class IdleCollector final : public ClickTracking::UserActionCollector {
public:
    void Enqueue(std::shared_ptr<ClickTracking::UserAction>) override {}
};

class HelpDialogsTest : public ::testing::Test {
protected:
    HelpDialogsTest() { DependencyManager::RegisterShared<IO::ApplicationDirectories>(m_directories); }
    ~HelpDialogsTest() override
    {
        DependencyManager::Deregister<IO::ApplicationDirectories>();
        Dependency<Environment>()->debug.versionOverride = String();
    }

    std::filesystem::path m_root = FreshFolder("install");
    std::shared_ptr<FolderDirectories> m_directories = std::make_shared<FolderDirectories>(m_root);
};

TEST_F(HelpDialogsTest, TheAboutBoxShowsTheVersionsOfTheVersionFileAndTheEnvironment)
{
    WriteFile(m_root / "Bin64" / "version.txt", "3.4.5.6\nsecond line\n");
    Dependency<Environment>()->debug.versionOverride = String("9.9 preview");
    Gui::About about(std::make_shared<ExtendedLoginDialogViewModel>());
    about.show();
    EXPECT_EQ(about.uiPtr()->renderer->text(), " - 3.4.5.6");
    EXPECT_EQ(about.uiPtr()->vistrel->text(), " - 9.9 preview");
    EXPECT_EQ(about.uiPtr()->forMoreInformation->text(), "For more information please read our ");
    // The logo in its corner: the orange of its mark where it is drawn.
    QImage const logo = about.uiPtr()->label->grab().toImage();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.pixelColor(logo.width() / 2, logo.height() * 2 / 3), QColor(0xFF, 0x78, 0x00));
    EXPECT_TRUE(about.uiPtr()->userAccountsLogin->isVisible());
    EXPECT_FALSE(about.uiPtr()->userAccountsLogout->isVisible());
    about.UpdateLoginButtons(true);
    EXPECT_FALSE(about.uiPtr()->userAccountsLogin->isVisible());
    EXPECT_TRUE(about.uiPtr()->userAccountsLogout->isVisible());

    EXPECT_EQ(about.windowTitle(), "About Vistrel") << "the product's name, not the host's";
}

// Without usage statistics (a build whose service is not configured) nothing is sent, and the
// about box says so instead of a ticked "Send Personalized Usage Data", whatever the setting
// holds. Where they run, the box shows the setting and a click on it changes it.
TEST_F(HelpDialogsTest, TheAboutBoxTicksUsageDataOnlyWhereUsageStatisticsRun)
{
    Settings::Settings& settings = *Dependency<Settings::Settings>();
    settings.SendPersonalizedUsageData.set(true);
    Gui::About about(std::make_shared<ExtendedLoginDialogViewModel>());
    about.show();
    QCheckBox* const box = about.uiPtr()->sendPersonalizedData;
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(about.uiPtr()->noUsageData->isVisible());
    EXPECT_EQ(about.uiPtr()->noUsageData->text(), "This build sends no usage data.");
    about.hide();

    auto const usage = std::make_shared<IdleCollector>();
    DependencyManager::RegisterShared<ClickTracking::UserActionCollector>(usage);
    about.show();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(about.uiPtr()->noUsageData->isVisible());
    EXPECT_TRUE(box->isChecked());
    // On its box: a check box stretched across its row takes no click beyond its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_FALSE(settings.SendPersonalizedUsageData.get());
    DependencyManager::Deregister<ClickTracking::UserActionCollector>();
    settings.SendPersonalizedUsageData.set(true);
}

TEST_F(HelpDialogsTest, WithoutAVersionFileTheRendererVersionIsNotAvailable)
{
    Gui::About about(std::make_shared<ExtendedLoginDialogViewModel>());
    EXPECT_EQ(about.uiPtr()->renderer->text(), " - N/A");
    WriteFile(m_root / "Bin64" / "version.txt", "\r\n");
    EXPECT_EQ(Dependency<VersionReader>()->ReadRendererVersion(), "\r");
}

// A version file that is no regular file within the bound (a FIFO would wait for a writer for
// ever) reads as none, at once.
TEST_F(HelpDialogsTest, AVersionFileThatIsNoRegularFileReadsAsNone)
{
    std::filesystem::path const file = m_root / "Bin64" / "version.txt";
    std::filesystem::create_directories(file.parent_path());
    for (auto const& hostile : vistrel::testing::makeUnreadableFiles(m_root / "hostile", "version", 4096)) {
        SCOPED_TRACE(hostile.kind);
        std::filesystem::remove_all(file);
        std::filesystem::create_symlink(hostile.path, file);
        EXPECT_EQ(Dependency<VersionReader>()->ReadRendererVersion(), "N/A");
    }
}

TEST_F(HelpDialogsTest, TheFirstTipsShowOnceAndNotAgainAfterDoNotShow)
{
    Settings::Settings& settings = *Dependency<Settings::Settings>();
    settings.ShowFirstTips.set(true);
    {
        UploadsAndHelp start(std::make_shared<ExtendedLoginDialogViewModel>());
        start.showFirstTipsIfAsked();
        auto* tips = qobject_cast<Gui::FirstTips*>(start.firstTips());
        ASSERT_NE(tips, nullptr);
        EXPECT_TRUE(tips->isVisible());
        EXPECT_FALSE(tips->uiPtr()->dontShow->isChecked());
        // The welcome names this platform's edition, and the first step points at the host's own
        // window, where the toolbar and the Extensions menu are.
        EXPECT_TRUE(tips->uiPtr()->howToGetStartedLabel->text().startsWith("Welcome to Vistrel Linux "))
            << tips->uiPtr()->howToGetStartedLabel->text().toStdString();
        QString const firstStep = tips->uiPtr()->openVistrelHintLabel->text();
        EXPECT_TRUE(firstStep.contains("Extensions") && !firstStep.contains("Right click")) << firstStep.toStdString();
        // The tips' pictures: the start button, the first steps, rotating, orbiting (twice), shift.
        int pictures = 0;
        for (QLabel const* label : tips->findChildren<QLabel*>()) {
            pictures += label->pixmap(Qt::ReturnByValue).isNull() ? 0 : 1;
        }
        EXPECT_EQ(pictures, 6);
        EXPECT_TRUE(settings.ShowFirstTips.get());
        QTest::mouseClick(tips->uiPtr()->dontShow, Qt::LeftButton);
        EXPECT_FALSE(settings.ShowFirstTips.get());
        QTest::mouseClick(tips->uiPtr()->closeButton, Qt::LeftButton);
        EXPECT_FALSE(tips->isVisible());
        EXPECT_EQ(tips->result(), QDialog::Accepted);
    }
    UploadsAndHelp nextStart(std::make_shared<ExtendedLoginDialogViewModel>());
    nextStart.showFirstTipsIfAsked();
    EXPECT_EQ(nextStart.firstTips(), nullptr);

    Gui::FirstTips fromMenu;
    EXPECT_TRUE(fromMenu.uiPtr()->dontShow->isChecked());
    fromMenu.uiPtr()->dontShow->setChecked(false);
    EXPECT_TRUE(settings.ShowFirstTips.get());
}

TEST(HelpPanel, ShowsTheTabOfTheModeInForce)
{
    HelpHost window;
    MainViewHelp help(&window);
    QTabWidget* tabs = help.tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_FALSE(tabs->isTabVisible(2));
    EXPECT_EQ(help.width(), 312);

    help.setModeHome();
    EXPECT_TRUE(tabs->isTabVisible(1));
    EXPECT_FALSE(tabs->isTabVisible(2));
    EXPECT_EQ(tabs->currentIndex(), 0);
    tabs->setCurrentIndex(1);
    help.setModeViewManagement();
    help.setModeViewManagement();
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_TRUE(tabs->isTabVisible(2));
    EXPECT_EQ(tabs->currentIndex(), 2);

    EXPECT_EQ(help.paragraph("label_71")->text().count("[H]"), 1);
    EXPECT_TRUE(help.paragraph("label_75")->text().contains(MainViewHelp::KnowledgeBaseLink()));
    EXPECT_TRUE(help.paragraph("label_8")->text().startsWith("<p style=\"line-height: 130%\">"));

    QTest::mouseClick(help.closeButton(), Qt::LeftButton);
    EXPECT_EQ(window.closes, 1);

    QLabel twice("{0} and {0}");
    fixText(&twice, "X");
    EXPECT_EQ(twice.text(), "<p style=\"line-height: 130%\">X and X</p>");
}

// The label of the given text among the panel's labels, or null.
QLabel* LabelShowing(QWidget& panel, QString const& text)
{
    for (QLabel* label : panel.findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

// Whether the widget paints something darker than its background somewhere.
bool PaintsDark(QWidget* widget)
{
    QImage const painted = widget->grab().toImage();
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (qGray(painted.pixel(x, y)) < 128) {
                return true;
            }
        }
    }
    return false;
}

TEST(HelpPanel, ShowsEachControlWithItsKeysDrawnAsCapsAndPictures)
{
    QWidget window;
    MainViewHelp help(&window);
    window.resize(320, 1400);
    help.resize(312, 1400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Control {
        char const* action;
        std::vector<char const*> keys; // the texts of the key caps beside it
    };
    std::vector<Control> const controls{
        {"Move", {"<b>W</b>", "<b>A</b>", "<b>S</b>", "<b>D</b>"}},
        {"Fly Up / Down", {"<b>E</b>", "<b>Q</b>"}},
        {"Walk / Fly", {"<b>Space</b>"}},
        {"Rotate", {}},
        {"Orbit", {}},
        {"Pan", {}},
        {"Teleport", {"x 2"}},
        {"Previous / Next Favorite View", {}},
        {"Close Window", {"<b>Esc</b>"}},
        {"Move Fast", {}},
        {"Move Faster", {"<b>Ctrl</b>"}},
        {"Standard Views", {"<b>8</b>", "<b>4</b>", "<b>5</b>", "<b>6</b>", "<b>2</b>"}},
        {"Solar Angle", {"<b>U</b>", "<b>I</b>"}},
        {"Solar Rotation", {"<b>U</b>", "<b>I</b>"}},
        {"Reset Sun", {"<b>Home</b>"}},
        {"Context Menu", {}},
    };
    for (Control const& control : controls) {
        QLabel* action = LabelShowing(*help.tabs()->widget(0), control.action);
        ASSERT_NE(action, nullptr) << control.action;
        EXPECT_TRUE(action->isVisible()) << control.action;
        for (char const* key : control.keys) {
            QLabel* cap = LabelShowing(*help.tabs()->widget(0), key);
            ASSERT_NE(cap, nullptr) << key;
            EXPECT_TRUE(cap->isVisible()) << key;
            // The cap sits in the right column, level with its action.
            QPoint const capAt = cap->mapTo(&help, QPoint(0, cap->height() / 2));
            EXPECT_GT(capAt.x(), action->mapTo(&help, QPoint(0, 0)).x() + action->width() / 2) << key;
            EXPECT_TRUE(PaintsDark(cap)) << key;
        }
    }

    int squares = 0;
    int pictures = 0;
    int viewKeys = 0;
    for (QLabel* label : help.findChildren<QLabel*>()) {
        if (label->property("helpPanelButtonInfoSquare").toBool()) {
            ++squares;
            EXPECT_EQ(label->size(), QSize(20, 20)) << label->text().toStdString();
        }
        if (label->property("helpPanelButtonInfoImage").toBool()) {
            ++viewKeys;
            EXPECT_EQ(label->size(), QSize(24, 24));
            EXPECT_TRUE(label->styleSheet().startsWith("image: url(:/Resources/icons/help/"));
        }
        if (!label->pixmap(Qt::ReturnByValue).isNull() && label->isVisibleTo(help.tabs()->widget(0))) {
            ++pictures;
            EXPECT_TRUE(label->isVisible());
            EXPECT_TRUE(PaintsDark(label)) << label->parentWidget()->objectName().toStdString();
        }
    }
    EXPECT_EQ(squares, 12); // W A S D E Q and three times U and I
    EXPECT_EQ(viewKeys, 5);
    // Two arrows, rotate, orbit twice, pan, the two clicks, shift three times and the two page keys.
    EXPECT_EQ(pictures, 13);

    // The view management tab repeats the favourite view keys.
    help.setModeViewManagement();
    help.tabs()->setCurrentIndex(2);
    QWidget* viewManagement = help.tabs()->widget(2);
    int pageKeys = 0;
    for (QLabel* label : viewManagement->findChildren<QLabel*>()) {
        if (!label->pixmap(Qt::ReturnByValue).isNull()) {
            ++pageKeys;
            EXPECT_TRUE(label->isVisible());
            EXPECT_LE(label->height(), 32);
            EXPECT_TRUE(PaintsDark(label));
        }
    }
    EXPECT_EQ(pageKeys, 2);
}

// The main window's side without a renderer: the help panel is the real one.
class HelpPanelHost final : public Gui::IMainViewHost {
public:
    QWindow* createRenderWindow(float const&, std::function<void(QKeyEvent*)>, QSize) override { return nullptr; }
    void resizeRenderWindow(QSize) override {}
    void renderWindowFocusLost() override {}
    void setRendererProperty(String const&, String const&) override {}
    void changeProjection(int) override {}
    void setProjectionNavigationHandler(ViewModel::IProjectionNavigationHandler*) override {}
    void takeScreenshot(QWidget*) override {}
    void capturePanoramaMono() override {}
    void exportWebStandalone() override {}
    void rendererFailed() override {}
    QWidget* createViewManagementPanel(QWidget* parent) override { return new QWidget(parent); }
    QWidget* createHelpPanel(QWidget* parent) override { return new MainViewHelp(parent); }
};

TEST(HelpPanel, ItsCloseButtonHidesItAndClearsTheMainWindowsHelpToggle)
{
    HelpPanelHost host;
    MainView window(nullptr, &host);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAction* const toggle = window.toolBar()->m_helpAction;
    QTest::mouseClick(window.toolBar()->rightToolBar()->widgetForAction(toggle), Qt::LeftButton);
    auto* help = qobject_cast<MainViewHelp*>(window.helpView());
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    // In home mode the panel shows the home tab beside the general one.
    EXPECT_TRUE(help->tabs()->isTabVisible(1));
    EXPECT_FALSE(help->tabs()->isTabVisible(2));
    QTest::mouseClick(help->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(help->isVisible());
    EXPECT_FALSE(toggle->isChecked());
}

// The colour at the middle of the close button as it is drawn now.
QColor CloseButtonMiddle(QPushButton* close)
{
    QImage const drawn = close->grab().toImage();
    return drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
}

TEST(HelpPanel, IsBuiltFromItsFormWithItsPartsNamed)
{
    HelpHost window;
    window.resize(320, 700);
    MainViewHelp help(&window);
    help.resize(312, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Ui_MainViewHelp const& ui = *help.form();
    for (char const* name : {"widget",
                             "title",
                             "titlePostfix",
                             "close",
                             "widget_2",
                             "fixMacOsTopSpace",
                             "tabWidget",
                             "tabGeneral",
                             "scrollArea",
                             "scrollAreaWidgetContents",
                             "spoiler",
                             "container",
                             "spoiler_2",
                             "container_2",
                             "spoiler_3",
                             "container_3",
                             "labelSpace",
                             "line",
                             "label_8",
                             "label_9",
                             "label_10",
                             "label_71",
                             "label_73",
                             "label_75",
                             "tabHome",
                             "scrollArea_2",
                             "scrollAreaWidgetContents_2",
                             "label_76",
                             "tabViewManagement",
                             "scrollArea_3",
                             "scrollAreaWidgetContents_3",
                             "label_82",
                             "label_84",
                             "label_86"}) {
        EXPECT_NE(help.findChild<QWidget*>(name), nullptr) << name;
    }
    for (char const* name : {"verticalLayout_2", "horizontalLayout_41", "verticalLayout_8", "verticalLayout_3",
                             "verticalLayout", "containerLayout", "containerLayout_2", "containerLayout_3",
                             "verticalLayout_4", "verticalLayout_6", "verticalLayout_41", "verticalLayout_7"}) {
        EXPECT_NE(help.findChild<QLayout*>(name), nullptr) << name;
    }
    EXPECT_EQ(help.objectName(), "MainViewHelp");
    EXPECT_EQ(ui.title->text(), "Help");
    EXPECT_EQ(ui.titlePostfix->text(), "[H]");
    EXPECT_EQ(ui.tabWidget->tabText(0), "General");
    EXPECT_EQ(ui.tabWidget->tabText(1), "Home Mode");
    EXPECT_EQ(ui.tabWidget->tabText(2), "View Management");
    EXPECT_EQ(ui.tabWidget->currentIndex(), 0);
    EXPECT_EQ(ui.labelSpace->text(), "<b>Space</b>");
    // Every section starts open, its container shown below its header.
    for (Spoiler* section : {ui.spoiler, ui.spoiler_2, ui.spoiler_3}) {
        EXPECT_TRUE(section->opened()) << section->objectName().toStdString();
    }
    EXPECT_EQ(ui.spoiler->text(), "Controls");
    EXPECT_EQ(ui.spoiler_2->text(), "Toolbar");
    EXPECT_EQ(ui.spoiler_3->text(), "Get Help");
    EXPECT_TRUE(ui.container->isVisible());
    EXPECT_GT(ui.container->y(), ui.spoiler->header()->y());
    EXPECT_TRUE(ui.label_73->openExternalLinks());
    EXPECT_TRUE(ui.label_75->openExternalLinks());
    EXPECT_TRUE(ui.label_73->text().contains(MainViewHelp::ForumLink()));
    // A click on a header folds its own section only.
    QTest::mouseClick(ui.spoiler_2->header(), Qt::LeftButton);
    EXPECT_FALSE(ui.container_2->isVisible());
    EXPECT_TRUE(ui.container->isVisible());
    EXPECT_TRUE(ui.container_3->isVisible());
    EXPECT_EQ(help.width(), 312);

    // The close button: grey at rest, orange under the pointer, darker orange while pressed.
    QPushButton* const close = help.closeButton();
    EXPECT_TRUE(close->text().isEmpty());
    QColor const still = CloseButtonMiddle(close);
    EXPECT_LT(std::abs(still.red() - still.blue()), 30) << still.name().toStdString();
    EXPECT_LT(still.value(), 200) << still.name().toStdString();
    // From away from the button (the screen's pointer may rest where the button now lies, and
    // then no move reaches it).
    // The pointer is put on the button again while the button is not drawn orange: a move the
    // window system had not delivered yet, or one that another window took, is tried again.
    QCursor::setPos(help.mapToGlobal(QPoint(help.width() + 40, help.height() + 40)));
    QTest::mouseMove(close);
    QColor hovered;
    EXPECT_TRUE(testsupport::ProcessUntil([close, &hovered] {
        hovered = CloseButtonMiddle(close);
        if (close->underMouse() && hovered.red() > 200) {
            return true;
        }
        QPoint const middle = close->mapToGlobal(close->rect().center());
        if (QCursor::pos() != middle) {
            QCursor::setPos(middle);
        }
        return false;
    }));
    EXPECT_GT(hovered.red(), 200) << hovered.name().toStdString();
    EXPECT_LT(hovered.blue(), 80) << hovered.name().toStdString();
    QTest::mousePress(close, Qt::LeftButton);
    QColor const pressed = CloseButtonMiddle(close);
    EXPECT_GT(pressed.red(), pressed.blue() + 100) << pressed.name().toStdString();
    EXPECT_LT(pressed.red(), hovered.red()) << pressed.name().toStdString();
    QTest::mouseRelease(close, Qt::LeftButton);
    EXPECT_EQ(window.closes, 1);
}

} // namespace
} // namespace Vistrel::panelstests

#include "HelpDialogsTest.moc"
