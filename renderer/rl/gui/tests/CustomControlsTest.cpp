// The program's own in-viewport controls used as a person uses them, through the view's mouse
// input: the resizer follows a drag of its thumb within its bounds and a double click on the
// thumb gives back its first size; the looping scroller's strip repeats every range, a drag or
// the wheel moves its value (within the allowed range when it does not loop), and with
// write-on-move off the value waits for the release.

#include "rl/gui/kit/AppProviders.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/Border.h"
#include "rl/gui/kit/Panel.h"
#include "rl/gui/kit/Thumb.h"
#include "rl/gui/kit/View.h"
#include "rl/gui/noesis/LoopScroll.h"
#include "rl/gui/noesis/ResizerControl.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace vistrel::renderer::rl::gui::testing {
namespace customcontrolstest {

using namespace Noesis;
using noesis::LoopScroll;
using noesis::ResizerControl;

// The installation's UI documents, for the time of one test.
struct InstalledDocuments {
    InstalledDocuments()
    {
        const std::string folder = (vistrel::testing::binaryDir() / "lib" / "SystemData" / "UI").string();
        GUI::SetXamlProvider(MakePtr<NoesisApp::LocalXamlProvider>(folder.c_str()));
    }
    ~InstalledDocuments() { GUI::SetXamlProvider(nullptr); }
};

TEST(ResizerControl, DraggingTheThumbResizesWithinTheBoundsAndADoubleClickRestoresTheFirstSize)
{
    const InstalledDocuments documents;
    const Ptr<ResizerControl> resizer = MakePtr<ResizerControl>();
    resizer->SetValue(FrameworkElement::HorizontalAlignmentProperty, HorizontalAlignment::Left);
    resizer->SetValue(FrameworkElement::VerticalAlignmentProperty, VerticalAlignment::Top);
    const Ptr<Canvas> root = MakePtr<Canvas>();
    root->AddChild(resizer);
    const Ptr<View> view(new View(root));
    view->SetSize(800, 600);
    view->Update(0.0);
    ASSERT_EQ(resizer->GetLayoutRect(), (Rect{0, 0, 200, 150}));
    auto* thumb = dynamic_cast<Thumb*>(resizer->FindName("ResizerThumb"));
    ASSERT_NE(thumb, nullptr);
    const auto centre = [thumb] {
        const Rect& r = thumb->GetLayoutRect();
        return Point(r.x + r.width / 2, r.y + r.height / 2);
    };

    struct Drag {
        float dx;
        float dy;
        Size expected;
    };
    // From 200 x 150: right and far up stops at the minimum height; far out stops at the maximum
    // size; far in at the minimum size.
    const Drag drags[] = {{30, -500, {230, 50}}, {1000, 1000, {600, 400}}, {-2000, -2000, {50, 50}}};
    for (const Drag& drag : drags) {
        const Point from = centre();
        ASSERT_TRUE(view->MouseButtonDown(int(from.x), int(from.y), MouseButton::Left));
        EXPECT_TRUE(thumb->GetIsDragging());
        // In two steps: the thumb follows the first, the second is measured from there.
        view->MouseMove(int(from.x + drag.dx / 2), int(from.y + drag.dy / 2));
        view->Update(0.0);
        view->MouseMove(int(from.x + drag.dx), int(from.y + drag.dy));
        view->MouseButtonUp(int(from.x + drag.dx), int(from.y + drag.dy), MouseButton::Left);
        EXPECT_FALSE(thumb->GetIsDragging());
        view->Update(0.0);
        EXPECT_EQ(resizer->GetWidth(), drag.expected.width) << drag.dx << "," << drag.dy;
        EXPECT_EQ(resizer->GetHeight(), drag.expected.height) << drag.dx << "," << drag.dy;
        EXPECT_EQ(resizer->GetLayoutRect().width, drag.expected.width);
    }

    // A move without a press resizes nothing.
    const Size before{resizer->GetWidth(), resizer->GetHeight()};
    view->MouseMove(int(centre().x + 40), int(centre().y + 40));
    EXPECT_EQ(resizer->GetWidth(), before.width);

    const Point at = centre();
    view->MouseButtonDown(int(at.x), int(at.y), MouseButton::Left);
    view->MouseButtonUp(int(at.x), int(at.y), MouseButton::Left);
    view->MouseDoubleClick(int(at.x), int(at.y), MouseButton::Left);
    view->MouseButtonUp(int(at.x), int(at.y), MouseButton::Left);
    view->Update(0.0);
    EXPECT_EQ(resizer->GetLayoutRect(), (Rect{0, 0, 200, 150})) << "its size when it loaded";
}

// A scroller 400 pixels wide over a strip of 960, at the window's top left.
struct Scroller {
    InstalledDocuments documents;
    Ptr<LoopScroll> scroll = MakePtr<LoopScroll>();
    Ptr<View> view;

    Scroller(float minimum, float maximum, bool looped)
    {
        scroll->SetWidth(400.0f);
        scroll->SetHeight(20.0f);
        scroll->SetValue(FrameworkElement::HorizontalAlignmentProperty, HorizontalAlignment::Left);
        scroll->SetValue(FrameworkElement::VerticalAlignmentProperty, VerticalAlignment::Top);
        scroll->SetMinimum(minimum);
        scroll->SetMaximum(maximum);
        scroll->SetIsLooped(looped);
        const Ptr<Border> strip = MakePtr<Border>();
        strip->SetWidth(960.0f);
        strip->SetHeight(20.0f);
        scroll->SetScrollableContent(strip);
        const Ptr<Canvas> root = MakePtr<Canvas>();
        root->AddChild(scroll);
        view = Ptr<View>(new View(root));
        view->SetSize(1200, 100);
        view->Update(0.0);
    }
    void drag(int from, int to)
    {
        view->MouseButtonDown(from, 10, MouseButton::Left);
        view->MouseMove((from + to) / 2, 10);
        view->MouseMove(to, 10);
        view->MouseButtonUp(to, 10, MouseButton::Left);
        view->Update(0.0);
    }
};

TEST(LoopScroll, TheLoopedStripRepeatsEveryRangeAndTheWheelMovesTheValue)
{
    Scroller s(0.0f, 24.0f, true);
    EXPECT_EQ(s.scroll->getContentWidth(), 960);
    struct Place {
        float value;
        float x;
    };
    for (const Place& place : {Place{0, -280}, Place{6, -400}, Place{12, -40}, Place{24, -280}, Place{48, -280}}) {
        s.scroll->SetValue(place.value);
        EXPECT_FLOAT_EQ(s.scroll->getViewOffset(), place.x) << place.value;
    }
    // The strip is hit where it is shown: its right end lies at 960 - 280 inside the window.
    EXPECT_NE(s.view->HitTest(Point(300, 10)), nullptr);

    // A drag of 120 pixels to the left: two passes per strip, the value grows by 6, unwrapped.
    s.scroll->SetValue(22.0f);
    s.drag(300, 180);
    EXPECT_FLOAT_EQ(s.scroll->GetValue(), 28.0f);
    s.view->MouseWheel(100, 10, 120);
    EXPECT_FLOAT_EQ(s.scroll->GetValue(), 28.0f - 12.0f * 24.0f / 480.0f);
}

TEST(LoopScroll, WithoutLoopingTheValueStaysInTheAllowedRangeOrTheWholeOne)
{
    struct Case {
        float allowedMin;
        float allowedMax;
        float farLeft;
        float farRight;
    };
    // Crossed allowed limits fall back to the whole range.
    for (const Case& c : {Case{0.2f, 0.8f, 0.8f, 0.2f}, Case{0.9f, 0.1f, 1.0f, 0.0f}}) {
        Scroller s(0.0f, 1.0f, false);
        s.scroll->SetAllowedMin(c.allowedMin);
        s.scroll->SetAllowedMax(c.allowedMax);
        s.scroll->SetValue(0.5f);
        s.drag(300, 100 - 2000);
        EXPECT_FLOAT_EQ(s.scroll->GetValue(), c.farLeft) << "dragged left, the strip's later part comes in";
        s.scroll->SetValue(0.5f);
        s.drag(300, 300 + 2000);
        EXPECT_FLOAT_EQ(s.scroll->GetValue(), c.farRight);
        s.scroll->SetValue(0.5f);
        s.drag(300, 300);
        EXPECT_FLOAT_EQ(s.scroll->GetValue(), 0.5f) << "back at the press";
    }

    // With write-on-move off the strip follows the drag while the value waits for the release.
    Scroller s(0.0f, 1.0f, false);
    s.scroll->SetWriteOnMove(false);
    s.scroll->SetValue(0.5f);
    const float before = s.scroll->getViewOffset();
    s.view->MouseButtonDown(300, 10, MouseButton::Left);
    s.view->MouseMove(204, 10);
    EXPECT_FLOAT_EQ(s.scroll->GetValue(), 0.5f);
    EXPECT_NE(s.scroll->getViewOffset(), before);
    s.view->MouseButtonUp(204, 10, MouseButton::Left);
    EXPECT_FLOAT_EQ(s.scroll->GetValue(), 0.6f) << "96 of 960 pixels: a tenth of the range";
    // Not looped, the strip runs from its start to its end: -(value / maximum) × (C − S).
    EXPECT_FLOAT_EQ(s.scroll->getViewOffset(), -0.6f * 560.0f);
}

} // namespace customcontrolstest
} // namespace vistrel::renderer::rl::gui::testing
