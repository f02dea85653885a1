// The time tape: its labels, their places and the tape's width in both modes, the shaded
// limits, redraws on start and end changes, and the cap on the labels of an outsized clip; and
// the tape drawn on this machine's device, pixels read back.

#include "GuiTestSupport.h"

#include "rl/gui/kit/Image.h"
#include "rl/gui/kit/Line.h"
#include "rl/gui/kit/TextBlock.h"
#include "rl/gui/kit/View.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/XamlReader.h"
#include "rl/gui/noesis/TimeTape.h"
#include "rl/gui/noesis/VistrelNoesisRenderDevice.h"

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

// Hours 6 to 9 over a grey strip: a white tick above and below each label, the labels between
// them; in seconds mode the parts outside the limits darker.
class TimeTapeDrawn : public GuiTest {};

TEST_F(TimeTapeDrawn, ShowsItsTicksLabelsAndShades)
{
    Noesis::RegisterComponent<TimeTape>();
    const Noesis::XamlResult result = Noesis::ParseXaml(R"(
<Grid xmlns:x="x" xmlns:v="clr-namespace:Vistrel.Ui" Background="#808080" Foreground="White">
  <v:TimeTape x:Name="tape" Height="30" HorizontalAlignment="Left" VerticalAlignment="Top" StartValue="6" EndValue="9"/>
</Grid>)");
    Noesis::UnregisterComponent(TimeTape::StaticGetClassType());
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* root = dynamic_cast<Noesis::FrameworkElement*>(result.root.GetPtr());
    auto* tape = dynamic_cast<TimeTape*>(root->FindName("tape"));
    ASSERT_NE(tape, nullptr);
    const glm::uvec2 size(600, 30);
    const Noesis::Ptr<noesis::VistrelNoesisRenderDevice> device =
        Noesis::MakePtr<noesis::VistrelNoesisRenderDevice>(sharedAllocator(), executor());
    const Noesis::Ptr<Noesis::IView> view = Noesis::GUI::CreateView(root);
    view->SetSize(size.x, size.y);
    view->GetRenderer()->Init(device);
    const rhi::RenderTarget target = makeTarget(size);
    drawView(*view, *device, target);
    const auto at = [&size](const std::vector<uint32_t>& pixels, int x, int y) {
        const uint32_t p = pixels[size_t(y) * size.x + size_t(x)];
        return glm::ivec3(int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF));
    };
    const auto white = [](glm::ivec3 p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    const std::vector<uint32_t> hours = drawView(*view, *device, target);
    for (int tick : {130, 150, 170}) {
        EXPECT_TRUE(white(at(hours, tick, 1))) << "the upper tick at " << tick;
        EXPECT_TRUE(white(at(hours, tick, 28))) << "the lower tick at " << tick;
        EXPECT_FALSE(white(at(hours, tick + 9, 1))) << "between the ticks";
    }
    int lit = 0;
    for (int x = 122; x < 138; ++x) {
        for (int y = 8; y < 22; ++y) {
            lit += at(hours, x, y).r > 160 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 10) << "the label 06:00 between its ticks";
    EXPECT_FALSE(white(at(hours, 300, 1))) << "no tick past the end hour";

    // Seconds, the clip 30 s long, shown from 10 s to 20 s: the tape begins half its visible
    // width (100) before the first second.
    tape->SetValue(TimeTape::TapeModeProperty, TimeTape::Mode::MINUTES_AND_SECONDS);
    tape->SetMaxValue(30.0f);
    tape->SetStartValue(10.0f);
    tape->SetEndValue(20.0f);
    drawView(*view, *device, target);
    const std::vector<uint32_t> seconds = drawView(*view, *device, target);
    const glm::ivec3 before = at(seconds, 240, 26);
    const glm::ivec3 inside = at(seconds, 340, 26);
    const glm::ivec3 after = at(seconds, 460, 26);
    EXPECT_LT(before.g, inside.g - 40) << "shaded before the start";
    EXPECT_LT(after.g, inside.g - 40) << "shaded after the end";
    EXPECT_TRUE(white(at(seconds, 50 + 10 * 20, 1))) << "the tick of 00:10";
    view->GetRenderer()->Shutdown();
    EXPECT_EQ(validationErrors(), "");
}

} // namespace timetapetest
} // namespace vistrel::renderer::rl::gui::testing
