#pragma once

// An element with layout and data: its size requests (width, height and their bounds, NaN for
// automatic), margin and alignments, its data context (inherited by the elements below it), its
// name and resources. Layout runs in two passes from the view's root: `Measure` asks each
// element for the size it wants within the space offered, `Arrange` gives it its rectangle;
// derived types lay out their children in `MeasureOverride` and `ArrangeOverride`.

#include "rl/gui/kit/ResourceDictionary.h"
#include "rl/gui/kit/UIElement.h"

namespace Noesis {

class FrameworkElement : public UIElement {
    NS_DECLARE_REFLECTION(FrameworkElement)
public:
    static const DependencyProperty* WidthProperty;
    static const DependencyProperty* HeightProperty;
    static const DependencyProperty* MinWidthProperty;
    static const DependencyProperty* MinHeightProperty;
    static const DependencyProperty* MaxWidthProperty;
    static const DependencyProperty* MaxHeightProperty;
    static const DependencyProperty* MarginProperty;
    static const DependencyProperty* HorizontalAlignmentProperty;
    static const DependencyProperty* VerticalAlignmentProperty;
    static const DependencyProperty* DataContextProperty;
    static const DependencyProperty* NameProperty;
    static const DependencyProperty* TagProperty;
    // A short text the view shows beside the pointer once it has rested on the element.
    static const DependencyProperty* ToolTipProperty;

    void SetDataContext(BaseComponent* context) { SetValue(DataContextProperty, context); }
    BaseComponent* GetDataContext() const { return GetValueObject(DataContextProperty).GetPtr(); }
    String GetName() const { return GetValue<String>(NameProperty); }
    void SetName(const char* name) { SetValue(NameProperty, String(name)); }
    String GetToolTip() const { return GetValue<String>(ToolTipProperty); }
    float GetWidth() const { return GetValue<float>(WidthProperty); }
    void SetWidth(float width) { SetValue(WidthProperty, width); }
    float GetHeight() const { return GetValue<float>(HeightProperty); }
    void SetHeight(float height) { SetValue(HeightProperty, height); }
    float GetActualWidth() const noexcept { return m_layoutRect.width; }
    float GetActualHeight() const noexcept { return m_layoutRect.height; }

    // The element of that name in this element's tree (searched from its root), else null.
    FrameworkElement* FindName(const char* name) const;
    // The resource of that key here or in an element above, else null.
    BaseComponent* FindResource(const std::string& key) const;
    ResourceDictionary* GetResources();
    FrameworkElement* GetParent() const noexcept { return dynamic_cast<FrameworkElement*>(GetVisualParent()); }

    // Code-behind: the handler of that name on this component, attached to the event of `source`
    // named in a document this component loads; false when there is no such pair.
    virtual bool ConnectEvent(BaseComponent* source, const char* event, const char* handler);

    // Raised after every change of the element's data context, its own or inherited.
    Delegate<void(BaseComponent*, const DependencyPropertyChangedEventArgs&)>& DataContextChanged()
    {
        return m_dataContextChanged;
    }

    // Raised after an arrange that changed the element's width or height.
    Delegate<void(FrameworkElement*, const Size&)>& SizeChanged() { return m_sizeChanged; }

    // Raised once, after the first layout of a view that shows the element.
    Delegate<void(BaseComponent*, const RoutedEventArgs&)>& Loaded() { return m_loadedEvent; }
    bool IsLoaded() const noexcept { return m_loaded; }
    // Raises `Loaded` on the element and every element below it that has not yet had it.
    void RaiseLoaded();
    // Raised when a loaded element leaves the view's tree; shown again, it loads again.
    Delegate<void(BaseComponent*, const RoutedEventArgs&)>& Unloaded() { return m_unloadedEvent; }
    // Raises `Unloaded` on every loaded element of the tree under `element` (itself included).
    static void RaiseUnloaded(UIElement& element);

    void Measure(const Size& available);
    void Arrange(const Rect& finalRect);
    const Size& GetDesiredSize() const noexcept { return m_desiredSize; }

protected:
    // The size the content wants within `available` (margin and explicit size already applied).
    virtual Size MeasureOverride(const Size& available);
    // Places the content inside `rect` (window pixels, margin removed); answers the size used.
    virtual Size ArrangeOverride(const Rect& rect);
    void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
    void OnInheritedValueChanged(const DependencyPropertyChangedEventArgs& args) override;

private:
    Size m_desiredSize;
    Ptr<ResourceDictionary> m_resources;
    bool m_loaded = false;
    Delegate<void(FrameworkElement*, const Size&)> m_sizeChanged;
    Delegate<void(BaseComponent*, const DependencyPropertyChangedEventArgs&)> m_dataContextChanged;
    Delegate<void(BaseComponent*, const RoutedEventArgs&)> m_loadedEvent;
    Delegate<void(BaseComponent*, const RoutedEventArgs&)> m_unloadedEvent;
};

} // namespace Noesis
