// The colour swatch and the image preview as a person uses them: the dialog's choice applied
// live and undone by a cancel, a bound colour record, the image fitted inside its outline.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "gui/Binder.h"
#include "gui/Color.h"
#include "gui/CustomColorDialog.h"
#include "gui/Image.h"

using namespace Vistrel;

namespace Vistrel::guitests::colour {

// Drives the colour swatch and the image preview and reads the results from accessors, signal
// spies and grabbed pixels. The swatch is tested with its dialog and then bound to an RGBA record;
// the preview gets an image of known shape, so the expected rows can be computed. Where a window
// is shown, the test waits until it is exposed before it clicks or grabs.
TEST(ColourSwatch, AppliesTheDialogsChoiceLiveAndACancelUndoesIt)
{
    Vistrel::Color swatch(nullptr);
    swatch.setColor(QColor(10, 20, 30));
    swatch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&swatch));
    QSignalSpy changed(&swatch, &Vistrel::Color::changed);
    QTest::mouseClick(&swatch, Qt::LeftButton);
    ASSERT_TRUE(swatch.dialog()->isVisible());
    swatch.dialog()->setCurrentColor(QColor(200, 100, 50));
    EXPECT_EQ(swatch.color(), QColor(200, 100, 50)) << "applied while the dialog is open";
    EXPECT_GE(changed.count(), 1);
    QImage const shown = swatch.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(6, swatch.height() / 2)), QColor(200, 100, 50));
    // The swatch already holds the new colour here, so a cancel has to put back the one from
    // before the dialog opened.
    swatch.dialog()->reject();
    EXPECT_EQ(swatch.color(), QColor(10, 20, 30)) << "a cancel brings the colour back";

    QTest::mouseClick(&swatch, Qt::LeftButton);
    swatch.dialog()->setCurrentColor(QColor(1, 2, 3));
    // Unlike reject(), sendClose() keeps the choice. The dialog may hide a little later, so its
    // disappearance is waited for.
    swatch.dialog()->sendClose();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !swatch.dialog()->isVisible(); }, 2000));
    EXPECT_EQ(swatch.color(), QColor(1, 2, 3)) << "closing keeps the colour";
}

TEST(ColourSwatch, BoundToARecordShowsItAndStoresTheChosenComponents)
{
    Vistrel::Color swatch(nullptr);
    RGBA record{255, 0, 0, 255};
    std::vector<int> reds;
    Binder binder;
    binder.bind(&swatch, &record, [&](RGBA c) { reds.push_back(c.r); });
    EXPECT_EQ(swatch.color(), QColor(255, 0, 0));
    EXPECT_TRUE(reds.empty());
    // The alpha of 78 differs from the record's 255, so a binding that copied only red, green and
    // blue would fail. The callback runs once for the whole colour, not once per component.
    swatch.setColor(QColor(12, 34, 56, 78));
    EXPECT_EQ(record.r, 12);
    EXPECT_EQ(record.g, 34);
    EXPECT_EQ(record.b, 56);
    EXPECT_EQ(record.a, 78);
    EXPECT_EQ(reds, (std::vector<int>{12}));
}

TEST(ImagePreview, FitsTheImageInsideABlackOutlineAndPlacesTheOpenButton)
{
    Vistrel::Image preview(nullptr);
    preview.resize(200, 100);
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(QColor(0, 200, 0));
    preview.setImage(wide);
    preview.setHasOpenButton(true);
    QSignalSpy opened(&preview, &Vistrel::Image::openButtonClicked);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QImage const shown = preview.grab().toImage();
    // 4:1 in 2:1: the full width, 50 high, centred: rows 25 to 74.
    EXPECT_EQ(QColor(shown.pixel(100, 25)), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(100, 74)), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(100, 50)).green(), 200);
    EXPECT_NE(QColor(shown.pixel(100, 10)), QColor(Qt::black)) << "nothing above the image";
    // The button is 32 pixels square and ends 4 pixels before the right and bottom edges: 200 - 32
    // - 4 = 164 and 100 - 32 - 4 = 64.
    EXPECT_EQ(preview.openButton()->geometry(), QRect(164, 64, 32, 32));
    QTest::mouseClick(preview.openButton(), Qt::LeftButton);
    EXPECT_EQ(opened.count(), 1);
    preview.setHasOpenButton(false);
    EXPECT_FALSE(preview.hasOpenButton());
}

} // namespace Vistrel::guitests::colour
