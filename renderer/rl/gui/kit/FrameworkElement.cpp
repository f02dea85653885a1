#include "rl/gui/kit/FrameworkElement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Noesis {

const TypeClass* FrameworkElement::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<FrameworkElement>("FrameworkElement", UIElement::StaticGetClassType()).Build();
    return type;
}

namespace {
constexpr float Infinity = std::numeric_limits<float>::infinity();
const TypeClass* fe()
{
    return FrameworkElement::StaticGetClassType();
}
} // namespace

const DependencyProperty* FrameworkElement::WidthProperty =
    DependencyProperty::Register("Width", fe(), Auto, PropertyFlags::AffectsMeasure);
const DependencyProperty* FrameworkElement::HeightProperty =
    DependencyProperty::Register("Height", fe(), Auto, PropertyFlags::AffectsMeasure);
const DependencyProperty* FrameworkElement::MinWidthProperty =
    DependencyProperty::Register("MinWidth", fe(), 0.0f, PropertyFlags::AffectsMeasure);
const DependencyProperty* FrameworkElement::MinHeightProperty =
    DependencyProperty::Register("MinHeight", fe(), 0.0f, PropertyFlags::AffectsMeasure);
const DependencyProperty* FrameworkElement::MaxWidthProperty =
    DependencyProperty::Register("MaxWidth", fe(), Infinity, PropertyFlags::AffectsMeasure);
const DependencyProperty* FrameworkElement::MaxHeightProperty =
    DependencyProperty::Register("MaxHeight", fe(), Infinity, PropertyFlags::AffectsMeasure);
const DependencyProperty* FrameworkElement::MarginProperty = DependencyProperty::Register(
    "Margin", fe(), ValueKind::Thickness, Boxing::Box(Thickness{}), PropertyFlags::AffectsMeasure);
const DependencyProperty* FrameworkElement::HorizontalAlignmentProperty =
    DependencyProperty::Register("HorizontalAlignment", fe(), HorizontalAlignment::Stretch,
                                 PropertyFlags::AffectsMeasure, {}, {"Left", "Center", "Right", "Stretch"});
const DependencyProperty* FrameworkElement::VerticalAlignmentProperty =
    DependencyProperty::Register("VerticalAlignment", fe(), VerticalAlignment::Stretch, PropertyFlags::AffectsMeasure,
                                 {}, {"Top", "Center", "Bottom", "Stretch"});
const DependencyProperty* FrameworkElement::DataContextProperty =
    DependencyProperty::Register("DataContext", fe(), ValueKind::Object, Ptr<BaseComponent>(), PropertyFlags::Inherits);
const DependencyProperty* FrameworkElement::NameProperty = DependencyProperty::Register("Name", fe(), String());
const DependencyProperty* FrameworkElement::TagProperty =
    DependencyProperty::Register("Tag", fe(), ValueKind::Object, Ptr<BaseComponent>());
const DependencyProperty* FrameworkElement::ToolTipProperty = DependencyProperty::Register("ToolTip", fe(), String());

FrameworkElement* FrameworkElement::FindName(const char* name) const
{
    const UIElement* root = this;
    while (root->GetVisualParent() != nullptr) {
        root = root->GetVisualParent();
    }
    std::vector<const UIElement*> pending{root};
    while (!pending.empty()) {
        const UIElement* element = pending.back();
        pending.pop_back();
        if (const auto* framework = dynamic_cast<const FrameworkElement*>(element)) {
            if (framework->GetName() == name) {
                return const_cast<FrameworkElement*>(framework);
            }
        }
        for (size_t i = 0; i < element->GetVisualChildrenCount(); ++i) {
            pending.push_back(element->GetVisualChild(i));
        }
    }
    return nullptr;
}

ResourceDictionary* FrameworkElement::GetResources()
{
    if (!m_resources) {
        m_resources = MakePtr<ResourceDictionary>();
    }
    return m_resources;
}

BaseComponent* FrameworkElement::FindResource(const std::string& key) const
{
    for (const UIElement* element = this; element != nullptr; element = element->GetVisualParent()) {
        if (const auto* framework = dynamic_cast<const FrameworkElement*>(element)) {
            if (framework->m_resources) {
                if (BaseComponent* found = framework->m_resources->Find(key)) {
                    return found;
                }
            }
        }
    }
    return nullptr;
}

bool FrameworkElement::ConnectEvent(BaseComponent*, const char*, const char*)
{
    return false;
}

void FrameworkElement::RaiseLoaded()
{
    // Parents first; an element's handler may add elements below it, which load in turn.
    std::vector<Ptr<UIElement>> pending{Ptr<UIElement>(this)};
    while (!pending.empty()) {
        const Ptr<UIElement> current = pending.back();
        pending.pop_back();
        if (auto* framework = dynamic_cast<FrameworkElement*>(current.GetPtr());
            framework != nullptr && !framework->m_loaded) {
            framework->m_loaded = true;
            RoutedEventArgs args;
            args.source = framework;
            framework->m_loadedEvent(framework, args);
        }
        for (size_t i = current->GetVisualChildrenCount(); i-- > 0;) {
            pending.emplace_back(current->GetVisualChild(i));
        }
    }
}

void FrameworkElement::RaiseUnloaded(UIElement& element)
{
    std::vector<Ptr<UIElement>> pending{Ptr<UIElement>(&element)};
    while (!pending.empty()) {
        const Ptr<UIElement> current = pending.back();
        pending.pop_back();
        if (auto* framework = dynamic_cast<FrameworkElement*>(current.GetPtr());
            framework != nullptr && framework->m_loaded) {
            framework->m_loaded = false;
            RoutedEventArgs args;
            args.source = framework;
            framework->m_unloadedEvent(framework, args);
        }
        for (size_t i = current->GetVisualChildrenCount(); i-- > 0;) {
            pending.emplace_back(current->GetVisualChild(i));
        }
    }
}

void FrameworkElement::Measure(const Size& available)
{
    if (GetVisibility() == Visibility::Collapsed) {
        m_desiredSize = Size{};
        return;
    }
    const Thickness margin = GetValue<Thickness>(MarginProperty);
    const float marginX = margin.left + margin.right;
    const float marginY = margin.top + margin.bottom;
    const float width = GetWidth();
    const float height = GetHeight();
    const float minW = GetValue<float>(MinWidthProperty);
    const float minH = GetValue<float>(MinHeightProperty);
    const float maxW = GetValue<float>(MaxWidthProperty);
    const float maxH = GetValue<float>(MaxHeightProperty);
    Size inner{std::max(0.0f, available.width - marginX), std::max(0.0f, available.height - marginY)};
    if (!std::isnan(width)) {
        inner.width = width;
    }
    if (!std::isnan(height)) {
        inner.height = height;
    }
    inner.width = std::clamp(inner.width, minW, std::max(minW, maxW));
    inner.height = std::clamp(inner.height, minH, std::max(minH, maxH));
    Size wanted = MeasureOverride(inner);
    if (!std::isnan(width)) {
        wanted.width = width;
    }
    if (!std::isnan(height)) {
        wanted.height = height;
    }
    wanted.width = std::clamp(wanted.width, minW, std::max(minW, maxW));
    wanted.height = std::clamp(wanted.height, minH, std::max(minH, maxH));
    m_desiredSize = Size{wanted.width + marginX, wanted.height + marginY};
}

void FrameworkElement::Arrange(const Rect& finalRect)
{
    if (GetVisibility() == Visibility::Collapsed) {
        m_layoutRect = Rect{finalRect.x, finalRect.y, 0.0f, 0.0f};
        return;
    }
    const Thickness margin = GetValue<Thickness>(MarginProperty);
    const Rect space{finalRect.x + margin.left, finalRect.y + margin.top,
                     std::max(0.0f, finalRect.width - margin.left - margin.right),
                     std::max(0.0f, finalRect.height - margin.top - margin.bottom)};
    const auto horizontal = GetValue<HorizontalAlignment>(HorizontalAlignmentProperty);
    const auto vertical = GetValue<VerticalAlignment>(VerticalAlignmentProperty);
    const float width = GetWidth();
    const float height = GetHeight();
    const float desiredW = std::max(0.0f, m_desiredSize.width - margin.left - margin.right);
    const float desiredH = std::max(0.0f, m_desiredSize.height - margin.top - margin.bottom);
    float w = (horizontal == HorizontalAlignment::Stretch && std::isnan(width)) ? space.width
                                                                                : std::min(desiredW, space.width);
    float h = (vertical == VerticalAlignment::Stretch && std::isnan(height)) ? space.height
                                                                             : std::min(desiredH, space.height);
    if (!std::isnan(width)) {
        w = width;
    }
    if (!std::isnan(height)) {
        h = height;
    }
    float x = space.x;
    if (horizontal == HorizontalAlignment::Center) {
        x += (space.width - w) * 0.5f;
    } else if (horizontal == HorizontalAlignment::Right) {
        x += space.width - w;
    }
    float y = space.y;
    if (vertical == VerticalAlignment::Center) {
        y += (space.height - h) * 0.5f;
    } else if (vertical == VerticalAlignment::Bottom) {
        y += space.height - h;
    }
    const bool resized = w != m_layoutRect.width || h != m_layoutRect.height;
    m_layoutRect = Rect{x, y, w, h};
    ArrangeOverride(m_layoutRect);
    if (resized) {
        m_sizeChanged(this, Size{w, h});
    }
}

Size FrameworkElement::MeasureOverride(const Size& available)
{
    Size wanted;
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            child->Measure(available);
            wanted.width = std::max(wanted.width, child->GetDesiredSize().width);
            wanted.height = std::max(wanted.height, child->GetDesiredSize().height);
        }
    }
    return wanted;
}

Size FrameworkElement::ArrangeOverride(const Rect& rect)
{
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            child->Arrange(rect);
        }
    }
    return Size{rect.width, rect.height};
}

void FrameworkElement::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args)
{
    if (args.prop == DataContextProperty) {
        RefreshBindings();
    }
    UIElement::OnPropertyChanged(args);
    if (args.prop == DataContextProperty) {
        m_dataContextChanged(this, args);
    }
}

void FrameworkElement::OnInheritedValueChanged(const DependencyPropertyChangedEventArgs& args)
{
    if (args.prop == DataContextProperty && GetBindingExpression(DataContextProperty) != nullptr) {
        GetBindingExpression(DataContextProperty)->Refresh();
        return;
    }
    UIElement::OnInheritedValueChanged(args);
}

} // namespace Noesis
