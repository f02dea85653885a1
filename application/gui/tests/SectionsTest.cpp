// Named-step sliders and collapsible sections as a person uses them, and the developer's hold on
// a window's style sheet: a watched file restyles the window, restore and clearAll bring back
// what it had.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "gui/Slider.h"
#include "gui/Spoiler.h"
#include "gui/StylesheetHelper.h"

using namespace Vistrel;

namespace Vistrel::guitests::sections {

// Three names give the positions 0 to 2, so the maximum is one less than the number of names. The
// key press moves 0 to 1 and setCurrentIndex moves 1 to 2, which makes the two signals the spy
// counts.
TEST(NamedSteps, OnePositionPerNameAndTooFewNamesLeaveNone)
{
    Vistrel::Slider slider(nullptr);
    slider.setNames({QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")});
    EXPECT_EQ(slider.slider()->maximum(), 2);
    EXPECT_EQ(slider.findChildren<QLabel*>(QStringLiteral("sliderNames")).size(), 3);
    QSignalSpy changed(&slider, &Vistrel::Slider::currentIndexChanged);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    slider.slider()->setFocus();
    QTest::keyClick(slider.slider(), Qt::Key_Right);
    EXPECT_EQ(slider.currentIndex(), 1);
    slider.setCurrentIndex(2);
    EXPECT_EQ(changed.count(), 2) << "by the user and from code";

    // A message handler is a plain function pointer, so its lambda cannot capture; the list is
    // static for that reason and is cleared because it outlives one run of the test.
    static QStringList warnings;
    warnings.clear();
    QtMessageHandler const previous =
        qInstallMessageHandler([](QtMsgType, QMessageLogContext const&, QString const& text) { warnings << text; });
    slider.setNames({QStringLiteral("Only")});
    qInstallMessageHandler(previous);
    EXPECT_EQ(slider.slider()->maximum(), 0);
    // findChildren also finds hidden children, so the three labels of the earlier names must be
    // gone and not merely out of sight.
    EXPECT_TRUE(slider.findChildren<QLabel*>(QStringLiteral("sliderNames")).isEmpty());
    EXPECT_TRUE(warnings.contains(
        QStringLiteral("Vistrel::Slider::setNames(): too small number of names, should be 2 or more: 1")));
}

// The labels only get the section as their parent; no layout call follows, so the section itself
// has to place them under its header and to include them when it folds.
TEST(CollapsibleSection, TheHeaderHidesAndShowsWhatWasAddedBelowIt)
{
    Vistrel::Spoiler section(nullptr);
    section.setText(QStringLiteral("Sun"));
    auto* first = new QLabel(QStringLiteral("first"), &section);
    auto* second = new QLabel(QStringLiteral("second"), &section);
    section.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));
    EXPECT_LT(section.header()->y(), first->y());
    EXPECT_LT(first->y(), second->y()) << "in the order of addition";
    QTest::mouseClick(section.header(), Qt::LeftButton);
    EXPECT_FALSE(section.opened());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(section.header()->isVisible());
    QTest::mouseClick(section.header(), Qt::LeftButton);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(section.header()->property("class").toString(), "spoilerButton");
    section.setMaximumWidth(120);
    QString const title(QStringLiteral("Documents of the host's open model and their saved views"));
    setElidedText(&section, title);
    // setElidedText sets the text only once the event loop runs, hence the wait of 0. The title
    // then has 120 - 6 - 30 = 84 pixels.
    QTest::qWait(0);
    EXPECT_EQ(section.text(), section.fontMetrics().elidedText(title, Qt::ElideRight, 120 - 6 - 30));
}

// Holds one sheet file in a temporary directory of its own for each test. The file does not exist
// until write() is first called, so a test writes it before it calls watch().
class WatchedSheet : public ::testing::Test {
protected:
    void write(QString const& text)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
        // Closing flushes the text to the disk. That has to come before the time is set, or the
        // late write would replace the time again.
        file.close();
        // A new modification time for every write, as an editor's save gives one.
        QFile touched(path);
        // ReadWrite keeps what was just written; WriteOnly alone would empty the file.
        touched.open(QIODevice::ReadWrite);
        // The first write is stamped one second ahead, the second two, so two writes within the
        // same second still differ.
        touched.setFileTime(QDateTime::currentDateTime().addSecs(++stamp), QFileDevice::FileModificationTime);
    }
    // The windows are locals of the test bodies and already destroyed here, so clearAll also meets
    // helpers whose window is gone.
    void TearDown() override { Gui::StylesheetHelper::clearAll(false); }

    QTemporaryDir dir;
    // Built from dir, which therefore has to be declared before it.
    QString path = dir.filePath(QStringLiteral("look.css"));
    int stamp = 0;
};

TEST_F(WatchedSheet, RestylesTheWindowOnEverySaveAndRestoreBringsBackItsOwn)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("A"));
    Gui::StylesheetHelper* helper = Gui::StylesheetHelper::from(&window);
    helper->setStylesheet("B");
    EXPECT_EQ(Gui::StylesheetHelper::from(&window)->initial, "A") << "binding again keeps the first sheet";
    write(QStringLiteral("QWidget { color: red; }"));
    helper->watch(path.toStdString(), 0.02);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.styleSheet() == "QWidget { color: red; }"; }, 3000));
    write(QStringLiteral("QWidget { color: blue; }"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.styleSheet() == "QWidget { color: blue; }"; }, 3000));
    // disable() leaves the window with no sheet at all; the sheet "A" comes back only with
    // restore().
    helper->disable();
    EXPECT_EQ(window.styleSheet(), "");
    write(QStringLiteral("QWidget { color: green; }"));
    // That nothing happens cannot be waited for, so events run for a while before the sheet is
    // looked at.
    QTest::qWait(100);
    EXPECT_EQ(window.styleSheet(), "") << "a disabled sheet no longer follows the file";
    helper->restore();
    EXPECT_EQ(window.styleSheet(), "A");
}

// The first window is disabled, so its sheet is empty until clearAll(true) puts "kept" back. The
// second is deleted while its file is still watched, and the write after that gives the watch a
// change to act on.
TEST_F(WatchedSheet, ClearAllPutsEveryInitialSheetBackAndADeletedWindowIsHarmless)
{
    QWidget kept;
    kept.setStyleSheet(QStringLiteral("kept"));
    Gui::StylesheetHelper::from(&kept)->disable();
    auto* gone = new QWidget();
    Gui::StylesheetHelper* helper = Gui::StylesheetHelper::from(gone);
    write(QStringLiteral("QWidget {}"));
    helper->watch(path.toStdString(), 0.02);
    delete gone;
    write(QStringLiteral("QWidget { color: red; }"));
    QTest::qWait(60);
    Gui::StylesheetHelper::clearAll(true);
    EXPECT_EQ(kept.styleSheet(), "kept");
    EXPECT_EQ(Gui::StylesheetHelper::from(static_cast<QWidget*>(nullptr)), nullptr);
}

} // namespace Vistrel::guitests::sections
