#pragma once

// The view list's scrolling ("Vistrel.Ui.ListBoxScrollOffsetMediator"): wraps a list box and
// scrolls the first scroll viewer inside it by whole items (the wheel, one item a notch) or by
// pages (the page buttons). A request while an earlier scroll still animates is dropped; the
// two scroll kinds name an animation each ("OneItemScrolling", "OnePageScrolling"), and without
// one the viewer jumps straight to the new offset. Render thread only.

#include "rl/gui/kit/Control.h"

namespace Noesis {
class ScrollViewer;
}

namespace vistrel::renderer::rl::gui::noesis {

class ListBoxScrollOffsetMediator final : public Noesis::ContentControl {
    NS_DECLARE_REFLECTION(ListBoxScrollOffsetMediator)
public:
    static const Noesis::DependencyProperty* VerticalOffsetProperty;
    static const Noesis::DependencyProperty* OnePageScrollingProperty;
    static const Noesis::DependencyProperty* OneItemScrollingProperty;

    ListBoxScrollOffsetMediator();

    // Scrolls by `count` items: a positive count scrolls up.
    void ScrollNumItems(int count);
    // Scrolls the viewer up by `delta` pixels, through the animation when there is one.
    void ScrollOffset(float delta, Noesis::BaseComponent* storyboard);
    void ScrollPageUp();
    void ScrollPageDown();
    // The extent height of the scroll viewer per item of the list, 0 without items.
    float GetItemHeight() const;
    Noesis::ScrollViewer* GetFirstScrollViewer() const;
    Noesis::BaseComponent* GetOnePageScrolling() const;
    Noesis::BaseComponent* GetOneItemScrolling() const;
    bool IsAnimating() const noexcept { return m_animating; }
    void StoryboardCompleted();

    void OnPreviewMouseWheel(Noesis::MouseWheelEventArgs& args) override;

private:
    void ListBoxScrollOffsetMediator_OnLoaded();

    Noesis::ScrollViewer* m_scrollViewer = nullptr;
    bool m_animating = false;
};

} // namespace vistrel::renderer::rl::gui::noesis
