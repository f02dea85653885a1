// The progress window as operations come and go: their mean progress, the newest's title and
// text, Cancel for the newest living one, and hiding once nothing runs.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "gui/ProgressDialog.h"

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

} // namespace Vistrel::guitests::progress
