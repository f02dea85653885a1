// Pieces the panels are built from: QR code images, rows and columns of the layout builder,
// the search box as a person types into it and clears it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "gui/Element.h"
#include "gui/QrCode.h"
#include "gui/SearchBox.h"

using namespace Vistrel;

namespace Vistrel::guitests::pieces {

TEST(QrCodeImage, HasAWhiteBorderAndScalesPerModuleOrToASize)
{
    Ptr<Gui::QrCode> const code = Gui::QrCode::Create("https://vistrel.example/p/1");
    int const n = code->width();
    ASSERT_GE(n, 21);
    QImage const plain = code->toImage(0);
    EXPECT_EQ(plain.size(), QSize(n + 2, n + 2));
    QImage const five = code->toImage(-5);
    EXPECT_EQ(five.size(), QSize((n + 2) * 5, (n + 2) * 5));
    EXPECT_EQ(code->toImage(100).size(), QSize(100, 100));
    for (int i = 0; i < n + 2; ++i) {
        ASSERT_EQ(QColor(plain.pixel(i, 0)), QColor(Qt::white)) << "top border at " << i;
        ASSERT_EQ(QColor(plain.pixel(0, i)), QColor(Qt::white)) << "left border at " << i;
    }
    // The finder pattern's dark corner and the modules as the image shows them, 5 pixels each.
    EXPECT_TRUE((*code)(0, 0));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            ASSERT_EQ(QColor(five.pixel(x * 5 + 7, y * 5 + 7)) == QColor(Qt::black), (*code)(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(Gui::QrCode::Create("HELLO")->toImage(-5).size(), QSize(115, 115)) << "a version-1 symbol";
}

TEST(QrCodeImage, ATextTooLongForAnySymbolThrows)
{
    EXPECT_ANY_THROW(Gui::QrCode::Create(String(std::string(8000, 'x'))));
}

TEST(LayoutBuilder, ARowWithNullptrPutsAStretchBetweenItsWidgets)
{
    QWidget parent;
    auto* a = new QLabel(QStringLiteral("a"), &parent);
    auto* b = new QLabel(QStringLiteral("b"), &parent);
    Gui::Element row = Gui::Element::Row(a, nullptr, b);
    auto* layout = qobject_cast<QHBoxLayout*>(row.layout());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->count(), 3);
    EXPECT_EQ(layout->itemAt(0)->widget(), a);
    EXPECT_NE(layout->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(layout->stretch(1), 1);
    EXPECT_EQ(layout->itemAt(2)->widget(), b);
    EXPECT_EQ(layout->spacing(), 8);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    // A layout no widget holds belongs to nobody.
    parent.setLayout(layout);
}

TEST(LayoutBuilder, AColumnOfARowAndAListNestsTheRowsLayout)
{
    auto* x = new QLabel(QStringLiteral("x"));
    auto* list = new QListWidget();
    Gui::Element row = Gui::Element::Row(x);
    Gui::Element column = Gui::Element::Column(row, list);
    auto* vertical = qobject_cast<QVBoxLayout*>(column.layout());
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->itemAt(0)->layout(), row.layout());
    EXPECT_EQ(vertical->itemAt(1)->widget(), list);
    std::unique_ptr<QWidget> const panel(column.widget());
    EXPECT_EQ(panel->layout(), vertical);
    EXPECT_EQ(x->parentWidget(), panel.get());
}

TEST(LayoutBuilder, AddingLeftToAColumnTurnsItIntoARowHoldingTheColumn)
{
    auto* top = new QLabel(QStringLiteral("top"));
    auto* left = new QLabel(QStringLiteral("left"));
    Gui::Element column = Gui::Element::Column(top);
    QLayout* const old = column.layout();
    column.add(Gui::Element::Direction::Left, Gui::Element(left), 0);
    auto* row = qobject_cast<QHBoxLayout*>(column.layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->itemAt(0)->widget(), left);
    EXPECT_EQ(row->itemAt(1)->layout(), old);
    std::unique_ptr<QWidget> const panel(column.widget());

    Gui::Element plain;
    auto* only = new QLabel(QStringLiteral("only"));
    plain.add(Gui::Element(only), 0);
    EXPECT_NE(qobject_cast<QVBoxLayout*>(plain.layout()), nullptr) << "no layout yet: a column";
    std::unique_ptr<QWidget> const holder(plain.widget());
}

class Search : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    Vistrel::SearchBox box{QStringLiteral("closeButton"), QColor(255, 120, 0), nullptr};
};

TEST_F(Search, TypingALetterRaisesOneEditAndShowsTheClearButton)
{
    QSignalSpy edits(&box, &Vistrel::SearchBox::textEdited);
    QTest::keyClick(box.entry(), Qt::Key_K);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0).toString(), "k");
    EXPECT_EQ(box.searchString(), "k");
    EXPECT_TRUE(box.clearButton()->isVisible());
    EXPECT_EQ(box.entry()->property("empty"), QVariant(true)) << "the property follows one turn later";
    QTest::qWait(0);
    EXPECT_FALSE(box.entry()->property("empty").isValid());
    EXPECT_EQ(box.entry()->placeholderText(), "Search");
}

TEST_F(Search, TheClearButtonEmptiesTheTextAndHidesItself)
{
    QTest::keyClicks(box.entry(), QStringLiteral("lamp"));
    QSignalSpy edits(&box, &Vistrel::SearchBox::textEdited);
    QTest::mouseClick(box.clearButton(), Qt::LeftButton);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0).toString(), "");
    EXPECT_FALSE(box.clearButton()->isVisible());
    EXPECT_EQ(box.entry()->property("empty"), QVariant(true));
    EXPECT_EQ(box.clearButton()->focusPolicy(), Qt::NoFocus);
    box.entry()->setText(QStringLiteral("from code"));
    EXPECT_EQ(edits.count(), 1) << "text set from code is no edit";
    EXPECT_EQ(box.searchString(), "");
}

TEST_F(Search, TheFrameShowsTheFocus)
{
    box.entry()->setFocus();
    QApplication::setActiveWindow(&box);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.styleSheet().contains(QStringLiteral("#ff7800")); }, 2000));
    box.entry()->clearFocus();
    EXPECT_TRUE(box.styleSheet().contains(QStringLiteral("#787878")));
}

// The square button that the panels' forms put beside the box, as a person meets it: it shows a
// magnifier (dark pixels on its face), and a click on it puts the keyboard focus into the entry,
// where typing then searches.
TEST(SearchButton, ShowsTheMagnifierAndAClickPutsTheFocusIntoTheEntry)
{
    QWidget panel;
    auto* row = new QHBoxLayout(&panel);
    auto* box = new Vistrel::SearchBox(QStringLiteral("closeButton"), QColor(255, 120, 0), &panel);
    auto* button = new QPushButton(&panel);
    button->setFixedSize(32, 32);
    button->setProperty("class", QStringLiteral("searchButton"));
    button->setStyleSheet(QStringLiteral("border: none; background-color: transparent;"));
    auto* elsewhere = new QLineEdit(&panel);
    row->addWidget(elsewhere);
    row->addWidget(box);
    row->addWidget(button);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QApplication::setActiveWindow(&panel);
    ASSERT_EQ(box->searchButton(), button);

    QImage const face = button->grab().toImage();
    int dark = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            dark += qGray(face.pixel(x, y)) < 140 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20) << "the button's face is blank";

    elsewhere->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere->hasFocus(); }, 2000));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->entry()->hasFocus(); }, 2000));
    QSignalSpy edits(box, &Vistrel::SearchBox::textEdited);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("sky"));
    EXPECT_EQ(box->searchString(), "sky");
    EXPECT_EQ(edits.count(), 3);
}

} // namespace Vistrel::guitests::pieces
