#include "rl/gui/kit/TabControl.h"

#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/DrawingContext.h"
#include "rl/gui/kit/Grid.h"
#include "rl/gui/kit/Panel.h"

namespace Noesis {

const TypeClass* TabItem::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<TabItem>("TabItem", HeaderedContentControl::StaticGetClassType()).Build();
    return type;
}

const TypeClass* TabControl::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<TabControl>("TabControl", Control::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* TabItem::IsSelectedProperty =
    DependencyProperty::Register("IsSelected", TabItem::StaticGetClassType(), false, PropertyFlags::AffectsRender);
const DependencyProperty* TabControl::SelectedIndexProperty = DependencyProperty::Register(
    "SelectedIndex", TabControl::StaticGetClassType(), 0, PropertyFlags::BindsTwoWayByDefault);
const DependencyProperty* TabControl::SelectionBrushProperty = DependencyProperty::Register(
    "SelectionBrush", TabControl::StaticGetClassType(), ValueKind::Brush,
    Ptr<BaseComponent>(new SolidColorBrush(Color{1.0f, 0.549f, 0.102f, 1.0f})), PropertyFlags::AffectsRender);

namespace {
// The height of the mark under the selected header.
constexpr float MarkHeight = 2.0f;
} // namespace

bool TabItem::HitTestCore(const Point&) const
{
    return true;
}

void TabItem::OnRender(DrawingContext& context) const
{
    HeaderedContentControl::OnRender(context);
    if (!GetIsSelected() || m_owner == nullptr) {
        return;
    }
    if (const auto* brush = m_owner->GetValue<SolidColorBrush*>(TabControl::SelectionBrushProperty)) {
        const Rect mark{m_layoutRect.x, m_layoutRect.y + m_layoutRect.height - MarkHeight, m_layoutRect.width,
                        MarkHeight};
        context.DrawRectangle(mark, brush->GetColor());
    }
}

void TabItem::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args)
{
    HeaderedContentControl::OnPropertyChanged(args);
    if (args.prop == HeaderProperty && GetTemplateRoot() == nullptr) {
        presentAsChild(args.newValue.GetPtr(), TextAlignment::Center);
    } else if (args.prop == ContentProperty && m_owner != nullptr) {
        m_owner->showContentOf(*this);
    }
}

void TabItem::OnMouseLeftButtonDown(MouseButtonEventArgs& args)
{
    if (m_owner == nullptr) {
        return;
    }
    for (size_t i = 0; i < m_owner->m_items.size(); ++i) {
        if (m_owner->m_items[i].GetPtr() == this) {
            m_owner->SetSelectedIndex(int(i));
            args.handled = true;
        }
    }
}

TabControl::TabControl()
    : m_root(MakePtr<StackPanel>())
    , m_headers(MakePtr<StackPanel>())
    , m_pages(MakePtr<Grid>())
{
    m_headers->SetValue(StackPanel::OrientationProperty, Orientation::Horizontal);
    m_root->AddChild(m_headers);
    m_root->AddChild(m_pages);
    AddVisualChild(m_root);
}

TabControl::~TabControl()
{
    for (const Ptr<TabItem>& item : m_items) {
        item->m_owner = nullptr;
    }
}

void TabControl::AddItem(TabItem* item)
{
    if (item == nullptr || item->m_owner != nullptr) {
        return;
    }
    item->m_owner = this;
    m_items.emplace_back(item);
    m_headers->AddChild(item);
    m_pageOf.push_back(MakePtr<ContentControl>());
    m_pages->AddChild(m_pageOf.back());
    showContentOf(*item);
    applySelection();
}

void TabControl::showContentOf(const TabItem& item)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].GetPtr() == &item) {
            m_pageOf[i]->SetContent(item.GetValueObject(HeaderedContentControl::ContentProperty).GetPtr());
        }
    }
}

void TabControl::applySelection()
{
    const int selected = GetSelectedIndex();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const bool shown = int(i) == selected;
        m_items[i]->SetValue(TabItem::IsSelectedProperty, shown);
        m_pageOf[i]->SetVisibility(shown ? Visibility::Visible : Visibility::Collapsed);
    }
}

void TabControl::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args)
{
    Control::OnPropertyChanged(args);
    if (args.prop == SelectedIndexProperty) {
        applySelection();
    }
}

} // namespace Noesis
