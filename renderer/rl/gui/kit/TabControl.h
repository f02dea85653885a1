#pragma once

// Tabs: a `TabControl` holds `TabItem`s; their headers stand in a row at its top and below them
// the content of the selected one shows (`SelectedIndex`, bound two-way by default; 0 at
// first). A press on a header selects its tab. The contents of the other tabs stay in the tree,
// collapsed, so their bindings and names hold while they are hidden.

#include "rl/gui/kit/HeaderedContentControl.h"

#include <vector>

namespace Noesis {

class Grid;
class StackPanel;
class TabControl;

class TabItem : public HeaderedContentControl {
    NS_DECLARE_REFLECTION(TabItem)
public:
    static const DependencyProperty* IsSelectedProperty;

    bool GetIsSelected() const { return GetValue<bool>(IsSelectedProperty); }
    bool HitTestCore(const Point& point) const override;
    void OnRender(DrawingContext& context) const override;

protected:
    void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
    void OnMouseLeftButtonDown(MouseButtonEventArgs& args) override;

private:
    friend class TabControl;
    TabControl* m_owner = nullptr;
};

class TabControl : public Control {
    NS_DECLARE_REFLECTION(TabControl)
public:
    static const DependencyProperty* SelectedIndexProperty;
    // The mark under the selected tab's header.
    static const DependencyProperty* SelectionBrushProperty;

    TabControl();
    ~TabControl() override;

    int GetSelectedIndex() const { return GetValue<int>(SelectedIndexProperty); }
    void SetSelectedIndex(int index) { SetValue(SelectedIndexProperty, index); }
    void AddItem(TabItem* item);
    size_t GetItemsCount() const noexcept { return m_items.size(); }
    TabItem* GetItem(size_t index) const noexcept { return index < m_items.size() ? m_items[index].GetPtr() : nullptr; }

protected:
    void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

private:
    friend class TabItem;
    void showContentOf(const TabItem& item);
    void applySelection();

    Ptr<StackPanel> m_root;
    Ptr<StackPanel> m_headers;
    Ptr<Grid> m_pages;
    std::vector<Ptr<TabItem>> m_items;
    std::vector<Ptr<ContentControl>> m_pageOf;
};

} // namespace Noesis
