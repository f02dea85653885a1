#pragma once

// Controls: `Control` draws a background and a frame inside which its content sits;
// `ContentControl` shows one piece of content (an element, or a text shown through a text
// block), `UserControl` is the base of the program's own composite controls.

#include "rl/gui/kit/FrameworkElement.h"
#include "rl/gui/kit/TextElement.h"

namespace Noesis {

class Control : public FrameworkElement {
    NS_DECLARE_REFLECTION(Control)
public:
    // A `ControlTemplate` whose content becomes the control's tree.
    static const DependencyProperty* TemplateProperty;
    static const DependencyProperty* BackgroundProperty;
    static const DependencyProperty* BorderBrushProperty;
    static const DependencyProperty* BorderThicknessProperty;
    static const DependencyProperty* PaddingProperty;

    bool HitTestCore(const Point& point) const override;
    void OnRender(DrawingContext& context) const override;

    // The second press of a double click: the tunnelling event first, then the bubbling one.
    Delegate<void(UIElement*, MouseButtonEventArgs&)>& PreviewMouseDoubleClick() { return m_previewDoubleClick; }
    Delegate<void(UIElement*, MouseButtonEventArgs&)>& MouseDoubleClick() { return m_doubleClick; }

    // The root of the tree made from the template, else null.
    FrameworkElement* GetTemplateRoot() const noexcept { return m_templateRoot; }

protected:
    Size MeasureOverride(const Size& available) override;
    Size ArrangeOverride(const Rect& rect) override;
    void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
    // The template's tree was replaced (either root may be null).
    virtual void OnTemplateChanged(BaseComponent* oldTemplate, FrameworkElement* oldRoot, BaseComponent* newTemplate,
                                   FrameworkElement* newRoot);
    // The room the control keeps around its content (frame and padding), and extra room on the
    // left for a glyph of its own (check boxes).
    virtual Thickness contentInset() const;
    // Makes the content the control's one visual child: an element as it is, anything else as
    // its text in a text block of that alignment, nothing for null.
    void presentAsChild(BaseComponent* content, TextAlignment alignment);

private:
    Ptr<FrameworkElement> m_templateRoot;
    Delegate<void(UIElement*, MouseButtonEventArgs&)> m_previewDoubleClick;
    Delegate<void(UIElement*, MouseButtonEventArgs&)> m_doubleClick;
};

class ContentControl : public Control {
    NS_DECLARE_REFLECTION(ContentControl)
public:
    static const DependencyProperty* ContentProperty;

    BaseComponent* GetContent() const { return GetValueObject(ContentProperty).GetPtr(); }
    void SetContent(BaseComponent* content) { SetValue(ContentProperty, content); }

protected:
    void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
    virtual TextAlignment textAlignment() const { return TextAlignment::Left; }
};

class UserControl : public ContentControl {
    NS_DECLARE_REFLECTION(UserControl)
};

} // namespace Noesis
