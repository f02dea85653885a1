#pragma once

// An element of the visual tree: its parent and children, visibility, opacity and hit-test
// visibility, the rectangle layout gave it (window pixels), the routed mouse events and their
// overridable hooks, and its drawing (`OnRender`). Each element belongs to at most one view;
// the view (see View.h) runs layout, input and drawing.

#include "rl/gui/kit/DependencyObject.h"
#include "rl/gui/kit/RoutedEvents.h"
#include "rl/gui/kit/Types.h"

#include <vector>

namespace Noesis {

class DrawingContext;
class View;

class UIElement : public DependencyObject {
    NS_DECLARE_REFLECTION(UIElement)
public:
    static const DependencyProperty* VisibilityProperty;
    static const DependencyProperty* OpacityProperty;
    static const DependencyProperty* IsHitTestVisibleProperty;
    static const DependencyProperty* IsMouseOverProperty;
    static const DependencyProperty* ClipToBoundsProperty;
    // A `TranslateTransform`, or none.
    static const DependencyProperty* RenderTransformProperty;

    UIElement();
    ~UIElement() override;

    UIElement* GetVisualParent() const noexcept { return m_parent; }
    size_t GetVisualChildrenCount() const noexcept { return m_children.size(); }
    UIElement* GetVisualChild(size_t index) const noexcept { return m_children[index]; }
    DependencyObject* GetInheritanceParent() const override { return m_parent; }

    Visibility GetVisibility() const { return GetValue<Visibility>(VisibilityProperty); }
    void SetVisibility(Visibility visibility) { SetValue(VisibilityProperty, visibility); }
    float GetOpacity() const { return GetValue<float>(OpacityProperty); }
    bool GetIsMouseOver() const { return GetValue<bool>(IsMouseOverProperty); }

    // The rectangle of the last arrange, in window pixels.
    const Rect& GetLayoutRect() const noexcept { return m_layoutRect; }
    // Window pixels to the element's own coordinates (its layout rectangle's corner at 0, 0).
    Point PointFromScreen(const Point& point) const noexcept;

    // Whether a point (window pixels) inside the element's rectangle hits something it draws.
    virtual bool HitTestCore(const Point& point) const;
    virtual void OnRender(DrawingContext& context) const;
    // Whether the element's children are drawn and hit only inside its own rectangle.
    virtual bool ClipsChildren() const;
    // The shift of its render transform (0, 0 without one).
    Point GetRenderOffset() const;
    // The render transform as a scale and a shift of window points: x' = scale.x * x + shift.x. A
    // matrix transform works around the element's layout origin; its rotation and shear are not
    // taken.
    void GetRenderPlacement(Point& scale, Point& shift) const;

    bool CaptureMouse();
    void ReleaseMouseCapture();
    bool IsMouseCaptured() const;

    // Routed mouse events: handlers added here run after the element's hook of the same name.
    Delegate<void(UIElement*, MouseButtonEventArgs&)>& MouseLeftButtonDown() { return m_mouseLeftButtonDown; }
    Delegate<void(UIElement*, MouseButtonEventArgs&)>& MouseLeftButtonUp() { return m_mouseLeftButtonUp; }
    Delegate<void(UIElement*, MouseEventArgs&)>& MouseMove() { return m_mouseMove; }
    Delegate<void(UIElement*, MouseWheelEventArgs&)>& MouseWheel() { return m_mouseWheel; }
    Delegate<void(UIElement*, MouseEventArgs&)>& MouseEnter() { return m_mouseEnter; }
    Delegate<void(UIElement*, MouseEventArgs&)>& MouseLeave() { return m_mouseLeave; }
    // Tunnelling events: they run from the root down to the element under the pointer before
    // the bubbling event of the same input; a handler that marks them handled ends the input.
    Delegate<void(UIElement*, MouseButtonEventArgs&)>& PreviewMouseDown() { return m_previewMouseDown; }
    Delegate<void(UIElement*, MouseWheelEventArgs&)>& PreviewMouseWheel() { return m_previewMouseWheel; }

    virtual void OnMouseLeftButtonDown(MouseButtonEventArgs& args);
    virtual void OnMouseLeftButtonUp(MouseButtonEventArgs& args);
    virtual void OnMouseMove(MouseEventArgs& args);
    virtual void OnMouseWheel(MouseWheelEventArgs& args);
    virtual void OnMouseEnter(MouseEventArgs& args);
    virtual void OnMouseLeave(MouseEventArgs& args);
    virtual void OnPreviewMouseWheel(MouseWheelEventArgs& args);

    // The view the element's tree is shown in, else null.
    View* GetView() const noexcept;
    void SetView(View* view) noexcept { m_view = view; }

    // Asks the view for a new layout, a new drawing, or both.
    void InvalidateMeasure();
    void InvalidateVisual();
    // Re-resolves the bindings of the element and of everything below it.
    void RefreshTreeBindings();

protected:
    void AddVisualChild(UIElement* child);
    void RemoveVisualChild(UIElement* child);
    void ClearVisualChildren();
    void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

    Rect m_layoutRect;

private:
    void propagateInherited(const DependencyPropertyChangedEventArgs& args);

    UIElement* m_parent = nullptr;
    std::vector<Ptr<UIElement>> m_children;
    View* m_view = nullptr;
    Delegate<void(UIElement*, MouseButtonEventArgs&)> m_mouseLeftButtonDown;
    Delegate<void(UIElement*, MouseButtonEventArgs&)> m_mouseLeftButtonUp;
    Delegate<void(UIElement*, MouseEventArgs&)> m_mouseMove;
    Delegate<void(UIElement*, MouseWheelEventArgs&)> m_mouseWheel;
    Delegate<void(UIElement*, MouseEventArgs&)> m_mouseEnter;
    Delegate<void(UIElement*, MouseEventArgs&)> m_mouseLeave;
    Delegate<void(UIElement*, MouseButtonEventArgs&)> m_previewMouseDown;
    Delegate<void(UIElement*, MouseWheelEventArgs&)> m_previewMouseWheel;
};

using Visual = UIElement;

} // namespace Noesis
