// The time tape: its labels, their places and the tape's width in both modes, the shaded
// limits, redraws on start and end changes, and the cap on the labels of an outsized clip.

#include "rl/gui/kit/Image.h"
#include "rl/gui/kit/Line.h"
#include "rl/gui/kit/TextBlock.h"
#include "rl/gui/kit/View.h"
#include "rl/gui/noesis/TimeTape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistrel::renderer::rl::gui::testing {
namespace timetapetest {

using noesis::TimeTape;

struct TapeOnView {
    TapeOnView()
        : tape(Noesis::MakePtr<TimeTape>())
    {
        tape->SetHeight(30.0f);
        tape->SetValue(Noesis::FrameworkElement::HorizontalAlignmentProperty, Noesis::HorizontalAlignment::Left);
        view = Noesis::Ptr<Noesis::View>(new Noesis::View(tape));
        view->SetSize(4000, 30);
    }
    void layout()
    {
        // The first pass draws the tape, the second lays its new children out.
        view->Update(0.0);
        view->Update(0.0);
    }
    std::vector<std::pair<std::string, float>> labels() const
    {
        std::vector<std::pair<std::string, float>> found;
        for (size_t i = 0; i < tape->GetChildrenCount(); ++i) {
            if (auto* text = dynamic_cast<Noesis::TextBlock*>(tape->GetChild(i))) {
                const Noesis::Rect& rect = text->GetLayoutRect();
                found.emplace_back(text->GetText(), rect.x + rect.width * 0.5f);
            }
        }
        return found;
    }
    Noesis::Ptr<TimeTape> tape;
    Noesis::Ptr<Noesis::View> view;
};

TEST(TimeTape, DrawsHoursAtTheirPlaces)
{
    TapeOnView on;
    on.layout();
    auto labels = on.labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].first, "00:00");
    EXPECT_FLOAT_EQ(labels[0].second, 10.0f);
    EXPECT_FLOAT_EQ(on.tape->GetWidth(), 20.0f);

    on.tape->SetStartValue(6.0f);
    on.tape->SetEndValue(9.0f);
    on.layout();
    labels = on.labels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].first, "06:00");
    EXPECT_FLOAT_EQ(labels[0].second, 130.0f);
    EXPECT_EQ(labels[2].first, "08:00");
    EXPECT_FLOAT_EQ(labels[2].second, 170.0f);
    EXPECT_FLOAT_EQ(on.tape->GetWidth(), 60.0f);
    EXPECT_EQ(on.tape->GetChildrenCount(), 9u) << "a text and two lines per hour";

    on.tape->SetEndValue(5.0f);
    on.layout();
    EXPECT_TRUE(on.labels().empty());
    EXPECT_FLOAT_EQ(on.tape->GetWidth(), 0.0f) << "no negative width";
    // Outsized hours stay within two days.
    on.tape->SetStartValue(0.0f);
    on.tape->SetEndValue(1e9f);
    on.layout();
    EXPECT_EQ(on.labels().size(), 48u);
}

TEST(TimeTape, DrawsSecondsWithShadedLimits)
{
    TapeOnView on;
    on.tape->SetValue(TimeTape::TapeModeProperty, TimeTape::Mode::MINUTES_AND_SECONDS);
    struct Case {
        float maximum;
        size_t labels;
        const char* last;
    };
    const Case cases[] = {{90.0f, 91, "01:30"}, {59.5f, 60, "00:59"}, {0.0f, 1, "00:00"}, {-1.0f, 0, ""}};
    for (const Case& c : cases) {
        on.tape->SetMaxValue(c.maximum);
        on.tape->Redraw();
        on.layout();
        const auto labels = on.labels();
        ASSERT_EQ(labels.size(), c.labels) << c.maximum;
        if (c.labels > 0) {
            EXPECT_EQ(labels.back().first, c.last) << c.maximum;
            EXPECT_FLOAT_EQ(labels.front().second, 50.0f) << "half the visible width before the first";
        }
    }
    on.tape->SetMaxValue(30.0f);
    on.tape->SetStartValue(10.0f);
    on.tape->SetEndValue(20.0f);
    on.layout();
    std::vector<Noesis::Rect> shades;
    for (size_t i = 0; i < on.tape->GetChildrenCount(); ++i) {
        if (auto* shade = dynamic_cast<Noesis::Rectangle*>(on.tape->GetChild(i))) {
            shades.push_back(shade->GetLayoutRect());
        }
    }
    ASSERT_EQ(shades.size(), 2u);
    EXPECT_FLOAT_EQ(shades[0].width, 250.0f);
    EXPECT_FLOAT_EQ(shades[1].x, 450.0f);
    // An outsized clip draws a capped number of labels.
    on.tape->SetMaxValue(1e6f);
    on.tape->Redraw();
    EXPECT_EQ(on.labels().size(), size_t(TimeTape::MaxLabels));
}

} // namespace timetapetest
} // namespace vistrel::renderer::rl::gui::testing
