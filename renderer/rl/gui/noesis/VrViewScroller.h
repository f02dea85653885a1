#pragma once

// The headset menu's favourite-view carousel ("Vistrel.Ui.VrViewScroller", from
// "VrViewScroller.xaml"): one thumbnail per favourite view on a canvas (two rounds of them for 4
// or 5 views, so the row wraps without gaps), placed, stacked and faded by the view-position
// converters from the hidden scroll bar's value (the row's position in entries). The row is
// dragged sideways with a flick and snaps to the nearest entry, which names its view for a
// moment; a click on the entry already selected flashes the frame and jumps the viewer there, a
// click on another scrolls to it. Its data context is the headset menu's view model. Render
// thread only.

#include "rl/gui/kit/Control.h"
#include "rl/gui/kit/Storyboard.h"

#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"

#include <cstdint>
#include <functional>

namespace Noesis {
class Canvas;
class Image;
class ScrollBar;
} // namespace Noesis

namespace vistrel::renderer::rl::gui::noesis {

class VrMenuViewModel;

class VrViewScroller final : public Noesis::UserControl {
    NS_DECLARE_REFLECTION(VrViewScroller)
public:
    // A drag moves the row one entry per this many pixels.
    static constexpr float PixelsPerEntry = 200.0f;
    // A press becomes a drag after this much movement (x and y distances added).
    static constexpr float DragThreshold = 20.0f;

    VrViewScroller();
    ~VrViewScroller() override;
    static void InitializeComponent(Noesis::BaseComponent* component);
    bool ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler) override;

    void OnDataContextChanged(Noesis::BaseComponent* sender, const Noesis::DependencyPropertyChangedEventArgs& args);
    void Canvas_OnMouseLeftButtonDown(Noesis::BaseComponent* sender, const Noesis::MouseButtonEventArgs& args);
    void Canvas_OnMouseLeftButtonUp(Noesis::BaseComponent* sender, const Noesis::MouseButtonEventArgs& args);
    void Canvas_OnMouseMove(Noesis::BaseComponent* sender, const Noesis::MouseEventArgs& args);
    // Animates the row to the entry and names its view.
    void Select(int target);
    // Rebuilds every entry from the favourite views and rests on the first.
    void UpdateImages();

    std::int64_t getSelectedIndex() const noexcept { return m_selectedIndex; }
    std::int32_t getNumberOfViews() const noexcept { return m_numberOfViews; }
    // The drag tracker's clock (nanoseconds, steady); tests give their own.
    void setClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

private:
    // The pointer's sideways speed over the drag, smoothed over the smoothing time.
    struct DragTracker {
        std::int64_t time = 0;
        float x = 0.0f;
        float velocity = 0.0f;
        float smoothing = 100.0f;
        void update(float newX, std::int64_t now);
    };

    Noesis::UIElement* clockElement() const;
    Noesis::Canvas* canvas() const;
    Noesis::ScrollBar* scroller() const;
    Noesis::FrameworkElement* named(const char* name) const;
    float scrollValue() const;
    void setScrollValue(float value);
    void buildStoryboards();

    SignalContainer m_signals;
    lsignal::connection m_viewsChanged;
    std::int64_t m_selectedIndex = 0;
    float m_pressX = 0.0f;
    float m_pressY = 0.0f;
    float m_valueAtPress = 0.0f;
    bool m_dragging = false;
    bool m_pressed = false;
    std::int32_t m_numberOfViews = 0;
    DragTracker m_tracker;
    Noesis::Ptr<Noesis::Image> m_pressedImage;
    Noesis::Ptr<VrMenuViewModel> m_viewModel;
    Noesis::Ptr<Noesis::Storyboard> m_nameFade;
    Noesis::Ptr<Noesis::Storyboard> m_selectAnimation;
    Noesis::Ptr<Noesis::Storyboard> m_borderHighlight;
    std::function<std::int64_t()> m_clock;
};

} // namespace vistrel::renderer::rl::gui::noesis
