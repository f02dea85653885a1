// The progress window as operations come and go: their mean progress, the newest's title and
// text, Cancel for the newest living one, and hiding once nothing runs.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "CapturingLogger.h"
#include "GuiTestSupport.h"
#include "gui/ProgressDialog.h"
#include "tasks/EventLoop.h"

using namespace Vistrel;

namespace Vistrel::guitests::progress {

class ProgressWindow : public ::testing::Test {
protected:
    QProgressDialog& widget() { return *dynamic_cast<QProgressDialog*>(dialog.get()); }
    QPushButton* cancelButton() { return widget().findChild<QPushButton*>(); }

    std::shared_ptr<Gui::ProgressDialog> dialog = Gui::ProgressDialog::Create(nullptr);
};

TEST_F(ProgressWindow, ShowsTheMeanProgressAndTheNewestOperation)
{
    std::shared_ptr<Progress> const first = Progress::Create(String("Export"));
    std::shared_ptr<Progress> const second = Progress::Create(String("Upload"));
    first->setProgress(0.2);
    second->setProgress(0.6);
    second->setText("Sending...");
    dialog->insert(first);
    dialog->insert(second);
    EXPECT_EQ(widget().value(), 4000);
    EXPECT_EQ(widget().windowTitle(), "Upload");
    EXPECT_EQ(widget().labelText(), "Sending...");
    EXPECT_FALSE(cancelButton()->isVisibleTo(&widget())) << "nobody can cancel the newest";
    std::shared_ptr<Progress> const third = Progress::Create(String("Render"));
    bool cancelled = false;
    third->cancelled([&] { cancelled = true; });
    dialog->insert(third);
    EXPECT_TRUE(cancelButton()->isVisibleTo(&widget()));
    QTest::mouseClick(cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(cancelled);
}

TEST_F(ProgressWindow, CancelReachesTheNewestLivingOperation)
{
    std::shared_ptr<Progress> const older = Progress::Create(String("Older"));
    bool cancelled = false;
    older->cancelled([&] { cancelled = true; });
    dialog->insert(older);
    {
        std::shared_ptr<Progress> const newer = Progress::Create(String("Newer"));
        dialog->insert(newer);
    }
    emit widget().canceled();
    EXPECT_TRUE(cancelled);
}

TEST_F(ProgressWindow, AMessageEndsWithAnEmptyTextOrRealWorkAndTheWindowRests)
{
    dialog->show("Loading", 2.0);
    ASSERT_EQ(dialog->activeTasks().size(), 1u);
    EXPECT_EQ(widget().windowTitle(), "Loading");
    dialog->show("", 0);
    EXPECT_TRUE(dialog->activeTasks().empty());
    EXPECT_FALSE(widget().isVisible());

    dialog->show("Loading", 2.0);
    std::shared_ptr<Progress> const work = Progress::Create(String("Work"));
    dialog->insert(work);
    ASSERT_EQ(dialog->activeTasks().size(), 1u) << "real work ends the message";
    work->complete();
    dialog->update();
    EXPECT_TRUE(dialog->activeTasks().empty());
    EXPECT_FALSE(widget().isVisible());
    EXPECT_EQ(widget().minimumWidth(), 350);
    EXPECT_EQ(widget().minimumDuration(), 1000);
}

TEST_F(ProgressWindow, TellsAFailureOnceInABoxOnTheNextTurnAndDropsTheOperation)
{
    std::shared_ptr<Progress> const work = Progress::Create(String("Export"));
    dialog->insert(work);
    widget().show();
    ASSERT_TRUE(widget().isVisible());
    int boxes = 0;
    QString shownText;
    bool progressShownWithTheBox = true;
    bool boxOnTop = false;
    auto const press = PressInNextBox([&](QMessageBox& box) {
        ++boxes;
        shownText = box.windowTitle() + ": " + box.text();
        // The window kept on top would cover the box and its OK.
        progressShownWithTheBox = widget().isVisible();
        boxOnTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        return box.button(QMessageBox::Ok);
    });
    work->fail(std::runtime_error("the disk is full"));
    EXPECT_EQ(boxes, 0) << "not from inside the failing caller";
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes == 1; }, 3000));
    EXPECT_EQ(shownText, "Exception: the disk is full");
    EXPECT_FALSE(progressShownWithTheBox);
    EXPECT_TRUE(boxOnTop);
    EXPECT_TRUE(dialog->activeTasks().empty());
}

TEST_F(ProgressWindow, WritesWhatItShowsToTheLogToo)
{
    testsupport::LogCapture capture;
    std::shared_ptr<Progress> const work = Progress::Create(String("Sending geometry"));
    dialog->insert(work);
    dialog->show("Hello World!", 5.0);
    std::vector<std::string> lines;
    for (auto const& line : capture.logger().lines()) {
        lines.push_back(line.text);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[Progress] Sending geometry - Started"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[Progress] Hello World!"), lines.end());
}

TEST_F(ProgressWindow, ShownInsideTheEventLoopItRunsNoOtherWorkInTheMiddleOfItsCaller)
{
    widget().setMinimumDuration(0);
    std::shared_ptr<Progress> const first = Progress::Create(String("Export"));
    first->setProgress(0.5);
    dialog->insert(first);
    ASSERT_TRUE(widget().isVisible()) << "shown at once for this case";
    std::shared_ptr<Progress> second;
    bool laterRan = false;
    bool laterRanDuringInsert = true;
    int valueAfterInsert = -1;
    QTimer::singleShot(0, [&] {
        // Work queued behind the caller's, as the link's next task would be.
        QMetaObject::invokeMethod(
            qApp, [&] { laterRan = true; }, Qt::QueuedConnection);
        second = Progress::Create(String("Upload"));
        second->setProgress(1.0);
        dialog->insert(second);
        laterRanDuringInsert = laterRan;
        valueAfterInsert = widget().value();
        QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
    });
    RunEventLoop();
    EXPECT_FALSE(laterRanDuringInsert) << "the insert processed the queued work";
    EXPECT_EQ(valueAfterInsert, 5000) << "drawn on the next turn";
    EXPECT_TRUE(laterRan);
    EXPECT_EQ(widget().value(), 7500);
    EXPECT_EQ(widget().windowTitle(), "Upload");
}

} // namespace Vistrel::guitests::progress
