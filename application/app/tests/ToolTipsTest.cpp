// Plain tool tips are shown as rich text; rich ones and widgets without a tip are left alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include "core/ToolTips.h"

TEST(ToolTips, PlainTipsAreShownAsRichTextAndOthersPassToTheWidget)
{
    Vistrel::Gui::ShowToolTipsAsRichText(QApplication::instance());
    struct Case {
        QString tip;
        QString shown;
    };
    for (Case const& c : {Case{QStringLiteral("Saves the view"), QStringLiteral("<qt>Saves the view</qt>")},
                          Case{QStringLiteral("<b>Bold</b>"), QStringLiteral("<b>Bold</b>")}}) {
        QToolTip::hideText();
        QLabel widget(QStringLiteral("x"));
        widget.setToolTip(c.tip);
        widget.show();
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), widget.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&widget, &help);
        EXPECT_EQ(QToolTip::text(), c.shown) << c.tip.toStdString();
    }
    QToolTip::hideText();
    QLabel untipped(QStringLiteral("y"));
    untipped.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), untipped.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&untipped, &help);
    EXPECT_TRUE(QToolTip::text().isEmpty());
}
