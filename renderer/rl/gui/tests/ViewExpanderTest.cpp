// The favourite-view list inside the render window, drawn on this machine's device with pixels
// read back: a click on an entry selects it (the view model follows) and flies the viewer
// there, a click on the selected entry flies there again and a double click jumps at once; the
// wheel scrolls by one entry and the page buttons by one page, sliding there and cut at the
// list's edge; a selection made by the view model shows and scrolls into view. In the main
// document the list stays hidden beside a CAD host.

#include "GuiTestSupport.h"

#include "rl/gui/kit/ButtonBase.h"
#include "rl/gui/kit/ListBox.h"
#include "rl/gui/kit/ScrollViewer.h"
#include "rl/gui/noesis/ListBoxScrollOffsetMediator.h"
#include "rl/gui/noesis/MainViewModel.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/ViewExpander.h"
#include "rl/gui/noesis/ViewExpanderViewModel.h"
#include "rl/gui/noesis/VistrelNoesisRenderDevice.h"

#include "control/tests/InputHandlerTestDoubles.h"
#include "control/views/ViewDataManager.h"
#include "cvars/CVarRegistry.h"
#include "world/views/ViewEntity.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::gui::testing {
namespace viewexpandertest {

using namespace vistrel::renderer::rl::gui::noesis;

class Viewer : public input::testing::RecordingSpectator {
public:
    void setTargetView(const glm::vec3& position, const glm::quat&, std::uint32_t flags) override
    {
        target = position;
        targetFlags = flags;
        ++jumps;
    }
    std::optional<glm::vec3> target;
    std::uint32_t targetFlags = 0;
    int jumps = 0;
};

class NoCommands : public GuiCommandQueue {
public:
    void enqueueLambda(const std::function<void()>&) override {}
};

// The layer started with five saved views, and a list control with a view model of its own in a
// small window.
class ViewExpanderInViewport : public LayerTest {
protected:
    static constexpr glm::uvec2 Size{160, 150};

    void SetUp() override
    {
        LayerTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        views = std::make_unique<world::ViewDataManager>(context->registry, std::nullopt);
        startLayer(context->registry, commands, glm::uvec2(64, 64), nullptr, &viewer, views.get());
        const wchar_t* viewNames[] = {L"North", L"East", L"South", L"West", L"Roof"};
        for (std::uint32_t i = 0; i < 5; ++i) {
            const world::EntityId id(world::EntityIDType::Api, i + 1, 0);
            auto view = std::make_shared<world::ViewEntity>(id);
            world::ViewParams params;
            params.camera.position = glm::vec3(float(i + 1), 2.0f, 0.0f);
            view->setParams(params);
            view->setViewName(viewNames[i]);
            views->onEntityAdded(id, view);
        }
        views->onFinished();
        // A view model of its own: the main document's hidden list follows the layer's.
        ownModel = Noesis::MakePtr<ViewExpanderViewModel>(context->registry, localization, views.get(), viewer);
        ownModel->updateViews();
        device = Noesis::MakePtr<VistrelNoesisRenderDevice>(sharedAllocator(), executor());
        control = Noesis::MakePtr<ViewExpander>();
        control->SetDataContext(model());
        window = Noesis::GUI::CreateView(control);
        window->SetSize(Size.x, Size.y);
        window->GetRenderer()->Init(device);
        listTarget = makeTarget(Size);
        draw();
    }
    void TearDown() override
    {
        if (window) {
            window->GetRenderer()->Shutdown();
        }
        window.Reset();
        control.Reset();
        ownModel.Reset();
        device.Reset();
        listTarget = rhi::RenderTarget();
        LayerTest::TearDown();
    }
    ViewExpanderViewModel* model() const { return ownModel; }
    Noesis::ListBox* list() const { return dynamic_cast<Noesis::ListBox*>(control->FindName("ViewsListBox")); }
    std::vector<uint32_t> draw()
    {
        executor().clearRenderTargets(listTarget);
        return drawView(*window, *device, listTarget, now);
    }
    // Lets the view's clock run on, past any scroll animation.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            now += 0.5;
            window->Update(now);
        }
    }
    uint32_t pixel(const std::vector<uint32_t>& pixels, glm::ivec2 at) const
    {
        return pixels[size_t(at.y) * Size.x + size_t(at.x)];
    }
    // A point in the thumbnail column of the entry's row (the entries have no thumbnails).
    glm::ivec2 rowPoint(size_t index) const
    {
        const Noesis::Rect rect = list()->GetItemContainer(index)->GetLayoutRect();
        return glm::ivec2(int(rect.x + 16), int(rect.y + rect.height / 2));
    }
    glm::ivec2 viewportTop() const
    {
        const Noesis::Rect rect = list()->GetScrollViewer()->GetLayoutRect();
        return glm::ivec2(int(rect.x + 16), int(rect.y));
    }
    void press(glm::ivec2 at, bool twice = false)
    {
        window->MouseMove(at.x, at.y);
        if (twice) {
            window->MouseDoubleClick(at.x, at.y, Noesis::MouseButton::Left);
        } else {
            window->MouseButtonDown(at.x, at.y, Noesis::MouseButton::Left);
        }
        window->MouseButtonUp(at.x, at.y, Noesis::MouseButton::Left);
    }

    std::unique_ptr<world::ViewDataManager> views;
    Viewer viewer;
    NoCommands commands;
    Noesis::Ptr<VistrelNoesisRenderDevice> device;
    Noesis::Ptr<ViewExpanderViewModel> ownModel;
    Noesis::Ptr<ViewExpander> control;
    Noesis::Ptr<Noesis::IView> window;
    rhi::RenderTarget listTarget;
    double now = 0.0;
};

// The selected entry's half-transparent orange over the list's dark background.
bool highlighted(uint32_t rgba)
{
    const uint32_t r = rgba & 0xFF;
    const uint32_t g = (rgba >> 8) & 0xFF;
    const uint32_t b = (rgba >> 16) & 0xFF;
    return r > 100 && r < 200 && g > 40 && g < 120 && b < 60;
}

TEST_F(ViewExpanderInViewport, AClickFliesToTheEntryAgainOnTheSelectedOneAndADoubleClickJumpsAtOnce)
{
    ASSERT_NE(model(), nullptr);
    ASSERT_NE(list(), nullptr);
    ASSERT_EQ(list()->GetItemsCount(), 5u);
    ASSERT_NE(control->getScrollMediator(), nullptr) << "found when the control loaded";
    std::vector<uint32_t> pixels = draw();
    EXPECT_FALSE(highlighted(pixel(pixels, rowPoint(1))));
    EXPECT_EQ(model()->getViewsListBoxSelectedIndex(), -1);

    // A press on an unselected entry selects it; the selection's change flies there.
    press(rowPoint(1));
    EXPECT_EQ(model()->getViewsListBoxSelectedIndex(), 1) << "the selection is bound both ways";
    ASSERT_TRUE(viewer.target);
    EXPECT_FLOAT_EQ(viewer.target->x, 2.0f) << "the second view by id";
    EXPECT_EQ(viewer.targetFlags, JumpToViewCommand::AnimatedTransition);
    EXPECT_EQ(viewer.jumps, 1);
    pixels = draw();
    EXPECT_TRUE(highlighted(pixel(pixels, rowPoint(1)))) << std::hex << pixel(pixels, rowPoint(1));
    EXPECT_FALSE(highlighted(pixel(pixels, rowPoint(0))));

    // Pressing the selected entry flies there again.
    press(rowPoint(1));
    EXPECT_EQ(viewer.jumps, 2);
    EXPECT_EQ(viewer.targetFlags, JumpToViewCommand::AnimatedTransition);

    // The second press of a double click: its press flies, the double click jumps at once.
    press(rowPoint(1), true);
    EXPECT_EQ(viewer.jumps, 4);
    EXPECT_EQ(viewer.targetFlags, JumpToViewCommand::InstantTransition);
    EXPECT_EQ(model()->getViewsListBoxSelectedIndex(), 1);
    EXPECT_EQ(validationErrors(), "");
}

// The pin on the list's tab, on at first, keeps it shown. Unpinned, the list slides up out of
// sight once the pointer has left it, leaving its tab, and slides down again when the pointer
// comes onto the tab.
TEST_F(ViewExpanderInViewport, UnpinnedTheListSlidesAwayWhenLeftAndBackWhenItsTabIsTouched)
{
    auto* pin = dynamic_cast<Noesis::ToggleButton*>(control->FindName("PinButton"));
    Noesis::FrameworkElement* panel = control->FindName("ViewListExpander");
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(pin->GetIsChecked());
    const glm::ivec2 row = rowPoint(0);
    const std::vector<uint32_t> shown = draw();
    window->MouseMove(2, Size.y - 2);
    settle();
    EXPECT_FLOAT_EQ(panel->GetRenderOffset().y, 0.0f) << "pinned";

    const Noesis::Rect tab = pin->GetLayoutRect();
    press(glm::ivec2(int(tab.x + tab.width / 2), int(tab.y + tab.height / 2)));
    EXPECT_FALSE(pin->GetIsChecked());
    window->MouseMove(2, Size.y - 2);
    settle();
    settle();
    EXPECT_LT(panel->GetRenderOffset().y, -40.0f) << "up, out of sight";
    const std::vector<uint32_t> away = draw();
    EXPECT_NE(pixel(away, row), pixel(shown, row)) << "the first entry is gone";

    const Noesis::Rect hidden = pin->GetLayoutRect();
    const float top = hidden.y + panel->GetRenderOffset().y;
    window->MouseMove(int(hidden.x + hidden.width / 2), int(top + hidden.height / 2));
    settle();
    settle();
    EXPECT_FLOAT_EQ(panel->GetRenderOffset().y, 0.0f) << "back with the pointer on its tab";
    EXPECT_EQ(pixel(draw(), row), pixel(shown, row));
}

TEST_F(ViewExpanderInViewport, TheWheelScrollsByOneEntryAndThePageButtonsByOnePageCutAtTheListsEdge)
{
    press(rowPoint(0));
    ASSERT_EQ(model()->getViewsListBoxSelectedIndex(), 0);
    Noesis::ScrollViewer* scroll = list()->GetScrollViewer();
    const float rowHeight = list()->GetItemContainer(0)->GetLayoutRect().height;
    ASSERT_GT(rowHeight, 0.0f);
    const glm::ivec2 firstRow = rowPoint(0);
    const glm::ivec2 secondRow = rowPoint(1);
    const glm::ivec2 aboveList = viewportTop() - glm::ivec2(0, 3);
    EXPECT_TRUE(highlighted(pixel(draw(), firstRow)));

    // One notch down: one entry, sliding there; a second notch while it slides is dropped. The
    // first entry's row slides out above the list and is cut.
    auto* mediator = control->getScrollMediator();
    window->MouseWheel(secondRow.x, secondRow.y, -120);
    EXPECT_TRUE(mediator->IsAnimating());
    window->MouseWheel(secondRow.x, secondRow.y, -120);
    window->Update(now += 0.075);
    EXPECT_GT(scroll->GetVerticalOffset(), 0.0f);
    EXPECT_LT(scroll->GetVerticalOffset(), rowHeight) << "halfway";
    settle();
    EXPECT_FALSE(mediator->IsAnimating());
    EXPECT_FLOAT_EQ(scroll->GetVerticalOffset(), rowHeight);
    std::vector<uint32_t> pixels = draw();
    EXPECT_FALSE(highlighted(pixel(pixels, firstRow)));
    EXPECT_FALSE(highlighted(pixel(pixels, aboveList))) << "drawn outside the list";
    press(firstRow);
    EXPECT_EQ(model()->getViewsListBoxSelectedIndex(), 1) << "the row under the pointer is now the second entry";
    // And back up.
    window->MouseWheel(secondRow.x, secondRow.y, 120);
    settle();
    EXPECT_FLOAT_EQ(scroll->GetVerticalOffset(), 0.0f);
    EXPECT_TRUE(highlighted(pixel(draw(), secondRow)));

    // A page down scrolls by the list's height, as far as there is content.
    const float page = scroll->GetViewportHeight();
    ASSERT_GT(scroll->GetExtentHeight(), page);
    auto* down = control->FindName("PageDownButton");
    auto* up = control->FindName("PageUpButton");
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    const auto centre = [](const Noesis::FrameworkElement* button) {
        const Noesis::Rect& r = button->GetLayoutRect();
        return glm::ivec2(int(r.x + r.width / 2), int(r.y + r.height / 2));
    };
    press(centre(down));
    settle();
    EXPECT_FLOAT_EQ(scroll->GetVerticalOffset(), std::min(page, scroll->GetExtentHeight() - page));
    press(centre(down));
    settle();
    EXPECT_FLOAT_EQ(scroll->GetVerticalOffset(), scroll->GetExtentHeight() - page) << "stops at the end";
    press(centre(up));
    settle();
    press(centre(up));
    settle();
    EXPECT_FLOAT_EQ(scroll->GetVerticalOffset(), 0.0f);
    EXPECT_EQ(viewer.jumps, 2) << "scrolling jumps nowhere";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ViewExpanderInViewport, ASelectionOfTheViewModelShowsScrollsIntoViewAndFlies)
{
    model()->setViewsListBoxSelectedIndex(4);
    EXPECT_EQ(list()->GetSelectedIndex(), 4);
    EXPECT_EQ(viewer.jumps, 1);
    EXPECT_FLOAT_EQ(viewer.target->x, 5.0f);
    std::vector<uint32_t> pixels = draw();
    Noesis::ScrollViewer* scroll = list()->GetScrollViewer();
    EXPECT_FLOAT_EQ(scroll->GetVerticalOffset(), scroll->GetExtentHeight() - scroll->GetViewportHeight())
        << "the last entry scrolled into view";
    EXPECT_TRUE(highlighted(pixel(pixels, rowPoint(4))));

    // A rebuild of the saved views drops the selection; nothing is highlighted and nothing flies.
    model()->updateViews();
    EXPECT_EQ(list()->GetSelectedIndex(), -1);
    EXPECT_EQ(model()->getViewsListBoxSelectedIndex(), -1);
    pixels = draw();
    const Noesis::Rect shown = list()->GetScrollViewer()->GetLayoutRect();
    for (size_t i = 0; i < list()->GetItemsCount(); ++i) {
        const glm::ivec2 at = rowPoint(i);
        if (shown.Contains(Noesis::Point(float(at.x), float(at.y)))) {
            EXPECT_FALSE(highlighted(pixel(pixels, at))) << i;
        }
    }
    EXPECT_EQ(viewer.jumps, 1);
}

TEST_F(ViewExpanderInViewport, TheMainDocumentHidesTheListBesideACadHost)
{
    Noesis::FrameworkElement* shown = element("ViewList");
    ASSERT_NE(dynamic_cast<ViewExpander*>(shown), nullptr);
    EXPECT_EQ(shown->GetVisibility(), Noesis::Visibility::Collapsed);
    EXPECT_EQ(dynamic_cast<Noesis::ListBox*>(shown->FindName("ViewsListBox"))->GetItemsCount(), 5u)
        << "its entries are there all the same";
}

} // namespace viewexpandertest
} // namespace vistrel::renderer::rl::gui::testing
