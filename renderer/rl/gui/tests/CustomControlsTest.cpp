// The program's own in-viewport controls used as a person uses them, through the view's mouse
// input: the resizer follows a drag of its thumb within its bounds and a double click on the
// thumb gives back its first size; the looping scroller's strip repeats every range, a drag or
// the wheel moves its value (within the allowed range when it does not loop), and with
// write-on-move off the value waits for the release; the hiding expander slides out of view
// and back in with the pointer unless pinned, and the framed panels' outlines follow the sizes
// of header and content; the fixed combo box opens on a press, a press on an entry selects it
// and closes it, and each selection is seen once.

#include "rl/gui/kit/AppProviders.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/Border.h"
#include "rl/gui/kit/Panel.h"
#include "rl/gui/kit/Slider.h"
#include "rl/gui/kit/StreamGeometry.h"
#include "rl/gui/kit/Thumb.h"
#include "rl/gui/kit/View.h"
#include "rl/gui/kit/XamlReader.h"
#include "rl/gui/kit/ObservableCollection.h"
#include "rl/gui/noesis/ComboBoxFixed.h"
#include "rl/gui/noesis/HidingExpander.h"
#include "rl/gui/noesis/LoopScroll.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/ResizerControl.h"
#include "rl/gui/noesis/ListBoxScrollOffsetMediator.h"
#include "rl/gui/noesis/MainViewModel.h"
#include "rl/gui/noesis/MiniMapControl.h"
#include "rl/gui/noesis/NoSizeDecorator.h"
#include "rl/gui/noesis/SettingsMenuControl.h"
#include "rl/gui/noesis/TimeTape.h"
#include "rl/gui/noesis/ValueConverters.h"
#include "rl/gui/noesis/ViewExpander.h"
#include "rl/gui/noesis/ViewExpanderViewModel.h"
#include "rl/gui/noesis/VrMenuControl.h"
#include "rl/gui/noesis/VrViewScroller.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The program's components under the names its documents use, each made by its own creator;
// unregistered again, no name is left.
TEST(Components, AreRegisteredUnderTheirDocumentNames)
{
    const std::pair<const char*, const TypeClass*> components[] = {
        {"Vistrel.Ui.MiniMapControl", noesis::MiniMapControl::StaticGetClassType()},
        {"Vistrel.Ui.ViewExpander", noesis::ViewExpander::StaticGetClassType()},
        {"Vistrel.Ui.SettingsMenuControl", noesis::SettingsMenuControl::StaticGetClassType()},
        {"Vistrel.Ui.ListBoxScrollOffsetMediator", noesis::ListBoxScrollOffsetMediator::StaticGetClassType()},
        {"ViewEntry", noesis::ViewListEntry::StaticGetClassType()},
        {"Vistrel.Ui.MultiplyConverter", noesis::MultiplyConverter::StaticGetClassType()},
        {"Vistrel.Ui.RadToDegreeConverter", noesis::RadToDegreeConverter::StaticGetClassType()},
        {"Vistrel.Ui.TimeToStringConverter", noesis::TimeToStringConverter::StaticGetClassType()},
        {"Vistrel.Ui.InverseBooleanConverter", noesis::InverseBooleanConverter::StaticGetClassType()},
        {"Vistrel.Ui.InverseBooleanToVisibilityConverter",
         noesis::InverseBooleanToVisibilityConverter::StaticGetClassType()},
        {"Vistrel.Ui.VrMenuControl", noesis::VrMenuControl::StaticGetClassType()},
        {"Vistrel.Ui.LogarithmicConverter", noesis::LogarithmicConverter::StaticGetClassType()},
        {"Vistrel.Ui.LoopScroll", noesis::LoopScroll::StaticGetClassType()},
        {"Vistrel.Ui.ComboBoxFixed", noesis::ComboBoxFixed::StaticGetClassType()},
        {"Vistrel.Ui.VrViewScroller", noesis::VrViewScroller::StaticGetClassType()},
        {"Vistrel.Ui.ResizerControl", noesis::ResizerControl::StaticGetClassType()},
        {"Vistrel.Ui.HidingExpander", noesis::HidingExpander::StaticGetClassType()},
        {"Vistrel.Ui.NoSizeDecorator", noesis::NoSizeDecorator::StaticGetClassType()},
        {"Vistrel.Ui.FancyBorderGroupBox", noesis::FancyBorderGroupBox::StaticGetClassType()},
        {"Vistrel.Ui.RadioButtonCheckedConverter", noesis::RadioButtonCheckedConverter::StaticGetClassType()},
        {"Vistrel.Ui.TimeTape", noesis::TimeTape::StaticGetClassType()},
        {"Converter<ControlsHelpVariant>",
         EnumConverter<noesis::MainViewModel::ControlsHelpVariant>::StaticGetClassType()},
        {"Vistrel.Ui.BooleanToFloatConverter", noesis::BooleanToFloatConverter::StaticGetClassType()},
        {"Converter<TimeTapeMode>", EnumConverter<noesis::TimeTape::Mode>::StaticGetClassType()},
    };
    const InstalledDocuments documents;
    noesis::RegisterComponents();
    for (const auto& [name, type] : components) {
        ComponentCreator creator;
        EXPECT_EQ(FindComponent(name, &creator), type) << name;
        ASSERT_TRUE(creator) << name;
        const Ptr<BaseComponent> made = creator();
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetClassType(), type) << name;
    }
    noesis::UnregisterComponents();
    for (const auto& [name, type] : components) {
        EXPECT_EQ(FindComponent(name), nullptr) << name;
    }
}

// Each of the custom controls stands in one of the installation's documents.
TEST(Components, TheCustomControlsAreUsedByTheInstalledDocuments)
{
    std::string documents;
    const std::filesystem::path folder = vistrel::testing::binaryDir() / "lib" / "SystemData" / "UI";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".xaml") {
            std::ifstream in(entry.path());
            documents.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    for (const char* control : {"SettingsMenuControl", "HidingExpander", "FancyBorderGroupBox", "ComboBoxFixed",
                                "NoSizeDecorator", "ResizerControl"}) {
        EXPECT_NE(documents.find(std::string("<v:") + control), std::string::npos) << control;
    }
}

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

TEST(FramedPanels, OutlinesFollowTheHeaderAndContentSizes)
{
    using noesis::detail::expanderOutline;
    using noesis::detail::groupBoxOutline;
    EXPECT_EQ(expanderOutline(ExpandDirection::Down, HorizontalAlignment::Left, 40, 20, 200, 100),
              "M0,0 h200 v100 h-140 l-20,20 H0");
    EXPECT_EQ(expanderOutline(ExpandDirection::Up, HorizontalAlignment::Left, 40, 20, 200, 100),
              "M0,0 h40 l20,20 h140 v100 H0");
    EXPECT_EQ(expanderOutline(ExpandDirection::Up, HorizontalAlignment::Right, 40, 20, 200, 100),
              "M0,20 h140 l20,-20 h40 v120 H0");
    EXPECT_EQ(expanderOutline(ExpandDirection::Up, HorizontalAlignment::Center, 40, 20, 200, 100), "");
    EXPECT_EQ(expanderOutline(ExpandDirection::Left, HorizontalAlignment::Left, 20, 40, 100, 200),
              "M0,0 v40 l20,20 V200 h100 V0");
    EXPECT_EQ(expanderOutline(ExpandDirection::Right, HorizontalAlignment::Left, 20, 40, 100, 200),
              "M0,0 h120 v40 l-20,20 V200 H0");
    EXPECT_EQ(groupBoxOutline(60, 20, 300, 150),
              "M0,20 h60 l10,-10 H295 a 5,5 90 0 1 5,5 V165 a 5,5 90 0 1 -5,5 H5 a 5,5 90 0 1 -5,-5 z");
    EXPECT_EQ(expanderOutline(ExpandDirection::Down, HorizontalAlignment::Left, 1.0f / 3.0f, 0, 0, 0),
              "M0,0 h0 v0 h0.333333 l-0,0 H0")
        << "six significant digits";

    // The outlines read back as figures: lines, a closing, and arcs ending where they should.
    std::string error;
    const Ptr<StreamGeometry> frame = StreamGeometry::Parse(groupBoxOutline(60, 20, 300, 150), &error);
    ASSERT_TRUE(frame) << error;
    ASSERT_EQ(frame->GetFigures().size(), 1u);
    const StreamGeometry::Figure& figure = frame->GetFigures().front();
    EXPECT_TRUE(figure.closed);
    const auto near = [](const Point& p, float x, float y) {
        return std::abs(p.x - x) < 1e-3f && std::abs(p.y - y) < 1e-3f;
    };
    EXPECT_TRUE(near(figure.points.front(), 0, 20));
    EXPECT_TRUE(near(figure.points.back(), 0, 165)) << figure.points.back().x << "," << figure.points.back().y;
    const Point& corner = figure.points[4 + 4];
    EXPECT_NEAR(std::hypot(corner.x - 295.0f, corner.y - 15.0f), 5.0f, 1e-3f) << "on the corner's circle";
    for (const char* bad : {"h10", "M0", "M0,0 Q1,1 2,2", "M0,0 a 5,5 90 0 1"}) {
        EXPECT_FALSE(StreamGeometry::Parse(bad, &error)) << bad;
    }
    EXPECT_TRUE(StreamGeometry::Parse("")) << "an empty outline";

    struct Behaviour {
        ExpandDirection direction;
        bool horizontal;
        int sign;
    };
    for (const Behaviour& b : {Behaviour{ExpandDirection::Down, false, -1}, Behaviour{ExpandDirection::Up, false, 1},
                               Behaviour{ExpandDirection::Left, true, 1}, Behaviour{ExpandDirection::Right, true, -1},
                               Behaviour{ExpandDirection(7), true, 42}}) {
        bool horizontal = true;
        int sign = 42;
        noesis::detail::getExpandBehaviour(b.direction, horizontal, sign);
        EXPECT_EQ(horizontal, b.horizontal) << int(b.direction);
        EXPECT_EQ(sign, b.sign) << int(b.direction);
    }

    // The group box's own outline, from its template's parts once laid out; the path reads it.
    RegisterComponent<noesis::FancyBorderGroupBox>();
    const XamlResult result = ParseXaml(R"(
<Canvas xmlns:x="x" xmlns:v="clr-namespace:Vistrel.Ui">
  <v:FancyBorderGroupBox x:Name="box">
    <v:FancyBorderGroupBox.Template>
      <ControlTemplate>
        <Grid>
          <Grid.RowDefinitions><RowDefinition Height="Auto"/><RowDefinition Height="Auto"/></Grid.RowDefinitions>
          <Path x:Name="PART_Border" Grid.RowSpan="2" Stroke="#FF8C1A"/>
          <ContentControl x:Name="PART_Header" HorizontalAlignment="Left"/>
          <ContentControl x:Name="PART_Content" Grid.Row="1"/>
        </Grid>
      </ControlTemplate>
    </v:FancyBorderGroupBox.Template>
    <v:FancyBorderGroupBox.Header><Border Width="60" Height="20"/></v:FancyBorderGroupBox.Header>
    <Border Width="300" Height="150"/>
  </v:FancyBorderGroupBox>
</Canvas>)");
    UnregisterComponent(noesis::FancyBorderGroupBox::StaticGetClassType());
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* root = dynamic_cast<FrameworkElement*>(result.root.GetPtr());
    const Ptr<View> view(new View(root));
    view->SetSize(400, 300);
    view->Update(0.0);
    auto* box = dynamic_cast<noesis::FancyBorderGroupBox*>(root->FindName("box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getOutlineText(),
              "M0,20 h60 l10,-10 H295 a 5,5 90 0 1 5,5 V165 a 5,5 90 0 1 -5,5 H5 a 5,5 90 0 1 -5,-5 z");
}

// A down-expander: content 200 x 100 above a header 40 x 20 at its right, frame 1 all round.
struct HidingPanel {
    Ptr<FrameworkElement> root;
    Ptr<View> view;
    noesis::HidingExpander* panel = nullptr;
    double now = 0.0;

    HidingPanel()
    {
        RegisterComponent<noesis::HidingExpander>();
        const XamlResult result = ParseXaml(R"(
<Canvas xmlns:x="x" xmlns:v="clr-namespace:Vistrel.Ui">
  <v:HidingExpander x:Name="panel" BorderThickness="1">
    <v:HidingExpander.Template>
      <ControlTemplate>
        <Grid>
          <Grid.RowDefinitions><RowDefinition Height="Auto"/><RowDefinition Height="Auto"/></Grid.RowDefinitions>
          <Path x:Name="PART_Border" Grid.RowSpan="2" Stroke="#FF8C1A"/>
          <ContentControl x:Name="PART_Content" Background="#202020"/>
          <ContentControl x:Name="PART_Header" Grid.Row="1" HorizontalAlignment="Right" Background="#FF8C1A"/>
        </Grid>
      </ControlTemplate>
    </v:HidingExpander.Template>
    <v:HidingExpander.Header><Border Width="40" Height="20"/></v:HidingExpander.Header>
    <Border Width="200" Height="100"/>
  </v:HidingExpander>
</Canvas>)");
        UnregisterComponent(noesis::HidingExpander::StaticGetClassType());
        EXPECT_TRUE(result.error.empty()) << result.error;
        root = Ptr<FrameworkElement>(dynamic_cast<FrameworkElement*>(result.root.GetPtr()));
        view = Ptr<View>(new View(root));
        view->SetSize(400, 300);
        view->Update(now);
        panel = dynamic_cast<noesis::HidingExpander*>(root->FindName("panel"));
    }
    float y() const { return panel->GetRenderOffset().y; }
    void runFor(double seconds)
    {
        for (double end = now + seconds; now < end;) {
            view->Update(now += 0.125);
        }
    }
};

TEST(HidingExpander, SlidesInWithThePointerAndOutAfterItUnlessPinned)
{
    HidingPanel s;
    ASSERT_NE(s.panel, nullptr);
    EXPECT_EQ(s.panel->getOutlineText(), "M0,0 h200 v100 h-140 l-20,20 H0");
    EXPECT_FLOAT_EQ(s.y(), -98.0f) << "placed hidden at once, all but the frame's width";

    // The pointer comes onto the header, which is what shows of it: in after 0.25 s, over 0.375 s.
    s.view->MouseMove(180, 10);
    ASSERT_TRUE(s.panel->GetIsMouseOver());
    s.runFor(0.25);
    EXPECT_FLOAT_EQ(s.y(), -98.0f) << "not yet";
    s.runFor(0.125);
    EXPECT_GT(s.y(), -98.0f);
    EXPECT_LT(s.y(), 0.0f);
    s.runFor(0.5);
    EXPECT_FLOAT_EQ(s.y(), 0.0f);

    // The pointer leaves: out again after 1.25 s.
    s.view->MouseMove(390, 290);
    s.runFor(1.25);
    EXPECT_FLOAT_EQ(s.y(), 0.0f);
    s.runFor(0.5);
    EXPECT_FLOAT_EQ(s.y(), -98.0f);

    // Pinned, it slides in and stays when the pointer passes over and leaves.
    s.panel->SetIsPinned(true);
    s.runFor(1.0);
    EXPECT_FLOAT_EQ(s.y(), 0.0f);
    s.view->MouseMove(100, 50);
    s.view->MouseMove(390, 290);
    s.runFor(2.0);
    EXPECT_FLOAT_EQ(s.y(), 0.0f) << "pinned";
    s.panel->SetIsPinned(false);
    s.runFor(2.0);
    EXPECT_FLOAT_EQ(s.y(), -98.0f) << "unpinned with the pointer away";
}

TEST(HidingExpander, TakenOutOfTheViewItDropsItsSlideAndLoadsAgainWhenShown)
{
    HidingPanel s;
    ASSERT_NE(s.panel, nullptr);
    ASSERT_FLOAT_EQ(s.y(), -98.0f);
    auto* canvas = dynamic_cast<Panel*>(s.root.GetPtr());
    ASSERT_NE(canvas, nullptr);
    const Ptr<noesis::HidingExpander> panel(s.panel);
    int unloads = 0;
    panel->Unloaded() += [&unloads](BaseComponent*, const RoutedEventArgs&) { ++unloads; };

    canvas->RemoveChild(panel.GetPtr());
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(panel->IsLoaded());
    EXPECT_EQ(panel->GetValueObject(UIElement::RenderTransformProperty), nullptr) << "no slide kept";
    panel->SetIsPinned(true);
    s.runFor(1.0);
    EXPECT_EQ(panel->GetValueObject(UIElement::RenderTransformProperty), nullptr) << "not shown: nothing starts";

    // Shown again it loads again, and pinning it off slides it out.
    canvas->AddChild(panel.GetPtr());
    s.runFor(0.125);
    EXPECT_TRUE(panel->IsLoaded());
    panel->SetIsPinned(false);
    s.runFor(2.0);
    EXPECT_FLOAT_EQ(s.y(), -98.0f);
    canvas->RemoveChild(panel.GetPtr());
    EXPECT_EQ(unloads, 2) << "once per time it leaves";
}

TEST(HidingExpander, PinningBeforeItHasLoadedStartsNothing)
{
    RegisterComponent<noesis::HidingExpander>();
    const Ptr<noesis::HidingExpander> panel = MakePtr<noesis::HidingExpander>();
    UnregisterComponent(noesis::HidingExpander::StaticGetClassType());
    panel->SetIsPinned(true);
    EXPECT_EQ(panel->GetValueObject(UIElement::RenderTransformProperty), nullptr);
}

TEST(SettingsMenuControl, SwallowsTheWheelOnlyWhileThePointerIsAwayFromTheMenu)
{
    const InstalledDocuments documents;
    // Its document names the program's converters.
    noesis::RegisterComponents();
    const Ptr<noesis::SettingsMenuControl> menu = MakePtr<noesis::SettingsMenuControl>();
    noesis::UnregisterComponents();
    menu->SetWidth(220.0f);
    menu->SetValue(FrameworkElement::HorizontalAlignmentProperty, HorizontalAlignment::Left);
    menu->SetValue(FrameworkElement::VerticalAlignmentProperty, VerticalAlignment::Top);
    const Ptr<View> view(new View(menu));
    view->SetSize(600, 900);
    view->Update(0.0);
    auto* slider = dynamic_cast<Slider*>(menu->FindName("ExposureBrightnessSlider"));
    ASSERT_NE(slider, nullptr);
    const Rect& r = slider->GetLayoutRect();
    const int x = int(r.x + r.width / 2);
    const int y = int(r.y + r.height / 2);

    // Over the menu the wheel passes on (nothing in the menu takes it).
    view->MouseMove(x, y);
    ASSERT_TRUE(menu->GetIsMouseOver());
    EXPECT_FALSE(view->MouseWheel(x, y, 120));
    // The slider holds the pointer and the pointer has left the menu: the wheel that still
    // reaches the slider is swallowed on its way down.
    view->MouseButtonDown(x, y, MouseButton::Left);
    ASSERT_EQ(view->GetMouseCaptured(), slider);
    view->MouseMove(590, 890);
    EXPECT_FALSE(menu->GetIsMouseOver());
    EXPECT_TRUE(view->MouseWheel(590, 890, 120)) << "swallowed on its way to the slider";
    view->MouseButtonUp(590, 890, MouseButton::Left);
}

TEST(ComboBoxFixed, APressOpensItAnEntrySelectedClosesItAndEachChangeIsSeenOnce)
{
    const Ptr<ObservableCollection<Boxed<String>>> entries = MakePtr<ObservableCollection<Boxed<String>>>();
    for (const char* name : {"Draft", "Medium", "High"}) {
        entries->Add(MakePtr<Boxed<String>>(String(name)));
    }
    const Ptr<noesis::ComboBoxFixed> box = MakePtr<noesis::ComboBoxFixed>();
    box->SetWidth(100.0f);
    box->SetValue(FrameworkElement::MinHeightProperty, 20.0f);
    box->SetValue(ListBox::ItemsSourceProperty, entries.GetPtr());
    std::vector<int> seen;
    std::vector<String> added;
    box->SelectionChanged() += [&](BaseComponent*, const SelectionChangedEventArgs& args) {
        seen.push_back(box->GetSelectedIndex());
        for (const Ptr<BaseComponent>& item : args.addedItems) {
            added.push_back(Boxing::Unbox<String>(item));
        }
    };
    const Ptr<Canvas> root = MakePtr<Canvas>();
    root->AddChild(box);
    const Ptr<View> view(new View(root));
    view->SetSize(200, 200);
    view->Update(0.0);
    const auto shown = [&box] {
        std::vector<bool> visible;
        for (size_t i = 0; i < box->GetItemsCount(); ++i) {
            visible.push_back(box->GetItemContainer(i)->GetVisibility() == Visibility::Visible);
        }
        return visible;
    };
    const auto pressItem = [&](size_t index) {
        const Rect& r = box->GetItemContainer(index)->GetLayoutRect();
        view->MouseButtonDown(int(r.x + r.width / 2), int(r.y + r.height / 2), MouseButton::Left);
        view->MouseButtonUp(int(r.x + r.width / 2), int(r.y + r.height / 2), MouseButton::Left);
        view->Update(0.0);
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false})) << "closed with nothing selected";

    view->MouseButtonDown(10, 10, MouseButton::Left);
    view->MouseButtonUp(10, 10, MouseButton::Left);
    view->Update(0.0);
    EXPECT_TRUE(box->GetIsDropDownOpen());
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    pressItem(1);
    EXPECT_EQ(box->GetSelectedIndex(), 1);
    EXPECT_FALSE(box->GetIsDropDownOpen());
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(seen, (std::vector<int>{1})) << "the refresh's own changes are not seen";

    // The shown entry opens it again; another entry is chosen.
    pressItem(1);
    EXPECT_TRUE(box->GetIsDropDownOpen());
    pressItem(2);
    EXPECT_EQ(box->GetSelectedIndex(), 2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(added, (std::vector<String>{"Medium", "High"}));
}

} // namespace customcontrolstest
} // namespace vistrel::renderer::rl::gui::testing
