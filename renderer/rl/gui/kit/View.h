#pragma once

// A view shows one element tree at a size: `Update` runs layout when something asked for it,
// the view's renderer tessellates the tree and draws it through the render device, and the mouse
// entry points route input to the element under the pointer (or to the one that holds the
// capture). Render thread only.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/DrawingContext.h"
#include "rl/gui/kit/FrameworkElement.h"
#include "rl/gui/kit/RenderDevice.h"

#include <cstdint>
#include <vector>

namespace Noesis {

class View;

class IRenderer {
public:
    virtual void Init(RenderDevice* device) = 0;
    virtual void Shutdown() = 0;
    // Tessellates the tree when it changed; true when there is a new drawing.
    virtual bool UpdateRenderTree() = 0;
    virtual bool NeedsOffscreen() const = 0;
    virtual void RenderOffscreen() = 0;
    virtual void Render(bool flipY = false) = 0;
    virtual ~IRenderer() = default;
};

enum RenderFlags : uint32_t { RenderFlags_PPAA = 1 };

class IView : public BaseComponent {
public:
    virtual FrameworkElement* GetContent() const = 0;
    virtual void SetSize(uint32_t width, uint32_t height) = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual uint32_t GetFlags() const = 0;
    // Advances to the time (seconds) and lays the tree out when needed.
    virtual bool Update(double timeInSeconds) = 0;
    virtual IRenderer* GetRenderer() = 0;
    // Mouse input in window pixels; each answers whether an element handled the event.
    virtual bool MouseMove(int x, int y) = 0;
    virtual bool MouseButtonDown(int x, int y, MouseButton button) = 0;
    virtual bool MouseButtonUp(int x, int y, MouseButton button) = 0;
    virtual bool MouseDoubleClick(int x, int y, MouseButton button) = 0;
    virtual bool MouseWheel(int x, int y, int wheelRotation) = 0;
};

class View final : public IView, private IRenderer {
public:
    explicit View(FrameworkElement* content);
    ~View() override;

    FrameworkElement* GetContent() const override { return m_content; }
    void SetSize(uint32_t width, uint32_t height) override;
    void SetFlags(uint32_t flags) override { m_flags = flags; }
    uint32_t GetFlags() const override { return m_flags; }
    bool Update(double timeInSeconds) override;
    IRenderer* GetRenderer() override { return this; }
    bool MouseMove(int x, int y) override;
    bool MouseButtonDown(int x, int y, MouseButton button) override;
    bool MouseButtonUp(int x, int y, MouseButton button) override;
    bool MouseDoubleClick(int x, int y, MouseButton button) override;
    bool MouseWheel(int x, int y, int wheelRotation) override;

    bool CaptureMouse(UIElement* element);
    UIElement* GetMouseCaptured() const noexcept { return m_captured; }
    void InvalidateLayout() noexcept { m_layoutDirty = true; }
    void InvalidateRender() noexcept { m_renderDirty = true; }
    // Also while a tool tip waits for its delay: the view's time must go on to show it.
    bool NeedsRender() const noexcept
    {
        return m_renderDirty || m_layoutDirty
               || (m_toolTipElement != nullptr && !m_toolTipShown && !m_toolTipDismissed);
    }
    double GetTime() const noexcept { return m_time; }
    // Called before an element leaves the tree: it loses capture and pointer state.
    void OnElementRemoved(UIElement* element);
    // The deepest visible, hit-test-visible element that hits the point, else null.
    UIElement* HitTest(const Point& point) const;
    // The tool tip shown beside the pointer (empty while none is): that of the innermost element
    // under the pointer that has one, once the pointer has rested on it `ToolTipDelay` seconds
    // of the view's time; a button press hides it until the pointer comes onto another element.
    static constexpr double ToolTipDelay = 0.5;
    const std::string& GetShownToolTip() const noexcept { return m_toolTipShown ? m_toolTip : m_noToolTip; }
    // Batches drawn by the last `Render` (tests and statistics).
    size_t GetLastBatchCount() const noexcept { return m_lastBatches; }

    // Runs once per update (storyboards and other timed work register here).
    Delegate<void(double)>& Rendering() { return m_rendering; }

private:
    void Init(RenderDevice* device) override;
    void Shutdown() override;
    bool UpdateRenderTree() override;
    bool NeedsOffscreen() const override { return false; }
    void RenderOffscreen() override {}
    void Render(bool flipY) override;

    void layout();
    void draw(const UIElement& element, DrawingContext& context) const;
    void updatePointer(const Point& point);
    void updateToolTip();
    void drawToolTip(DrawingContext& context) const;
    // Runs the hook from the target up to the root (or down from the root to the target) until
    // a handler marks the event handled.
    template <typename Args, typename Hook>
    bool route(UIElement* target, Args& args, Hook hook, bool downwards = false);
    // The same from the root down to the target.
    template <typename Args, typename Hook>
    bool tunnel(UIElement* target, Args& args, Hook hook);
    bool press(int x, int y, MouseButton button, int32_t clickCount);

    Ptr<FrameworkElement> m_content;
    Ptr<RenderDevice> m_device;
    DrawingContext m_context{nullptr};
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_flags = 0;
    double m_time = 0.0;
    bool m_layoutDirty = true;
    bool m_renderDirty = true;
    UIElement* m_captured = nullptr;
    std::vector<Ptr<UIElement>> m_hovered;
    Point m_pointer;
    // The element whose tool tip the pointer rests on, its text and since when (view time).
    const UIElement* m_toolTipElement = nullptr;
    std::string m_toolTip;
    const std::string m_noToolTip;
    double m_toolTipSince = 0.0;
    bool m_toolTipShown = false;
    bool m_toolTipDismissed = false;
    size_t m_lastBatches = 0;
    Delegate<void(double)> m_rendering;
};

struct HitTestResult {
    Visual* visualHit = nullptr;
};

namespace VisualTreeHelper {
HitTestResult HitTest(Visual* reference, const Point& point);
size_t GetChildrenCount(Visual* visual);
Visual* GetChild(Visual* visual, size_t index);
Visual* GetParent(Visual* visual);
} // namespace VisualTreeHelper

} // namespace Noesis
