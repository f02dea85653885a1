#include "rl/gui/kit/ListBox.h"

#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/DataTemplate.h"
#include "rl/gui/kit/DrawingContext.h"
#include "rl/gui/kit/ObservableCollection.h"
#include "rl/gui/kit/Panel.h"
#include "rl/gui/kit/ScrollViewer.h"

#include <algorithm>

namespace Noesis {

const TypeClass* ListBoxItem::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<ListBoxItem>("ListBoxItem", ContentControl::StaticGetClassType()).Build();
    return type;
}

const TypeClass* ListBox::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<ListBox>("ListBox", Control::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* ListBoxItem::IsSelectedProperty =
    DependencyProperty::Register("IsSelected", ListBoxItem::StaticGetClassType(), false, PropertyFlags::AffectsRender);
const DependencyProperty* ListBox::ItemsSourceProperty =
    DependencyProperty::Register("ItemsSource", ListBox::StaticGetClassType(), ValueKind::Object, Ptr<BaseComponent>());
const DependencyProperty* ListBox::ItemTemplateProperty = DependencyProperty::Register(
    "ItemTemplate", ListBox::StaticGetClassType(), ValueKind::Object, Ptr<BaseComponent>());
const DependencyProperty* ListBox::SelectedIndexProperty = DependencyProperty::Register(
    "SelectedIndex", ListBox::StaticGetClassType(), -1, PropertyFlags::BindsTwoWayByDefault);
const DependencyProperty* ListBox::SelectionBrushProperty = DependencyProperty::Register(
    "SelectionBrush", ListBox::StaticGetClassType(), ValueKind::Brush,
    Ptr<BaseComponent>(new SolidColorBrush(Color{1.0f, 0.549f, 0.102f, 1.0f})), PropertyFlags::AffectsRender);

namespace {
ListBox* owningListBox(const UIElement* element)
{
    for (UIElement* e = element->GetVisualParent(); e != nullptr; e = e->GetVisualParent()) {
        if (auto* list = dynamic_cast<ListBox*>(e)) {
            return list;
        }
    }
    return nullptr;
}
} // namespace

bool ListBoxItem::HitTestCore(const Point&) const
{
    return true;
}

void ListBoxItem::OnRender(DrawingContext& context) const
{
    ContentControl::OnRender(context);
    if (GetIsSelected()) {
        if (const ListBox* list = owningListBox(this)) {
            if (const auto* brush = list->GetValue<SolidColorBrush*>(ListBox::SelectionBrushProperty)) {
                context.DrawRectangle(m_layoutRect, brush->GetColor());
            }
        }
    }
}

void ListBoxItem::OnMouseLeftButtonDown(MouseButtonEventArgs& args)
{
    if (ListBox* list = owningListBox(this)) {
        const int index = list->IndexOf(this);
        if (index >= 0) {
            list->OnItemPressed(index);
            args.handled = true;
        }
    }
}

ListBox::ListBox()
    : m_scrollViewer(MakePtr<ScrollViewer>())
    , m_panel(MakePtr<StackPanel>())
{
    m_scrollViewer->SetContent(m_panel.GetPtr());
    AddVisualChild(m_scrollViewer);
}

ListBox::~ListBox()
{
    watch(nullptr);
}

BaseComponent* ListBox::GetSelectedItem() const
{
    const int index = GetSelectedIndex();
    return index >= 0 && size_t(index) < m_items.size() ? m_source->GetComponent(size_t(index)) : nullptr;
}

ListBoxItem* ListBox::GetItemContainer(size_t index) const noexcept
{
    return index < m_items.size() ? m_items[index].GetPtr() : nullptr;
}

int ListBox::IndexOf(const BaseComponent* item) const noexcept
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].GetPtr() == item || m_source->GetComponent(i) == item) {
            return int(i);
        }
    }
    return -1;
}

void ListBox::ScrollIntoView(BaseComponent* item)
{
    const int index = IndexOf(item);
    if (index < 0) {
        return;
    }
    // Item tops within the content, from the measured heights: valid before the first arrange.
    float top = 0.0f;
    for (int i = 0; i < index; ++i) {
        top += m_items[size_t(i)]->GetDesiredSize().height;
    }
    const float bottom = top + m_items[size_t(index)]->GetDesiredSize().height;
    const float offset = m_scrollViewer->GetVerticalOffset();
    const float viewport = m_scrollViewer->GetViewportHeight();
    if (top < offset) {
        m_scrollViewer->ScrollToVerticalOffset(top);
    } else if (bottom > offset + viewport) {
        m_scrollViewer->ScrollToVerticalOffset(bottom - viewport);
    }
}

void ListBox::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args)
{
    if (args.prop == ItemsSourceProperty) {
        watch(args.newValue.GetPtr());
        rebuild();
    } else if (args.prop == ItemTemplateProperty) {
        rebuild();
    } else if (args.prop == SelectedIndexProperty) {
        applySelection();
    }
    Control::OnPropertyChanged(args);
}

void ListBox::watch(BaseComponent* source)
{
    if (m_source) {
        m_source->CollectionChanged().Remove(m_sourceToken);
    }
    m_source = Ptr<BaseObservableCollection>(dynamic_cast<BaseObservableCollection*>(source));
    if (m_source) {
        m_sourceToken = m_source->CollectionChanged() += [this](BaseComponent*) { rebuild(); };
    }
}

void ListBox::rebuild()
{
    m_panel->ClearChildren();
    m_items.clear();
    const auto* itemTemplate = GetValue<DataTemplate*>(ItemTemplateProperty);
    const size_t count = m_source ? m_source->Count() : 0;
    for (size_t i = 0; i < count; ++i) {
        Ptr<ListBoxItem> item = MakePtr<ListBoxItem>();
        BaseComponent* entry = m_source->GetComponent(i);
        if (dynamic_cast<UIElement*>(entry) != nullptr) {
            // A written element keeps the list's data context.
            item->SetContent(entry);
        } else {
            item->SetDataContext(entry);
            if (itemTemplate != nullptr) {
                if (Ptr<FrameworkElement> content = itemTemplate->LoadContent()) {
                    item->SetContent(content.GetPtr());
                }
            } else if (Boxing::CanUnbox<String>(entry)) {
                // Without a template a text entry shows as its text.
                item->SetContent(entry);
            }
        }
        m_panel->AddChild(item);
        m_items.push_back(std::move(item));
    }
    const int index = GetSelectedIndex();
    if (index >= int(m_items.size())) {
        SetSelectedIndex(-1);
    } else {
        applySelection();
    }
    OnItemsChanged();
    InvalidateMeasure();
}

void ListBox::applySelection()
{
    const int index = GetSelectedIndex();
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_items[i]->SetValue(ListBoxItem::IsSelectedProperty, int(i) == index);
    }
    const Ptr<BaseComponent> now(GetSelectedItem());
    if (now == m_selected) {
        return;
    }
    SelectionChangedEventArgs args;
    args.source = this;
    if (m_selected) {
        args.removedItems.push_back(m_selected);
    }
    if (now) {
        args.addedItems.push_back(now);
    }
    m_selected = now;
    OnSelectionChanged(args);
}

void ListBox::OnSelectionChanged(const SelectionChangedEventArgs& args)
{
    m_selectionChanged(this, args);
}

void ListBox::AddItem(const Ptr<BaseComponent>& entry)
{
    if (!m_written) {
        m_written = MakePtr<ObservableCollection<BaseComponent>>();
        SetValue(ItemsSourceProperty, m_written.GetPtr());
    }
    m_written->Add(entry);
}

void ListBox::OnItemPressed(int index)
{
    SetSelectedIndex(index);
}

} // namespace Noesis
