// The developer menu as a developer uses it: there only with the debugging tools on, its windows
// opened and closed or hidden by "Show", a window restyled from a watched CSS file, the progress
// window tried, the endpoints switched, a made-up product version, and a snapshot that is not
// saved when the question is answered no.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "CapturingLogger.h"
#include "FileDialogAnswer.h"
#include "MessageBoxPress.h"
#include "Utilities/Environment.h"
#include "core/DeveloperMenu.h"
#include "services/DependencyManager.h"
#include "tasks/ProgressMonitor.h"
#include "versioning/VersionReader.h"

namespace Vistrel::apptests::developermenu {

// The item at the end of the path of menu titles; a missing one fails the test unless it may be.
QAction* Item(QMenu* menu, std::vector<QString> const& path, bool mayMiss = false)
{
    QAction* found = nullptr;
    for (QString const& title : path) {
        // Reset at each level, so that a title missing further down returns null and not the match
        // of the level above.
        found = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == title) {
                found = action;
                break;
            }
        }
        if (found == nullptr) {
            if (!mayMiss) {
                ADD_FAILURE() << "no item " << title.toStdString();
            }
            return nullptr;
        }
        // The last title may name a submenu too: found is then the action that holds it, which is
        // why a path of only "GUI" can be followed by menu(). For "GUI", "Main View", "Show" the
        // search moves into the submenu of the first, then of the second, and returns the action
        // of the third.
        if (found->menu() != nullptr) {
            menu = found->menu();
        }
    }
    return found;
}

// Triggering runs the connected handlers before it returns, so the tests can check the effect on
// the next line. A missing item has already failed the test in Item, and nothing is triggered for
// it.
void Choose(QMenu* menu, std::vector<QString> const& path)
{
    if (QAction* item = Item(menu, path)) {
        item->trigger();
    }
}

// The whole text of a line has to be equal; a line that merely contains the text does not count.
bool Logged(testsupport::CapturingLogger const& logger, std::string const& text)
{
    for (auto const& line : logger.lines()) {
        if (line.text == text) {
            return true;
        }
    }
    return false;
}

// Two windows: one the menu closes its own way, one it only hides.
struct Fixture {
    QMenuBar bar;
    int closed = 0;
    // Shared with the menu's opener, which hands out this one widget each time, so the tests can
    // watch the very window that the menu shows.
    std::shared_ptr<QWidget> owned = std::make_shared<QWidget>();
    std::vector<Gui::DialogInfo> table;
    QMenu* menu = nullptr;

    Fixture()
    {
        // Opener and closer capture this, so a Fixture must stay where it was built: a copy's
        // table would still act on the first one's window and counter. The closer counts as well
        // as hides, because a window hidden by the menu itself would look the same.
        table.push_back({String("Main View"), [this] { return owned; },
                         [this] {
                             ++closed;
                             owned->hide();
                         },
                         nullptr, nullptr});
        // Without a closer, and with an opener that makes a new widget at each call: a window that
        // comes back as the same object must have been kept by the menu.
        table.push_back({String("About"), [] { return std::make_shared<QWidget>(); }, nullptr, nullptr, nullptr});
        // An opener that yields no window, as an entry's may while what it needs is not there.
        table.push_back(
            {String("Custom Objects"), [] { return std::shared_ptr<QWidget>(); }, nullptr, nullptr, nullptr});
        menu = Gui::BuildDeveloperMenu(&bar, table);
    }
};

TEST(DeveloperMenu, IsThereOnlyWithTheDebuggingToolsOnAndOnce)
{
    std::shared_ptr<Environment> const environment = Dependency<Environment>().lock(false);
    environment->debug.enableTools = false;
    Gui::ShowDeveloperMenu();
    EXPECT_EQ(Gui::DeveloperMenuBar(), nullptr);
    environment->debug.enableTools = true;
    Gui::ShowDeveloperMenu();
    QMenuBar* const bar = Gui::DeveloperMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions().front()->text(), "DevTools");
    Gui::ShowDeveloperMenu();
    // The same pointer and still one action: the second call finds the bar that is there and
    // neither builds another nor adds the menu twice.
    EXPECT_EQ(Gui::DeveloperMenuBar(), bar);
    EXPECT_EQ(bar->actions().size(), 1) << "a second call adds nothing";
    std::vector<QString> titles;
    for (QAction* action : bar->actions().front()->menu()->actions()) {
        titles.push_back(action->text());
    }
    // The lists are compared whole, so the order counts and an additional title fails as well as a
    // missing one.
    EXPECT_EQ(titles, (std::vector<QString>{"GUI", "Native GUI", "Service Endpoints", "Versioning", "Settings",
                                            "Snapshots", "Test", "Logs"}));
    QMenu* gui = Item(bar->actions().front()->menu(), {"GUI"})->menu();
    int windows = 0;
    for (QAction* action : gui->actions()) {
        // Only submenus are counted, and "Application" is left out of them. The test of the menu's
        // own entries opens 3 + 9 = 12 of the 13, so an entry added to the menu changes this
        // number and may need a place in one of the loops there.
        windows += action->menu() != nullptr && action->text() != "Application" ? 1 : 0;
    }
    EXPECT_EQ(windows, 13);
    // The environment is shared by the tests of this process, so the flag is not left on for the
    // next one.
    environment->debug.enableTools = false;
}

TEST(DeveloperMenu, ShowOpensAWindowAndAgainClosesItItsOwnWayOrHidesIt)
{
    Fixture fixture;
    Choose(fixture.menu, {"GUI", "Main View", "Show"});
    EXPECT_TRUE(fixture.owned->isVisible());
    // Show is a toggle: on a visible window it closes, here through the entry's closer, which
    // takes the counter from 0 to 1.
    Choose(fixture.menu, {"GUI", "Main View", "Show"});
    EXPECT_EQ(fixture.closed, 1) << "through its closer";
    EXPECT_FALSE(fixture.owned->isVisible());
    EXPECT_NE(Item(fixture.menu, {"GUI", "Main View", "Close"}), nullptr);

    EXPECT_EQ(Item(fixture.menu, {"GUI", "About", "Close"}, true), nullptr) << "only an entry with a closer has Close";
    QAction* const aboutShow = Item(fixture.menu, {"GUI", "About", "Show"});
    aboutShow->trigger();
    QWidget* about = nullptr;
    // The menu does not hand out the window it opened, so it is looked for among the visible
    // top-level widgets, leaving out the fixture's own window and any menu bar.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != fixture.owned.get() && widget->isVisible() && qobject_cast<QMenuBar*>(widget) == nullptr) {
            about = widget;
        }
    }
    ASSERT_NE(about, nullptr);
    aboutShow->trigger();
    // The pointer is read after the window was closed, which is valid only as long as the menu
    // keeps the widget instead of destroying it. The opener would have made another object, so
    // this one becoming visible again shows that it was reused.
    EXPECT_FALSE(about->isVisible()) << "hidden, and kept";
    aboutShow->trigger();
    EXPECT_TRUE(about->isVisible()) << "the same window again";

    // The opener gives null here. Nothing is expected afterwards; the two commands only have to
    // return without touching a window.
    Choose(fixture.menu, {"GUI", "Custom Objects", "Show"});
    Choose(fixture.menu, {"GUI", "Custom Objects", "Refresh"});
}

// The menu's own table: the windows that need no core open from their entries, and those the
// core opens open nothing while there is no core.
TEST(DeveloperMenu, ItsOwnEntriesOpenTheirWindowsAndTheCoresWindowsWaitForTheCore)
{
    std::shared_ptr<Environment> const environment = Dependency<Environment>().lock(false);
    environment->debug.enableTools = true;
    Gui::ShowDeveloperMenu();
    // The flag matters only while the menu is being made. It goes off before the first ASSERT,
    // which could leave the test early and skip a later reset.
    environment->debug.enableTools = false;
    ASSERT_NE(Gui::DeveloperMenuBar(), nullptr);
    QMenu* const menu = Gui::DeveloperMenuBar()->actions().front()->menu();
    auto const shownOf = [](char const* className) {
        QWidget* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Compares by the class's full name, namespaces included, and accepts derived classes,
            // so the test needs no header of the windows it looks for.
            if (widget->isVisible() && widget->inherits(className)) {
                shown = widget;
            }
        }
        return shown;
    };
    for (char const* name : {"FirstTips", "ImportedTexturePath", "UserAccountsLoginWindow"}) {
        SCOPED_TRACE(name);
        Choose(menu, {"GUI", name, "Show"});
        // The login window's class is directly in Vistrel, the other two are in Vistrel::Gui:
        // "FirstTips" is looked for as "Vistrel::Gui::FirstTips".
        QString const className = name == std::string("UserAccountsLoginWindow")
                                      ? QStringLiteral("Vistrel::UserAccountsLoginWindow")
                                      : QStringLiteral("Vistrel::Gui::") + name;
        QWidget* const window = shownOf(className.toLatin1().constData());
        ASSERT_NE(window, nullptr);
        Choose(menu, {"GUI", name, "Show"});
        EXPECT_FALSE(window->isVisible()) << "the second Show hides it";
    }
    for (char const* name : {"Visual Settings", "Renderer Settings", "General Settings", "Feedback", "About",
                             "Manage Uploads", "Materials", "Asset Library", "Custom Objects"}) {
        SCOPED_TRACE(name);
        Choose(menu, {"GUI", name, "Show"});
        Choose(menu, {"GUI", name, "Refresh"});
        // Looks for any visible dialog and not for the entry's own, so one left open by an earlier
        // name is reported for the later names too.
        EXPECT_EQ(shownOf("QDialog"), nullptr) << "no core, no window";
    }
}

TEST(DeveloperMenu, LoadStylesheetWatchesTheFileForTheWindowAndResetPutsTheSheetBack)
{
    Fixture fixture;
    // A sheet of the window's own, so that the reset at the end can be told from one that merely
    // empties the sheet.
    fixture.owned->setStyleSheet(QStringLiteral("QWidget { color: black; }"));
    QTemporaryDir dir;
    QString const path = dir.filePath(QStringLiteral("look.css"));
    // The file closes at the end of the lambda, so the text is wholly written when the call
    // returns. A failed ASSERT leaves only the lambda, not the test.
    auto write = [&path](QByteArray const& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write("QWidget { color: red; }");
    QString caption;
    // Prepared before the item is chosen, because the dialog opens and is answered within that
    // call; the caption is already checked on the line after it.
    auto const answer = testsupport::AnswerNextFileDialog(path, &caption);
    Choose(fixture.menu, {"GUI", "Main View", "Load Stylesheet ..."});
    EXPECT_EQ(caption, "Load Stylesheet");
    EXPECT_TRUE(fixture.owned->isVisible()) << "the window is opened for it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.owned->styleSheet() == "QWidget { color: red; }"; }, 3000));
    QTest::qWait(1100);
    write("QWidget { color: green; }");
    // Red was applied before, and nothing is chosen in the menu in between, so green can only come
    // from the file being read again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.owned->styleSheet() == "QWidget { color: green; }"; }, 3000))
        << "an edit is applied on a later poll";
    Choose(fixture.menu, {"GUI", "Reset all Styles"});
    EXPECT_EQ(fixture.owned->styleSheet(), "QWidget { color: black; }");
}

TEST(DeveloperMenu, TriesTheProgressWindowAndSwitchesTheEndpoints)
{
    struct Recorder : ProgressMonitor {
        std::vector<std::string> shown;
        void insert(std::shared_ptr<Progress>) override {}
        void show(String const& text, double seconds) override
        {
            // The seconds are cut to a whole number, so 5.0 is recorded as "Hello World! 5".
            shown.push_back(text + " " + std::to_string(static_cast<int>(seconds)));
        }
    };
    auto const recorder = std::make_shared<Recorder>();
    DependencyManager::RegisterShared<ProgressMonitor>(recorder);
    Fixture fixture;
    Choose(fixture.menu, {"GUI", "Progress Monitor"});
    EXPECT_EQ(recorder->shown, (std::vector<std::string>{"Hello World! 5"}));
    // Takes the recorder out again for the tests that follow. The check above is an EXPECT, so
    // this line is reached even when it fails.
    DependencyManager::Deregister<ProgressMonitor>();

    std::shared_ptr<Environment> const environment = Dependency<Environment>().lock(false);
    Choose(fixture.menu, {"Service Endpoints", "Sandbox"});
    EXPECT_EQ(environment->endpoints, Environment::Sandbox);
    Choose(fixture.menu, {"Service Endpoints", "Local"});
    EXPECT_EQ(environment->endpoints, Environment::Local);
    // Chosen last, so Production is what the shared environment keeps after this test.
    Choose(fixture.menu, {"Service Endpoints", "Production"});
    EXPECT_EQ(environment->endpoints, Environment::Production);
}

TEST(DeveloperMenu, AFakeProductVersionHoldsUntilTheActualOneIsChosen)
{
    // Both versions are read before anything is faked: the first gives the title of the "(actual)"
    // item, the second shows that the renderer's version stays as it was.
    std::string const real = Dependency<VersionReader>()->ReadProductVersion();
    std::string const renderer = Dependency<VersionReader>()->ReadRendererVersion();
    Fixture fixture;
    testsupport::LogCapture capture;
    Choose(fixture.menu, {"Versioning", "Set Product Version", "1.1.0+123 (fake)"});
    EXPECT_TRUE(Logged(capture.logger(), "Changed product version"));
    EXPECT_TRUE(Logged(capture.logger(), "- ProductVersion: 1.1.0+123"));
    EXPECT_TRUE(Logged(capture.logger(), "- RendererVersion: " + renderer));
    // The mark "(fake)" belongs to the title only; the version set is "1.1.0+123". It is read
    // through a new Dependency, which shows that the change is in the shared reader.
    EXPECT_EQ(Dependency<VersionReader>()->ReadProductVersion(), "1.1.0+123") << "every user sees it";
    // This also restores the real version for later tests in the process.
    Choose(fixture.menu, {"Versioning", "Set Product Version", QString::fromStdString(real + " (actual)")});
    EXPECT_EQ(Dependency<VersionReader>()->ReadProductVersion(), real);
}

TEST(DeveloperMenu, SavingASnapshotAnsweredNoLeavesTheFolderAlone)
{
    Fixture fixture;
    QTemporaryDir dir;
    QString const kept = dir.filePath(QStringLiteral("kept.txt"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    bool asked = false;
    auto const answer = testsupport::AnswerNextFileDialog(dir.path());
    // Both answers wait before the item is chosen: first the folder, then the question about
    // replacing its content. The flag is set inside the callback, so it stays false if no question
    // appears.
    auto const press = testsupport::PressInNextMessageBox([&asked](QMessageBox& box) {
        asked = box.text().contains(QStringLiteral("will be deleted and replaced with scene data"));
        return box.button(QMessageBox::No);
    });
    Choose(fixture.menu, {"Snapshots", "Save ..."});
    EXPECT_TRUE(asked);
    EXPECT_TRUE(QFile::exists(kept));
    // Counts all entries but "." and "..": only kept.txt may be there, so a snapshot written
    // beside it would fail too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);

    // A null path is what a cancelled file dialog returns; the load then has to end quietly, and
    // nothing more is checked.
    auto const cancel = testsupport::AnswerNextFileDialog(QString());
    Choose(fixture.menu, {"Settings", "Load Render Config ..."});
}

} // namespace Vistrel::apptests::developermenu
