// The headset menu's data: its tabs, the menu's collapse out of the user's look-at focus, the
// settings it mirrors from the console variables, the favourite views it names and jumps to,
// the map tab that keeps the mini map drawn; the labels beside the controller's buttons and the
// view finder's picture. On this machine's device (the mini map's renderer needs one).

#include "MiniMapTestScene.h"

#include "rl/gui/kit/Border.h"
#include "rl/gui/kit/Image.h"
#include "rl/gui/kit/Panel.h"
#include "rl/gui/kit/ScrollBar.h"
#include "rl/gui/kit/ListBox.h"
#include "rl/gui/kit/Storyboard.h"
#include "rl/gui/kit/XamlReader.h"
#include "rl/gui/noesis/VrControllerDescriptionsViewModel.h"
#include "rl/gui/noesis/VrMenuControl.h"
#include "rl/gui/noesis/VrMenuViewModel.h"
#include "rl/gui/noesis/VrViewFinderViewModel.h"
#include "rl/gui/noesis/VrViewScroller.h"

#include "control/views/ViewDataManager.h"
#include "cvars/CVarRegistry.h"
#include "world/views/ViewEntity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::gui::testing {
namespace vrmenutest {

using namespace vistrel::renderer::rl::gui::noesis;
using minimapscene::MiniMapLayerTest;

// The names a data context raised, in order.
struct Raised {
    std::vector<std::string> names;
    explicit Raised(Noesis::INotifyPropertyChanged& model)
    {
        model.PropertyChanged() += [this](Noesis::BaseComponent*, const Noesis::PropertyChangedEventArgs& args) {
            names.emplace_back(args.propertyName.Str());
        };
    }
    std::vector<std::string> take() { return std::exchange(names, {}); }
};

class VrMenu : public MiniMapLayerTest {
protected:
    void SetUp() override
    {
        MiniMapLayerTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        views = std::make_unique<world::ViewDataManager>(context->registry, sharedAllocator());
    }
    void TearDown() override
    {
        model.Reset();
        views.reset();
        MiniMapLayerTest::TearDown();
    }
    VrMenuViewModel& make()
    {
        model = Noesis::MakePtr<VrMenuViewModel>(context->registry, localization, views.get(), viewer, *map);
        raised = std::make_unique<Raised>(*model);
        return *model;
    }
    world::EntityId addView(std::uint32_t number, const std::wstring& name, glm::vec3 position)
    {
        const world::EntityId id(world::EntityIDType::Api, number, 0);
        auto view = std::make_shared<world::ViewEntity>(id);
        view->setViewName(name);
        world::ViewParams params;
        params.camera.position = position;
        view->setParams(params);
        views->onEntityAdded(id, view);
        return id;
    }
    CVarRegistry& registry() { return context->registry; }

    std::unique_ptr<world::ViewDataManager> views;
    Noesis::Ptr<VrMenuViewModel> model;
    std::unique_ptr<Raised> raised;
};

using Names = std::vector<std::string>;

TEST_F(VrMenu, StartsCollapsedWithTheCornerMapOffAndItsTextsFromTheTable)
{
    registry().vr_menuExpanded.set(true, SignalingMode::Silent);
    registry().r_miniMap.set(true, SignalingMode::Silent);
    VrMenuViewModel& menu = make();
    EXPECT_FALSE(registry().vr_menuExpanded.value);
    EXPECT_FALSE(menu.getIsMenuVisible());
    EXPECT_FALSE(registry().r_miniMap.value);
    EXPECT_EQ(menu.getSelectedTabIndex(), 0);
    EXPECT_NE(menu.getMiniMapViewModel(), nullptr);

    // Every text the menu's XAML binds comes from the installation's table.
    for (const Noesis::PropertyInfo& property : VrMenuViewModel::StaticGetClassType()->GetProperties()) {
        const std::string name = property.name;
        if (name.ends_with("Text")) {
            const std::string text = Noesis::Boxing::Unbox<Noesis::String>(property.get(menu).GetPtr());
            EXPECT_FALSE(text.empty()) << name;
            EXPECT_NE(text, "Missing String") << name;
        }
    }
    EXPECT_EQ(menu.getNavigationTitleText(), "Navigation");
}

TEST_F(VrMenu, TabsOpenAndCloseTheMenuAndTheMapTabKeepsTheMiniMapDrawn)
{
    VrMenuViewModel& menu = make();
    menu.setSelectedTabIndex(0);
    EXPECT_EQ(raised->take(), Names{}) << "the same tab raises nothing";

    menu.setSelectedTabIndex(2);
    EXPECT_TRUE(registry().vr_menuExpanded.value);
    EXPECT_EQ(raised->take(), (Names{"IsMenuVisible", "SelectedTabIndex"}));
    menu.setSelectedTabIndex(5);
    EXPECT_EQ(raised->take(), Names{"SelectedTabIndex"});
    EXPECT_EQ(map->users(), 0);

    menu.setSelectedTabIndex(VrMenuViewModel::MapTab);
    EXPECT_EQ(map->users(), 1) << "the map tab draws the mini map";
    raised->take();
    menu.setSelectedTabIndex(0);
    EXPECT_EQ(map->users(), 0);
    EXPECT_FALSE(registry().vr_menuExpanded.value);
    EXPECT_EQ(raised->take(), (Names{"IsMenuVisible", "SelectedTabIndex"}));

    // Showing the menu keeps the tab; a view model that goes while on the map tab lets the map go.
    menu.setIsMenuVisible(true);
    EXPECT_EQ(menu.getSelectedTabIndex(), 0);
    menu.setSelectedTabIndex(VrMenuViewModel::MapTab);
    EXPECT_EQ(map->users(), 1);
    raised.reset();
    model.Reset();
    EXPECT_EQ(map->users(), 0);
}

TEST_F(VrMenu, AnOpenMenuCollapsesOnceOutOfFocusForTheCollapseTime)
{
    VrMenuViewModel& menu = make();
    ASSERT_FLOAT_EQ(registry().vr_menuCollapseTime.value, 1.5f);
    menu.setSelectedTabIndex(1);
    raised->take();
    menu.updateMenuInLookatFocus(true, 10.0);
    menu.updateMenuInLookatFocus(false, 11.49);
    EXPECT_TRUE(menu.getIsMenuVisible());
    EXPECT_EQ(raised->take(), Names{});
    menu.updateMenuInLookatFocus(false, 11.5);
    EXPECT_FALSE(menu.getIsMenuVisible());
    EXPECT_EQ(raised->take(), Names{"IsMenuVisible"});
    EXPECT_EQ(menu.getSelectedTabIndex(), 1) << "the tab stays";
    menu.updateMenuInLookatFocus(false, 20.0);
    EXPECT_EQ(raised->take(), Names{}) << "already collapsed";
}

TEST_F(VrMenu, SettingsAreTheConsoleVariablesRaisedOnEveryChange)
{
    VrMenuViewModel& menu = make();
    struct Case {
        const char* property;
        std::function<void()> set;
        std::function<bool()> applied;
        Names raised;
    };
    registry().r_outlines.set(1.0f, SignalingMode::Silent);
    const Case cases[] = {
        {"a new fly mode: by the variable's signal and by the setter", [&] { menu.setFlymodeEnabled(false); },
         [&] { return !registry().sp_fly.value && !menu.getFlymodeEnabled(); },
         Names{"FlymodeEnabled", "FlymodeEnabled"}},
        {"the same fly mode", [&] { menu.setFlymodeEnabled(false); }, [&] { return !registry().sp_fly.value; },
         Names{}},
        {"room scale", [&] { menu.setRoomscaleEnabled(false); }, [&] { return !registry().vr_roomScale.value; },
         Names{"RoomscaleEnabled", "RoomscaleEnabled"}},
        {"camera mode", [&] { menu.setCameraMode(2); }, [&] { return registry().vr_captureMode.value == 2; },
         Names{"CameraMode", "CameraMode"}},
        {"white mode", [&] { menu.setWhiteModeEnabled(true); }, [&] { return menu.getWhiteModeEnabled(); },
         Names{"WhiteModeEnabled", "WhiteModeEnabled"}},
        {"outlines past their bound stay at it", [&] { menu.setOutlineStrength(2.0f); },
         [&] { return menu.getOutlineStrength() == 1.0f; }, Names{"OutlineStrength"}},
        {"outlines not a number", [&] { menu.setOutlineStrength(std::nanf("")); },
         [&] { return menu.getOutlineStrength() == 1.0f; }, Names{"OutlineStrength"}},
        {"the menu shown", [&] { menu.setIsMenuVisible(true); }, [&] { return registry().vr_menuExpanded.value; },
         Names{"IsMenuVisible"}},
        {"a change on the console", [&] { registry().r_paperModelMode.set(false, SignalingMode::Emit); },
         [&] { return !menu.getWhiteModeEnabled(); }, Names{"WhiteModeEnabled"}},
    };
    for (const Case& entry : cases) {
        raised->take();
        entry.set();
        EXPECT_TRUE(entry.applied()) << entry.property;
        EXPECT_EQ(raised->take(), entry.raised) << entry.property;
    }
}

TEST_F(VrMenu, TheHourIsReadWithinTheDay)
{
    VrMenuViewModel& menu = make();
    for (const auto& [hour, within] : {std::pair{25.5f, 1.5f}, std::pair{-1.0f, 23.0f}, std::pair{12.0f, 12.0f}}) {
        registry().g_hour.set(hour, SignalingMode::Silent);
        EXPECT_FLOAT_EQ(menu.getHour(), within) << hour;
    }
    raised->take();
    menu.setHour(12.0f);
    EXPECT_EQ(raised->take(), Names{}) << "the hour it already is";
    menu.setHour(30.0f);
    EXPECT_FLOAT_EQ(registry().g_hour.value, 30.0f);
    EXPECT_EQ(raised->take(), Names{"Hour"});
}

TEST_F(VrMenu, NamesAndJumpsToTheFavouriteViewsInTheirOrder)
{
    addView(7, L"Garden", {7.0f, 1.0f, 0.0f});
    addView(2, L"K\u00fcche", {2.0f, 1.0f, 0.0f});
    VrMenuViewModel& menu = make();

    menu.selectView(0);
    EXPECT_EQ(menu.getViewName(), "K\u00fcche") << "views in the order of their ids, named as UTF-8";
    menu.selectView(1);
    EXPECT_EQ(menu.getViewName(), "Garden");
    raised->take();
    menu.selectView(2);
    EXPECT_EQ(menu.getViewName(), "");
    EXPECT_EQ(raised->take(), Names{"ViewName"}) << "past the last view: empty, and raised";

    menu.activateView(1);
    ASSERT_TRUE(viewer.target);
    EXPECT_FLOAT_EQ(viewer.target->x, 7.0f);
    EXPECT_EQ(viewer.targetFlags, 1u) << "at once";
    viewer.target.reset();
    menu.activateView(5);
    EXPECT_FALSE(viewer.target);

    int recentred = 0;
    registry().vr_recenterTracking.getTriggeredSignal().create_connection([&](const CVarBase&) { ++recentred; });
    ASSERT_NE(menu.getRecenterTrackingCommand(), nullptr);
    EXPECT_TRUE(menu.getRecenterTrackingCommand()->CanExecute(nullptr));
    menu.getRecenterTrackingCommand()->Execute(nullptr);
    EXPECT_EQ(recentred, 1);
}

TEST_F(VrMenu, ControllerLabelsTakeTheirTextSideAndLines)
{
    localization.set("test.vr.one", "Teleport");
    localization.set("test.vr.two", "Turn\nleft");
    localization.set("test.vr.last", "Menu\n");
    VrControllerDescriptionsViewModel labels(localization);
    labels.update({{"test.vr.one", 0, true}, {"", 1, false}, {"test.vr.two", -1, false}, {"test.vr.last", 0, false}});
    Noesis::ObservableCollection<VrControllerDescriptionEntry>& entries = *labels.getDescriptions();
    ASSERT_EQ(entries.Count(), 4u);
    struct Expected {
        const char* text;
        Noesis::HorizontalAlignment alignment;
        bool highlighted;
        bool twoLines;
    };
    const Expected expected[] = {
        {"Teleport", Noesis::HorizontalAlignment::Left, true, false},
        {"", Noesis::HorizontalAlignment::Right, false, false},
        {"Turn\nleft", Noesis::HorizontalAlignment::Right, false, true},
        {"Menu\n", Noesis::HorizontalAlignment::Left, false, true},
    };
    for (size_t i = 0; i < entries.Count(); ++i) {
        const VrControllerDescriptionEntry& entry = *entries.Get(i);
        EXPECT_EQ(entry.getText(), expected[i].text) << i;
        EXPECT_EQ(entry.getAlignment(), expected[i].alignment) << i;
        EXPECT_EQ(entry.getIsHighlighted(), expected[i].highlighted) << i;
        EXPECT_EQ(entry.getHasTwoLines(), expected[i].twoLines) << i;
    }
    int changes = 0;
    entries.CollectionChanged() += [&changes](Noesis::BaseComponent*) { ++changes; };
    labels.update({});
    EXPECT_EQ(entries.Count(), 0u);
    EXPECT_EQ(changes, 1);
}

TEST_F(VrMenu, TheViewFinderShowsEachSceneTextureItIsGiven)
{
    const world::EntityId id = addView(1, L"Front", {0.0f, 1.0f, 0.0f});
    const std::shared_ptr<rhi::Texture2D>& texture = views->getThumbnail(id);
    ASSERT_TRUE(texture);
    const Noesis::Ptr<VrViewFinderViewModel> finder = Noesis::MakePtr<VrViewFinderViewModel>(localization);
    Raised finderRaised(*finder);
    EXPECT_EQ(finder->getPreviewText(), "Preview");

    finder->setSceneTexture(nullptr);
    EXPECT_EQ(finder->getTextureSource(), nullptr);
    EXPECT_EQ(finderRaised.take(), Names{});

    finder->setSceneTexture(texture);
    const Noesis::TextureSource* first = finder->getTextureSource();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetTexture(), nullptr);
    const Noesis::Ptr<Noesis::TextureSource> kept(const_cast<Noesis::TextureSource*>(first));
    finder->setSceneTexture(texture);
    EXPECT_NE(finder->getTextureSource(), first) << "a new picture source each time";
    EXPECT_EQ(finderRaised.take(), (Names{"SceneTexture", "SceneTexture"}));
    EXPECT_EQ(validationErrors(), "");
}

// The carousel in a view of its own, with the installation's documents (the GUI layer started),
// on a clock the test moves: the view's for the animations, the drag tracker's for the flicks.
class VrCarousel : public VrMenu {
protected:
    void SetUp() override
    {
        VrMenu::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        startLayer(registry(), commands, glm::uvec2(64, 64), map.get(), &viewer, views.get());
    }
    void TearDown() override
    {
        view.Reset();
        carousel.Reset();
        VrMenu::TearDown();
    }
    // The carousel over `count` favourite views, the n-th at x = n.
    void show(int count)
    {
        for (int n = 0; n < count; ++n) {
            addView(std::uint32_t(n + 1), L"View " + std::to_wstring(n + 1), {float(n), 1.0f, 0.0f});
        }
        make();
        carousel = Noesis::MakePtr<VrViewScroller>();
        carousel->setClock([this] { return std::int64_t(now * 1e9); });
        view = Noesis::Ptr<Noesis::View>(new Noesis::View(carousel.GetPtr()));
        view->SetSize(492, 240);
        carousel->SetDataContext(model.GetPtr());
        advance(1.0);
    }
    void advance(double seconds)
    {
        const double end = now + seconds;
        while (now < end) {
            now = std::min(end, now + 0.05);
            view->Update(now);
        }
    }
    float position() const { return dynamic_cast<Noesis::ScrollBar*>(carousel->FindName("Scroller"))->GetValue(); }
    Noesis::Panel& row() const { return *dynamic_cast<Noesis::Panel*>(carousel->FindName("Canvas")); }
    // A press and release on the entry's picture, as the canvas receives them.
    void clickEntry(size_t entry)
    {
        Noesis::MouseButtonEventArgs args;
        args.source = row().GetChild(entry)->GetVisualChild(0);
        carousel->Canvas_OnMouseLeftButtonDown(&row(), args);
        carousel->Canvas_OnMouseLeftButtonUp(&row(), args);
    }
    // A drag along the row's middle: pressed at x, moved by dx in `steps` moves `stepSeconds`
    // apart, released `wait` seconds after the last move.
    void drag(int x, int dx, int steps, double stepSeconds, double wait)
    {
        view->MouseButtonDown(x, 84, Noesis::MouseButton::Left);
        for (int i = 1; i <= steps; ++i) {
            now += stepSeconds;
            view->MouseMove(x + dx * i / steps, 84);
        }
        now += wait;
        view->MouseButtonUp(x + dx, 84, Noesis::MouseButton::Left);
    }

    Noesis::Ptr<VrViewScroller> carousel;
    Noesis::Ptr<Noesis::View> view;
    double now = 0.0;
};

TEST_F(VrCarousel, ThreeViewsGiveAtTheEndsAndSnapBack)
{
    show(3);
    EXPECT_EQ(row().GetChildrenCount(), 3u);
    EXPECT_EQ(model->getViewName(), "View 1");
    // 300 pixels to the right from the first entry: below 0, but never past the elastic 0.2.
    view->MouseButtonDown(100, 84, Noesis::MouseButton::Left);
    view->MouseMove(250, 84);
    view->MouseMove(400, 84);
    EXPECT_LT(position(), 0.0f);
    EXPECT_GT(position(), -0.2f);
    now += 0.5;
    view->MouseButtonUp(400, 84, Noesis::MouseButton::Left);
    advance(0.5);
    EXPECT_EQ(carousel->getSelectedIndex(), 0);
    EXPECT_FLOAT_EQ(position(), 0.0f);
}

TEST_F(VrCarousel, FourViewsGoRoundTwiceAndAClickOnTheSelectedEntryJumpsThere)
{
    show(4);
    ASSERT_EQ(row().GetChildrenCount(), 8u) << "two rounds";
    carousel->Select(6);
    EXPECT_EQ(carousel->getSelectedIndex(), 2);
    EXPECT_EQ(model->getViewName(), "View 3");
    advance(0.5);
    EXPECT_FLOAT_EQ(position(), 2.0f);

    clickEntry(6);
    EXPECT_FALSE(viewer.target) << "another entry of the same view only scrolls";
    EXPECT_EQ(carousel->getSelectedIndex(), 2);
    advance(0.5);

    auto* mark = dynamic_cast<Noesis::Border*>(carousel->FindName("Border1"));
    ASSERT_NE(mark, nullptr);
    const Noesis::Color own = mark->GetValue<Noesis::SolidColorBrush*>(Noesis::Border::BorderBrushProperty)->GetColor();
    clickEntry(2);
    ASSERT_TRUE(viewer.target) << "the selected entry: the viewer goes there";
    EXPECT_FLOAT_EQ(viewer.target->x, 2.0f);
    advance(0.1);
    const Noesis::Color flashed =
        mark->GetValue<Noesis::SolidColorBrush*>(Noesis::Border::BorderBrushProperty)->GetColor();
    EXPECT_GT(flashed.r - flashed.b, 0.5f) << "orange";
    EXPECT_FLOAT_EQ(flashed.a, own.a) << "in the mark's own opacity";
    advance(0.5);
    EXPECT_FLOAT_EQ(mark->GetValue<Noesis::SolidColorBrush*>(Noesis::Border::BorderBrushProperty)->GetColor().b, own.b)
        << "back to its colour";
    EXPECT_GT(carousel->FindName("ViewNameGrid")->GetOpacity(), 0.5f) << "the name shows again";
}

TEST_F(VrCarousel, SixViewsWrapAndAFlickCarriesTheRowFurther)
{
    show(6);
    ASSERT_EQ(row().GetChildrenCount(), 6u);
    carousel->Select(5);
    advance(0.5);
    // Past the last entry the row goes on with the first.
    drag(300, -200, 4, 0.2, 0.2);
    advance(0.5);
    EXPECT_EQ(carousel->getSelectedIndex(), 0);
    EXPECT_EQ(model->getViewName(), "View 1");

    struct Case {
        double wait;
        std::int64_t resting;
        const char* what;
    };
    // 150 pixels left in three moves 10 ms apart: 0.75 entries dragged, a speed of 1.355 px/ms.
    for (const Case& c : {Case{0.0, 2, "released at once: carried atan(1.355) further"},
                          Case{0.1, 1, "released 100 ms after the last move: no fling"}}) {
        carousel->Select(0);
        advance(0.5);
        drag(300, -150, 3, 0.01, c.wait);
        EXPECT_EQ(carousel->getSelectedIndex(), c.resting) << c.what;
    }
}

TEST_F(VrCarousel, WithoutFavouriteViewsItSaysSoAndAnEmptyPressChangesNothing)
{
    show(0);
    EXPECT_EQ(row().GetChildrenCount(), 0u);
    EXPECT_EQ(carousel->FindName("Border")->GetVisibility(), Noesis::Visibility::Collapsed);
    EXPECT_EQ(carousel->FindName("NoViewsTextBlock")->GetVisibility(), Noesis::Visibility::Visible);
    EXPECT_EQ(model->getViewName(), "");

    addView(1, L"Front", {5.0f, 1.0f, 0.0f});
    views->onFinished();
    EXPECT_EQ(row().GetChildrenCount(), 1u) << "rebuilt when the favourite views change";
    EXPECT_EQ(carousel->FindName("Border")->GetVisibility(), Noesis::Visibility::Visible);

    // A press on the empty canvas and a release without a drag.
    Noesis::MouseButtonEventArgs args;
    args.source = &row();
    carousel->Canvas_OnMouseLeftButtonDown(&row(), args);
    carousel->Canvas_OnMouseLeftButtonUp(&row(), args);
    EXPECT_EQ(carousel->getSelectedIndex(), 0);
    EXPECT_FALSE(viewer.target);

    // Told of the same view model again, it selects the current entry again and keeps its entries.
    Noesis::UIElement* entry = row().GetChild(0);
    model->selectView(5);
    ASSERT_EQ(model->getViewName(), "");
    carousel->OnDataContextChanged(carousel.GetPtr(), Noesis::DependencyPropertyChangedEventArgs{});
    EXPECT_EQ(row().GetChild(0), entry);
    EXPECT_EQ(model->getViewName(), "Front");
}

TEST(VrMenuControl, TheHideAnimationsEndTakesTheTabsBackToTheCollapsedMenu)
{
    Noesis::RegisterComponent<VrMenuControl>();
    const Noesis::XamlResult result = Noesis::ParseXaml(R"(
<v:VrMenuControl xmlns:x="x" xmlns:v="clr-namespace:Vistrel.Ui"><ListBox x:Name="MainTabControl"/></v:VrMenuControl>)");
    Noesis::UnregisterComponent(VrMenuControl::StaticGetClassType());
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* menu = dynamic_cast<VrMenuControl*>(result.root.GetPtr());
    ASSERT_NE(menu, nullptr);
    auto* tabs = dynamic_cast<Noesis::ListBox*>(menu->FindName("MainTabControl"));
    ASSERT_NE(tabs, nullptr);
    tabs->SetValue(Noesis::ListBox::SelectedIndexProperty, 2);
    const Noesis::Ptr<Noesis::Storyboard> hide = Noesis::MakePtr<Noesis::Storyboard>();
    EXPECT_FALSE(menu->ConnectEvent(hide, "Completed", "Other"));
    EXPECT_FALSE(menu->ConnectEvent(hide, "Loaded", "HideStoryboard_OnCompleted"));
    EXPECT_EQ(tabs->GetValue<int>(Noesis::ListBox::SelectedIndexProperty), 2);
    ASSERT_TRUE(menu->ConnectEvent(hide, "Completed", "HideStoryboard_OnCompleted"));
    hide->Begin(menu);
    EXPECT_EQ(tabs->GetValue<int>(Noesis::ListBox::SelectedIndexProperty), 0);
}

} // namespace vrmenutest
} // namespace vistrel::renderer::rl::gui::testing
