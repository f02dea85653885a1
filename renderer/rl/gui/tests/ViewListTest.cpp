// The view list's data side: entries in id order rebuilt whenever the saved views change, the
// selection reset by a rebuild, the steps that stay put beside a CAD host, the help texts' switch
// and the entries' ids for the jump.

#include "rl/gui/noesis/Localization.h"
#include "rl/gui/noesis/ViewExpanderViewModel.h"

#include "control/tests/InputHandlerTestDoubles.h"
#include "control/views/ViewDataManager.h"
#include "world/views/ViewEntity.h"

#include "cvars/CVarRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::gui::viewlisttests {

using noesis::ViewExpanderViewModel;

struct Fixture {
    CVarRegistry registry;
    ui::Localization localization;
    world::ViewDataManager views{registry, std::nullopt};
    input::testing::RecordingSpectator viewer;
    Noesis::Ptr<ViewExpanderViewModel> model =
        Noesis::MakePtr<ViewExpanderViewModel>(registry, localization, &views, viewer);
    std::vector<std::string> notified;

    Fixture()
    {
        model->PropertyChanged() += [this](Noesis::BaseComponent*, const Noesis::PropertyChangedEventArgs& args) {
            notified.emplace_back(args.propertyName.Str());
        };
    }
    // The world's update of its saved views: added, then finished.
    void addViews(std::initializer_list<std::pair<std::uint32_t, const wchar_t*>> entries)
    {
        for (const auto& [number, name] : entries) {
            const world::EntityId id(world::EntityIDType::Api, number, 0);
            auto view = std::make_shared<world::ViewEntity>(id);
            view->setViewName(name);
            views.onEntityAdded(id, view);
        }
        views.onFinished();
    }
    int count(const std::string& name) const { return int(std::count(notified.begin(), notified.end(), name)); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> shown;
        for (size_t i = 0; i < model->getViewListEntries()->Count(); ++i) {
            shown.push_back(model->getViewListEntries()->Get(i)->getName());
        }
        return shown;
    }
};

TEST(ViewList, ListsTheSavedViewsInIdOrderAndARebuildClearsTheSelection)
{
    Fixture fixture;
    EXPECT_FALSE(fixture.model->getHasItems());
    EXPECT_EQ(fixture.model->getViewsListBoxSelectedIndex(), -1);
    fixture.addViews({{7, L"Garden"}, {3, L"Entrance"}, {5, L"K\u00fcche"}});
    EXPECT_EQ(fixture.names(), (std::vector<std::string>{"Entrance",
                                                         "K\xc3\xbc"
                                                         "che",
                                                         "Garden"}));
    EXPECT_TRUE(fixture.model->getHasItems());
    EXPECT_EQ(fixture.count("HasItems"), 1);
    EXPECT_EQ(fixture.count("ViewsListBoxSelectedIndex"), 0) << "already nothing selected";
    EXPECT_EQ(fixture.model->getViewListEntries()->Get(0)->getFullId(),
              world::EntityId(world::EntityIDType::Api, 3, 0).getFullId());
    EXPECT_EQ(fixture.model->getViewListEntries()->Get(0)->getTexture()->GetTexture(), nullptr)
        << "a view without a thumbnail still has its entry";

    fixture.model->setViewsListBoxSelectedIndex(2);
    EXPECT_EQ(fixture.count("ViewsListBoxSelectedIndex"), 1);
    fixture.addViews({{4, L"Roof"}});
    EXPECT_EQ(fixture.names().size(), 4u);
    EXPECT_EQ(fixture.model->getViewsListBoxSelectedIndex(), -1);
    EXPECT_EQ(fixture.count("ViewsListBoxSelectedIndex"), 2);
    EXPECT_EQ(fixture.count("HasItems"), 1) << "unchanged";
    EXPECT_NE(fixture.model->getJumpToViewCommand(), nullptr);
}

TEST(ViewList, BesideACadHostItIsHiddenAndItsStepsStayPut)
{
    Fixture fixture;
    fixture.addViews({{1, L"A"}, {2, L"B"}, {3, L"C"}});
    EXPECT_FALSE(fixture.model->getIsVisible());
    fixture.model->selectNextView();
    fixture.model->selectPreviousView();
    EXPECT_EQ(fixture.model->getViewsListBoxSelectedIndex(), -1);
    EXPECT_EQ(fixture.count("ViewsListBoxSelectedIndex"), 0);
}

TEST(ViewList, TheHelpTextsFollowShowIconsAndNoViewsMeansAnEmptyList)
{
    Fixture fixture;
    EXPECT_EQ(fixture.model->getControlsHelpVisibility(), Noesis::Visibility::Visible);
    fixture.registry.showIcons.set(false, SignalingMode::Emit);
    EXPECT_EQ(fixture.model->getControlsHelpVisibility(), Noesis::Visibility::Hidden);
    EXPECT_EQ(fixture.count("ControlsHelpVisibility"), 1);

    const Noesis::Ptr<ViewExpanderViewModel> without =
        Noesis::MakePtr<ViewExpanderViewModel>(fixture.registry, fixture.localization, nullptr, fixture.viewer);
    without->updateViews();
    EXPECT_FALSE(without->getHasItems());
    EXPECT_EQ(without->getViewListEntries()->Count(), 0u);
}

} // namespace vistrel::renderer::rl::gui::viewlisttests
