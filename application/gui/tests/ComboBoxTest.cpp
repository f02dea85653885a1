// Combo boxes as the panels set them up: the delegate's separators, current row and empty rows,
// and the hover poll that marks the box under the cursor.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCursor>
#include <QPainter>
#include <QTest>

#include "gui/ComboBoxHoverFix.h"

using namespace Vistrel;

namespace Vistrel::guitests::combo {

// Sets combo boxes up with initComboBox() and a ComboBoxHoverFix, then checks two effects: the
// delegate that draws the list rows, and the "class" property that changes when hoverFixer() is
// polled. The delegate paints into white images whose single pixels are read back. The hover test
// calls process() itself after each cursor move, so it depends on no timer.
TEST(ComboBoxList, DrawsSeparatorsInsetAndTheCurrentRowFilledAndEmptyRowsTakeNoRoom)
{
    QComboBox box;
    Gui::ComboBoxHoverFix fix;
    box.addItems({QStringLiteral("Sunny"), QStringLiteral("Cloudy")});
    box.insertSeparator(1);
    box.addItem(QString());
    // The rows are now 0 Sunny, 1 the separator, 2 Cloudy and 3 the empty item; the indexes below
    // rely on this order.
    initComboBox(&box, fix);
    auto* delegate = dynamic_cast<Gui::ComboBoxDelegate*>(box.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QModelIndex const separator = box.model()->index(1, 0);
    EXPECT_TRUE(Gui::ComboBoxDelegate::isSeparator(separator));
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 20);
    EXPECT_EQ(delegate->sizeHint(option, box.model()->index(3, 0)), QSize(0, 0));
    EXPECT_NE(delegate->sizeHint(option, box.model()->index(0, 0)), QSize(0, 0));

    QImage line(100, 20, QImage::Format_RGB32);
    line.fill(Qt::white);
    {
        QPainter painter(&line);
        delegate->paint(&painter, option, separator);
    }
    // For a height of 20 this is row 9: the last row is 19, and its half is rounded down.
    int const y = option.rect.center().y();
    EXPECT_EQ(QColor(line.pixel(50, y)), QColor(196, 196, 196));
    EXPECT_EQ(QColor(line.pixel(5, y)), QColor(Qt::white)) << "inset 9 pixels";
    EXPECT_EQ(QColor(line.pixel(95, y)), QColor(Qt::white));

    QImage current(100, 20, QImage::Format_RGB32);
    current.fill(Qt::white);
    box.setCurrentIndex(0);
    {
        QPainter painter(&current);
        delegate->paint(&painter, option, box.model()->index(0, 0));
    }
    // This corner is away from the text, so the pixel shows the row's fill and not a letter.
    EXPECT_EQ(QColor(current.pixel(98, 2)), QColor(232, 232, 232));
}

TEST(ComboBoxHover, TheBoxUnderTheCursorIsMarkedAndUnmarked)
{
    QComboBox box;
    box.addItem(QStringLiteral("Preset"));
    {
        // Lives in the inner block so that it is destroyed before the box, which the last check
        // needs.
        Gui::ComboBoxHoverFix fix;
        initComboBox(&box, fix);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QCursor::setPos(box.mapToGlobal(QPoint(3, 3)));
        Gui::hoverFixer().process();
        if (QCursor::pos() != box.mapToGlobal(QPoint(3, 3))) {
            GTEST_SKIP() << "this platform does not move the cursor";
        }
        EXPECT_EQ(box.property("class").toString(), "hover");
        // Fifty pixels past both the width and the height, so the point is outside whatever size
        // the box has.
        QCursor::setPos(box.mapToGlobal(QPoint(box.width() + 50, box.height() + 50)));
        Gui::hoverFixer().process();
        EXPECT_EQ(box.property("class").toString(), "");
    }
    // Unregistered with its fix: the poll no longer touches it.
    QCursor::setPos(box.mapToGlobal(QPoint(3, 3)));
    Gui::hoverFixer().process();
    EXPECT_EQ(box.property("class").toString(), "");
}

} // namespace Vistrel::guitests::combo
