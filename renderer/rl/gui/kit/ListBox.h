#pragma once

// A list of data items, one `ListBoxItem` per entry of its items source (an observable
// collection), each showing the item template's content with the entry as its data context,
// stacked inside a scroll viewer. One entry at a time is selected: by a press on its item or by
// `SelectedIndex` (bound two-way by default; −1 selects nothing). Every change of the selection
// raises `SelectionChanged` with the entries that left and joined it; a rebuild of the list
// keeps the index while it still names an entry and drops it to −1 otherwise. Without an item
// template a text entry shows as its text.

#include "rl/gui/kit/Control.h"
#include "rl/gui/kit/ObservableCollection.h"

#include <vector>

namespace Noesis {

class DataTemplate;
class ScrollViewer;
class StackPanel;

struct SelectionChangedEventArgs : RoutedEventArgs {
    std::vector<Ptr<BaseComponent>> addedItems;
    std::vector<Ptr<BaseComponent>> removedItems;
};

class ListBoxItem : public ContentControl {
    NS_DECLARE_REFLECTION(ListBoxItem)
public:
    static const DependencyProperty* IsSelectedProperty;

    bool GetIsSelected() const { return GetValue<bool>(IsSelectedProperty); }
    bool HitTestCore(const Point& point) const override;
    void OnRender(DrawingContext& context) const override;

protected:
    void OnMouseLeftButtonDown(MouseButtonEventArgs& args) override;
};

class ListBox : public Control {
    NS_DECLARE_REFLECTION(ListBox)
public:
    static const DependencyProperty* ItemsSourceProperty;
    static const DependencyProperty* ItemTemplateProperty;
    static const DependencyProperty* SelectedIndexProperty;
    // The background of the selected item.
    static const DependencyProperty* SelectionBrushProperty;

    ListBox();
    ~ListBox() override;

    int GetSelectedIndex() const { return GetValue<int>(SelectedIndexProperty); }
    void SetSelectedIndex(int index) { SetValue(SelectedIndexProperty, index); }
    // The selected entry, else null.
    BaseComponent* GetSelectedItem() const;
    size_t GetItemsCount() const noexcept { return m_items.size(); }
    ListBoxItem* GetItemContainer(size_t index) const noexcept;
    // The index of the item (the container or its entry), else −1.
    int IndexOf(const BaseComponent* item) const noexcept;
    // Scrolls the least distance that shows the entry's item whole.
    void ScrollIntoView(BaseComponent* item);
    ScrollViewer* GetScrollViewer() const noexcept { return m_scrollViewer; }

    Delegate<void(BaseComponent*, const SelectionChangedEventArgs&)>& SelectionChanged() { return m_selectionChanged; }

    // A press on the item of that index: selects it.
    virtual void OnItemPressed(int index);
    // An entry written in the document: the list shows its written entries while no items
    // source replaces them. An element entry shows as it is, under the list's data context.
    void AddItem(const Ptr<BaseComponent>& entry);

protected:
    void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
    // After each change of the selection: raises `SelectionChanged`.
    virtual void OnSelectionChanged(const SelectionChangedEventArgs& args);
    // After the items were made anew from the source.
    virtual void OnItemsChanged() {}

private:
    void watch(BaseComponent* source);
    void rebuild();
    void applySelection();

    Ptr<ScrollViewer> m_scrollViewer;
    Ptr<StackPanel> m_panel;
    std::vector<Ptr<ListBoxItem>> m_items;
    Ptr<BaseObservableCollection> m_source;
    Ptr<ObservableCollection<BaseComponent>> m_written;
    uint64_t m_sourceToken = 0;
    // The entry selected after the last change, for the next change's removed items.
    Ptr<BaseComponent> m_selected;
    Delegate<void(BaseComponent*, const SelectionChangedEventArgs&)> m_selectionChanged;
};

} // namespace Noesis
