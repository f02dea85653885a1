// The number editor as a person uses it: typing into its field, dragging its slider, its reset
// and menu, and what it shows while disabled.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "gui/LineEditSelectAllOnFocus.h"
#include "gui/NegativeSlider.h"
#include "gui/Value.h"

using namespace Vistrel;

namespace Vistrel::guitests::value {

// Every test gets a fresh editor with its default range and no decimals. It has no parent and so
// is a window of its own, shown and exposed first because the tests move the focus; if that fails,
// the test body does not run.
class ValueEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        value.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&value));
    }
    // Types the text into the number field and leaves the field.
    void type(QString const& text)
    {
        value.editor()->setFocus();
        // The typed keys replace the old text only because all of it is selected.
        value.editor()->selectAll();
        QTest::keyClicks(value.editor(), text);
        // Losing the focus is what commits the text; no Enter key is sent.
        value.editor()->clearFocus();
    }
    Vistrel::Value value{nullptr};
};

// The range up to 100 in steps of 0.01 gives 10000 positions. 0.123 lies at 12.3, the slider goes
// to 12, and the value becomes that position's 0.12 in the field and in the label alike.
TEST_F(ValueEditor, TwoDecimalsSnapToTheSliderGridAndShowTheFigure)
{
    value.setDecimals(Vistrel::Value::Decimals2);
    EXPECT_EQ(value.slider()->maximum(), 10000);
    EXPECT_EQ(value.slider()->singleStep(), 12);
    value.setValue(0.123f);
    EXPECT_EQ(value.slider()->value(), 12);
    EXPECT_FLOAT_EQ(value.value(), 0.12f);
    EXPECT_EQ(value.editor()->text(), "0.12");
    EXPECT_EQ(value.findChild<QLabel*>(QStringLiteral("valueCurrent"))->text(), "0.12");
}

// 50.2 falls on the position where the slider already stands, so the slider does not move. The
// editor itself has to keep the exact number and announce it, and do so once.
TEST_F(ValueEditor, AValueAtTheSamePositionStaysExactAndIsAnnouncedOnce)
{
    value.setValue(50.0f);
    QSignalSpy changes(&value, &Vistrel::Value::valueChanged);
    value.setValue(50.2f);
    EXPECT_FLOAT_EQ(value.value(), 50.2f);
    EXPECT_EQ(changes.count(), 1);
}

// A position turned back into a number could miss 0.1, 0.3 or 0.7 by a rounding error, so the ends
// and the default must come back as they were set.
TEST_F(ValueEditor, EndsAndTheDefaultAreExactAtTheirPositions)
{
    value.setDecimals(Vistrel::Value::Decimals3);
    value.setMinimum(0.1f);
    value.setMaximum(0.7f);
    value.setDefaultValue(0.3f);
    EXPECT_FLOAT_EQ(value.fromSlider(value.slider()->minimum()), 0.1f);
    EXPECT_FLOAT_EQ(value.fromSlider(value.slider()->maximum()), 0.7f);
    EXPECT_FLOAT_EQ(value.fromSlider(value.toSlider(0.3f)), 0.3f);
    value.setValue(0.5f);
    value.setMinimum(0.1f);
    EXPECT_FLOAT_EQ(value.value(), 0.5f) << "the same minimum changes nothing";
    // Changing the range discards the current value of 0.5 for the default of 0.3, so code that
    // sets both has to set the range first and the value after it.
    value.setMaximum(0.9f);
    EXPECT_FLOAT_EQ(value.value(), 0.3f) << "a new range resets to the default";
}

// The rows share one editor and depend on their order: "lots" is no number and leaves the 5000
// that the row before it committed. 2.6 becomes 3 because no decimals are set, and 9999 is held to
// the maximum.
TEST_F(ValueEditor, TypedTextIsParsedClampedAndRounded)
{
    value.setMaximum(5000.0f);
    struct Typed {
        QString text;
        float committed;
        QString shown;
    };
    for (Typed const& typed : {Typed{QStringLiteral("1,234"), 1234.0f, QStringLiteral("1,234")},
                               Typed{QStringLiteral("2.6"), 3.0f, QStringLiteral("3")},
                               Typed{QStringLiteral("9999"), 5000.0f, QStringLiteral("5,000")},
                               Typed{QStringLiteral("lots"), 5000.0f, QStringLiteral("5,000")}}) {
        type(typed.text);
        EXPECT_FLOAT_EQ(value.value(), typed.committed) << typed.text.toStdString();
        EXPECT_EQ(value.editor()->text().toStdString(), typed.shown.toStdString());
    }
}

// Typing and leaving may each announce a value, so the test asks for at least one signal and for
// the right number at the end.
TEST_F(ValueEditor, LeavingTheFieldCommitsWhatWasTyped)
{
    QSignalSpy changes(&value, &Vistrel::Value::valueChanged);
    value.editor()->setFocus();
    value.editor()->selectAll();
    QTest::keyClicks(value.editor(), QStringLiteral("42"));
    value.editor()->clearFocus();
    EXPECT_FLOAT_EQ(value.value(), 42.0f);
    EXPECT_GE(changes.count(), 1);
}

TEST_F(ValueEditor, TheResetButtonAndTheMenuBringTheDefaultBack)
{
    value.setDefaultValue(20.0f);
    value.setValue(70.0f);
    auto* reset = value.findChild<QPushButton*>(QStringLiteral("valueResetButton"));
    QTest::mouseMove(&value, QPoint(5, 5));
    // The enter event is sent by hand, so that the button's appearance does not depend on the
    // platform delivering one for the moved mouse.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&value, &enter);
    EXPECT_TRUE(reset->isVisible()) << "shown while the mouse is over the widget";
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_FLOAT_EQ(value.value(), 20.0f);
    EXPECT_EQ(value.findChild<QFrame*>(QStringLiteral("valueInfo"))->property("showFrame"), QVariant(true));

    // The value is moved away again; otherwise the 20 left by the button would let the menu action
    // pass without doing anything.
    value.setValue(70.0f);
    value.resetAction()->trigger();
    EXPECT_FLOAT_EQ(value.value(), 20.0f);
}

// The minimum of -5 puts 0 inside the range, so the disabled editor can show it. Only the display
// changes: value() stays 30, and neither disabling nor enabling sends valueChanged.
TEST_F(ValueEditor, ADisabledEditorShowsItsDisabledFigureWithoutAnnouncingIt)
{
    value.setMinimum(-5.0f);
    value.setValue(30.0f);
    value.setDisabledValueIsZero(true);
    QSignalSpy changes(&value, &Vistrel::Value::valueChanged);
    value.setEnabled(false);
    EXPECT_EQ(value.slider()->value(), 0);
    EXPECT_EQ(value.editor()->text(), "0");
    EXPECT_FLOAT_EQ(value.value(), 30.0f);
    value.setEnabled(true);
    EXPECT_EQ(changes.count(), 0);
    // With a minimum of 2, zero is outside the range and the disabled figure becomes the nearest
    // allowed one, 2.
    value.setMinimum(2.0f);
    EXPECT_FLOAT_EQ(value.disabledValue(), 2.0f);

    Vistrel::Value own(nullptr);
    own.setDisabledValueIsDefault(true);
    // Set after the flag, so the expected 12 shows that the disabled figure is not a copy taken
    // when the flag was set.
    own.setValue(12.0f);
    EXPECT_FLOAT_EQ(own.disabledValue(), 12.0f) << "no default: its own value";
}

TEST_F(ValueEditor, DraggingTheSliderAnnouncesBeginValuesAndEnd)
{
    QSignalSpy begin(&value, &Vistrel::Value::valueChangingBegin);
    QSignalSpy end(&value, &Vistrel::Value::valueChangingEnd);
    QSignalSpy changes(&value, &Vistrel::Value::valueChanged);
    // The style needs the slider's state to tell where the handle is. initFrom fills in only what
    // all widgets share, so orientation, range and position are added by hand.
    QStyleOptionSlider option;
    option.initFrom(value.slider());
    option.orientation = Qt::Horizontal;
    // The qualified calls ask the base class for its own range and position, which can differ from
    // the numbers the slider reports outwardly.
    option.minimum = value.slider()->QSlider::minimum();
    option.maximum = value.slider()->QSlider::maximum();
    option.sliderPosition = value.slider()->QSlider::value();
    QPoint const handle = value.slider()
                              ->style()
                              ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, value.slider())
                              .center();
    // The press has to land on the handle, since a press beside it need not start a drag.
    QTest::mousePress(value.slider(), Qt::LeftButton, {}, handle);
    // A move with the button held (QTest's own moves carry no buttons).
    QPoint const to = handle + QPoint(value.slider()->width() / 2, 0);
    // A move is caused by no button, hence NoButton first; the held left button goes into the next
    // argument, and without it the slider would not take the move as a drag.
    QMouseEvent drag(QEvent::MouseMove, to, value.slider()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(value.slider(), &drag);
    QTest::mouseRelease(value.slider(), Qt::LeftButton, {}, to);
    EXPECT_EQ(begin.count(), 1);
    EXPECT_EQ(end.count(), 1);
    EXPECT_GE(changes.count(), 1);
    EXPECT_GT(value.value(), 0.0f);
}

// A negative minimum shifts the base slider's range: -50 to 50 becomes 0 to 100, and value() takes
// the shift off again. A minimum of 10 needs no shift and is passed on as it is.
TEST(NegativeSliderRange, KeepsTheUnderlyingRangeAtZeroAndAbove)
{
    Vistrel::NegativeSlider slider(nullptr);
    slider.setMinimum(-50);
    slider.setMaximum(50);
    EXPECT_EQ(slider.QSlider::minimum(), 0);
    EXPECT_EQ(slider.QSlider::maximum(), 100);
    slider.setValue(-50);
    EXPECT_EQ(slider.value(), -50);
    Vistrel::NegativeSlider positive(nullptr);
    positive.setMinimum(10);
    positive.setMaximum(20);
    EXPECT_EQ(positive.QSlider::minimum(), 10);
}

TEST(ValueStyles, TheFullStyleShowsTheFigureAsALabelUntilSetValueOpensTheField)
{
    Vistrel::Value value(nullptr);
    value.setCompactStyle(false);
    value.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&value));
    EXPECT_FALSE(value.editor()->isVisible());
    EXPECT_TRUE(value.findChild<QLabel*>(QStringLiteral("valueCurrent"))->isVisible());
    // The action is picked by its place in the menu, so an entry added before it would make this
    // trigger another one.
    value.menu()->actions().at(1)->trigger();
    EXPECT_TRUE(value.editor()->isVisible());
    value.setCompactStyle(true);
    // The field opened from the menu stays open when the style changes to compact.
    EXPECT_TRUE(value.editor()->isVisible());
    EXPECT_EQ(value.slider()->property("compactStyle"), QVariant(true));
}

} // namespace Vistrel::guitests::value
