#pragma once

// The view list's scrolling ("Vistrel.Ui.ListBoxScrollOffsetMediator"): wraps a list box and
// scrolls the first scroll viewer inside it by whole items (the wheel, one item a notch) or by
// pages (the page buttons). Each kind of scroll names a storyboard ("OneItemScrolling",
// "OnePageScrolling") whose first float animation drives the mediator's "VerticalOffset" to the
// new offset, and with it the viewer; a request while one still runs is dropped. Without such an
// animation the viewer goes straight to the new offset. Render thread only.

#include "rl/gui/kit/Control.h"

namespace Noesis {
class FloatAnimation;
class ScrollViewer;
} // namespace Noesis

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
    // The storyboard's first child when it is a float animation, else null.
    static Noesis::FloatAnimation* GetFirstAnimation(Noesis::BaseComponent* storyboard);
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
