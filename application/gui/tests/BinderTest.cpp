// Editors bound to plain variables as a person changes them: values written back with their
// scale, one binding per pair, line edits that store only real changes, measurement fields.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "gui/Binder.h"
#include "gui/MeasurementValue.h"
#include "gui/NegativeSlider.h"
#include "gui/Value.h"

using namespace Vistrel;

namespace Vistrel::guitests::binder {

// Binds Qt editors to local variables through a Binder and checks both directions: binding shows
// the variable in the editor and calls nothing back, while a later edit writes the variable and
// runs the callback. Each test keeps its widget, variable and Binder on its own stack, so the
// tests share no state. The last test uses a measurement field, whose own bind() takes the place
// of the Binder.
TEST(Binding, AValueShowsTheScaledVariableAndWritesItsChangesBack)
{
    Vistrel::Value widget(nullptr);
    float variable = 0.5f;
    std::vector<float> calls;
    Binder binder;
    binder.bind(
        &widget, &variable, [&](float v) { calls.push_back(v); }, 100.0f);
    EXPECT_FLOAT_EQ(widget.value(), 50.0f);
    EXPECT_TRUE(calls.empty()) << "showing calls back nothing";
    // The slider works in shown units: 60 divided by the scale of 100 gives 0.6, and both the
    // variable and the callback receive that unscaled number.
    widget.slider()->setValue(60);
    EXPECT_FLOAT_EQ(variable, 0.6f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0], 0.6f);
}

TEST(Binding, BindingThePairAgainReplacesTheFirstBinding)
{
    Vistrel::Value widget(nullptr);
    double variable = 10;
    int first = 0;
    int second = 0;
    Binder binder;
    binder.bind(&widget, &variable, [&](double) { ++first; });
    // If the first binding stayed connected, the single edit below would raise both counters.
    binder.bind(&widget, &variable, [&](double) { ++second; });
    widget.setValue(20.0f);
    EXPECT_DOUBLE_EQ(variable, 20.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(Binding, ACheckBoxStoresItsState)
{
    QCheckBox box;
    bool variable = true;
    std::vector<bool> calls;
    Binder binder;
    binder.bind(&box, &variable, [&](bool v) { calls.push_back(v); });
    EXPECT_EQ(box.checkState(), Qt::Checked);
    box.show();
    // The click lands 5 pixels from the left edge, on the indicator; a point further right in a
    // box without text may lie outside the part that reacts to the mouse.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    EXPECT_FALSE(variable);
    EXPECT_EQ(calls, (std::vector<bool>{false}));
}

TEST(Binding, ALineEditStoresOnlyRealChangesAndShowsThePlainForm)
{
    QLineEdit field;
    double variable = 2.5;
    int calls = 0;
    Binder binder;
    binder.bind(&field, &variable, [&](double) { ++calls; });
    EXPECT_EQ(field.text(), "2.5");
    struct Typed {
        QString text;
        double stored;
        int calls;
    };
    // The rows run in order on one field, so calls is a running total. "wide" is no number and
    // "2.50" equals the stored 2.5, so the count stays 0; "3" is a new value and brings it to 1.
    for (Typed const& typed : {Typed{QStringLiteral("wide"), 2.5, 0}, Typed{QStringLiteral("2.50"), 2.5, 0},
                               Typed{QStringLiteral("3"), 3.0, 1}}) {
        field.setText(typed.text);
        // setText() does not emit editingFinished, so the test emits it as if a person had left
        // the field.
        emit field.editingFinished();
        EXPECT_DOUBLE_EQ(variable, typed.stored) << typed.text.toStdString();
        EXPECT_EQ(calls, typed.calls) << typed.text.toStdString();
        // The field is rewritten even when nothing was stored: both "wide" and "2.50" turn back
        // into "2.5".
        EXPECT_EQ(field.text(), QStringLiteral("%1").arg(variable));
    }
}

TEST(Measurement, SetShowsANumberWithoutWritingAndTheFrameFollowsTheFocus)
{
    Vistrel::MeasurementValue measurement(nullptr);
    double length = 1.25;
    int calls = 0;
    measurement.bind(&length, [&](double) { ++calls; });
    EXPECT_EQ(measurement.field()->text(), "1.25");
    measurement.set(4.5);
    EXPECT_EQ(measurement.field()->text(), "4.5");
    EXPECT_DOUBLE_EQ(length, 1.25);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(measurement.units(), "m");
    measurement.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&measurement));
    // A field gets the keyboard focus only in the active window, so the window is activated first.
    QApplication::setActiveWindow(&measurement);
    measurement.field()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return measurement.styleSheet().contains(QStringLiteral("#0078D7")); }, 2000));
    measurement.field()->clearFocus();
    // Compared at once, without a wait, so the sheet has to be reset while clearFocus() runs.
    EXPECT_EQ(measurement.styleSheet(),
              "*::!enabled { background-color: #F0F0F0; } QFrame::!enabled { color: #A3A3A3; }");
}

} // namespace Vistrel::guitests::binder
