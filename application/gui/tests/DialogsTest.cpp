// Message boxes, questions and dialogs as a person answers them, and the modal time-out that
// keeps tests from hanging on a box left open.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <optional>

#include "CapturingLogger.h"
#include "gui/Dialogs.h"
#include "GuiTestSupport.h"
#include "tasks/CancelException.h"

using namespace Vistrel;

namespace Vistrel::guitests::dialogs {

// Calls the message box, question and dialog functions of Gui and answers the boxes while they are
// open. PressInNextBox() is set up before the blocking call, and its function reads the box and
// picks the button to press. ModalTimeout limits how long a modal dialog may stay open, and 0
// means no limit. LogCapture collects the log lines that are compared with what was shown. Further
// tests cover the tasks of ExecAsync() and the helpers for names, sizes and top-level widgets.
struct Answer {
    QMessageBox::StandardButton button;
    bool yes;
    char const* response;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is printed as Yes
// or No and not as raw bytes.
void PrintTo(Answer const& answer, std::ostream* out)
{
    *out << answer.response;
}

class AskConfirmationAnswered : public ::testing::TestWithParam<Answer> {};

TEST_P(AskConfirmationAnswered, IsTrueOnlyForYesAndLogsTheResponse)
{
    testsupport::LogCapture capture;
    ModalTimeout bound;
    QString title;
    auto const press = PressInNextBox([&](QMessageBox& box) -> QAbstractButton* {
        // Copied out while the box is open, because the box may no longer exist once
        // AskConfirmation() returns.
        title = box.windowTitle();
        return box.button(GetParam().button);
    });
    EXPECT_EQ(Gui::AskConfirmation("Delete the view?"), GetParam().yes);
    EXPECT_EQ(title, "Confirmation");
    EXPECT_TRUE(Logged(capture.logger(), Log::Level::Information, "Prompt: Delete the view?"));
    EXPECT_TRUE(Logged(capture.logger(), Log::Level::Information, std::string("Response: ") + GetParam().response));
}

INSTANTIATE_TEST_SUITE_P(Buttons, AskConfirmationAnswered,
                         ::testing::Values(Answer{QMessageBox::Yes, true, "Yes"},
                                           Answer{QMessageBox::No, false, "No"}));

TEST(AskConfirmation, DismissedWithEscapeCountsAsNo)
{
    ModalTimeout bound;
    auto const press = PressInNextBox([](QMessageBox& box) -> QAbstractButton* {
        // Escape is itself the answer, so the function returns null in place of a button.
        QTest::keyClick(&box, Qt::Key_Escape);
        return nullptr;
    });
    EXPECT_FALSE(Gui::AskConfirmation("Go on?"));
}

// One message function with the title, icon and log level it has to produce. The std::function
// lets calls with different arguments share one table.
struct Shown {
    std::function<void()> show;
    char const* title;
    QMessageBox::Icon icon;
    Log::Level level;
};

TEST(MessageBoxes, EachLogsFirstAndShowsItsTitleAndIcon)
{
    // The last two rows show that ShowException() chooses by type: a CancelException is mere
    // information titled "Cancelled", while a std::runtime_error is an error titled "Exception".
    std::vector<Shown> const cases = {
        {[] { Gui::ShowError("disk full"); }, "Error", QMessageBox::Critical, Log::Level::Error},
        {[] { Gui::ShowWarning("disk full"); }, "Warning", QMessageBox::Warning, Log::Level::Warning},
        {[] { Gui::ShowInformation("disk full"); }, "Information", QMessageBox::Information, Log::Level::Information},
        {[] { Gui::ShowException(CancelException("disk full")); }, "Cancelled", QMessageBox::Information,
         Log::Level::Information},
        {[] { Gui::ShowException(std::runtime_error("disk full")); }, "Exception", QMessageBox::Critical,
         Log::Level::Error},
    };
    for (Shown const& shown : cases) {
        // Made anew for each case. The first and the last case both expect "disk full" at the
        // Error level, so with a shared capture one could pass on the other's log line.
        testsupport::LogCapture capture;
        ModalTimeout bound;
        QString title;
        QString text;
        // No case expects NoIcon, so the icon check fails if no box appeared.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        auto const press = PressInNextBox([&](QMessageBox& box) -> QAbstractButton* {
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            return box.button(QMessageBox::Ok);
        });
        shown.show();
        EXPECT_EQ(title, shown.title);
        EXPECT_EQ(text, "disk full");
        EXPECT_EQ(icon, shown.icon) << shown.title;
        EXPECT_TRUE(Logged(capture.logger(), shown.level, "disk full")) << shown.title;
    }
}

TEST(ExecModal, AcceptsADialogLeftOpenAfterTheTimeOutAndSaysSo)
{
    testsupport::LogCapture capture;
    // Nothing answers this dialog, so only the 50 ms limit ends the call, and it ends with
    // Accepted rather than Rejected.
    ModalTimeout bound(50);
    QDialog dialog;
    EXPECT_EQ(Gui::ExecModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(Logged(capture.logger(), Log::Level::Information, "Modal dialog timeout (50ms)"));
}

TEST(ExecModal, WithoutATimeOutMakesNoTimer)
{
    ModalTimeout none(0);
    QDialog dialog;
    // The zero timer fires once ExecModal() runs its event loop, so the child timers are looked up
    // while the dialog is open. The static singleShot() uses the dialog as context only and adds
    // no QTimer child that would spoil the lookup.
    QTimer::singleShot(0, &dialog, [&dialog] {
        EXPECT_TRUE(dialog.findChildren<QTimer*>().isEmpty());
        // 7 is neither Accepted (1) nor Rejected (0), so getting it back shows that the dialog's
        // own result is passed on.
        dialog.done(7);
    });
    EXPECT_EQ(Gui::ExecModal(dialog), 7);
}

TEST(ExecAsync, SettlesWithTheDialogsEnd)
{
    ModalTimeout none(0);
    QDialog accepted;
    std::optional<int> result;
    // ExecAsync() returns while the dialog is still open. The handler has to run inside accept(),
    // as result is read right after it with no event loop in between.
    Gui::ExecAsync(accepted).onResolve([&](int value) { result = value; });
    EXPECT_TRUE(accepted.isVisible());
    accepted.accept();
    EXPECT_EQ(result, 1);

    QDialog rejected;
    std::string error;
    Gui::ExecAsync(rejected).onReject([&](std::exception const& e) { error = e.what(); });
    rejected.reject();
    EXPECT_EQ(error, "Cancelled");

    QDialog cancelled;
    Task<int> task = Gui::ExecAsync(cancelled);
    task.cancel();
    EXPECT_FALSE(cancelled.isVisible()) << "cancelling the task rejects the dialog";
    EXPECT_TRUE(task.isRejected());
}

TEST(ExecAsync, ADialogDestroyedWhileWatchedRejectsTheTask)
{
    ModalTimeout none(0);
    // On the heap so that it can be destroyed while its task is pending. The rejection has to
    // arrive during the delete, because the flag is read straight afterwards.
    auto* dialog = new QDialog();
    Task<int> task = Gui::ExecAsync(*dialog);
    bool rejected = false;
    task.onReject([&](std::exception const&) { rejected = true; });
    delete dialog;
    EXPECT_TRUE(rejected);
}

TEST(GetDisplayName, CutsLongNamesToTheLimitInBytes)
{
    EXPECT_EQ(Gui::GetDisplayName("", 32), "[Untitled]");
    std::string const forty(40, 'a');
    // With a limit of 32, three bytes go to the dots and 32 - 3 = 29 are left for the name. A name
    // of exactly 32 bytes is not cut.
    EXPECT_EQ(Gui::GetDisplayName(forty, 32), std::string(29, 'a') + "...");
    EXPECT_EQ(Gui::GetDisplayName(forty, 32).size(), 32u);
    std::string const exact(32, 'b');
    EXPECT_EQ(Gui::GetDisplayName(exact, 32), exact);
}

TEST(FixWidgetSize, ClampsToTheScreenAndCentresOrFixes)
{
    QSize const screen = QGuiApplication::primaryScreen()->size();
    QWidget huge;
    // Larger than the screen in both directions, so the size is cut to the screen's and the
    // centred corner comes out at 0, 0.
    huge.resize(screen.width() + 1000, screen.height() + 900);
    Gui::FixWidgetSize(&huge, false);
    EXPECT_EQ(huge.geometry(), QRect(QPoint(0, 0), screen));

    QWidget small;
    small.resize(300, 200);
    Gui::FixWidgetSize(&small, false);
    EXPECT_EQ(small.geometry().topLeft(), QPoint((screen.width() - 300) / 2, (screen.height() - 200) / 2));

    QWidget fixed;
    fixed.resize(300, 200);
    // With true, the minimum and maximum size both become the current size, so the window can no
    // longer be resized.
    Gui::FixWidgetSize(&fixed, true);
    EXPECT_EQ(fixed.minimumSize(), QSize(300, 200));
    EXPECT_EQ(fixed.maximumSize(), QSize(300, 200));
}

TEST(GetWidgets, ListsTheTopLevelWidgetsOnlyWithoutARoot)
{
    QWidget window;
    // The window is listed although it was never shown. Given as the root itself, it yields an
    // empty list.
    std::list<QWidget*> const all = Gui::GetWidgets(nullptr);
    EXPECT_NE(std::find(all.begin(), all.end(), &window), all.end());
    EXPECT_TRUE(Gui::GetWidgets(&window).empty());
}

} // namespace Vistrel::guitests::dialogs
