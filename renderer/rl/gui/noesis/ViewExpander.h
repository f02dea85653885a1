#pragma once

// The favourite-view list inside the render window ("Vistrel.Ui.ViewExpander"): shows the view
// list's entries from "ViewExpanderControl.xaml" and turns a newly selected entry, or a press
// on the entry already selected, into a flight to that view through "JumpToViewCommand"; a
// double click on it jumps there at once. The page buttons and the wheel scroll the list
// through its scroll mediator. Its data context must be the view list's view model. Render
// thread only.

#include "rl/gui/kit/Control.h"

namespace Noesis {
class ListBox;
struct SelectionChangedEventArgs;
} // namespace Noesis

namespace vistrel::renderer::rl::gui::noesis {

class ListBoxScrollOffsetMediator;
class ViewListEntry;

class ViewExpander final : public Noesis::UserControl {
    NS_DECLARE_REFLECTION(ViewExpander)
public:
    static const Noesis::DependencyProperty* JumpToViewCommandProperty;

    ViewExpander();
    static void InitializeComponent(Noesis::BaseComponent* component);

    bool ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler) override;

    // Jumps to the entry (flies there, or for a double click jumps at once) when the command
    // takes it, then scrolls the entry into view of the list (which may be null).
    void SelectView(Noesis::ListBox* listBox, ViewListEntry* entry, bool doubleClick) const;
    void processMouseButtonEvent(Noesis::BaseComponent* sender, const Noesis::MouseButtonEventArgs& args,
                                 bool doubleClick) const;
    ListBoxScrollOffsetMediator* getScrollMediator() const noexcept { return m_scrollMediator; }

    void ViewExpander_OnLoaded();
    void ViewExpander_OnMouseLeave(Noesis::BaseComponent* sender);
    void ViewExpander_OnPreviewMouseWheel(Noesis::MouseWheelEventArgs& args) const;
    void PageUpButton_OnClick() const;
    void PageDownButton_OnClick() const;
    void ViewsListBox_OnSelectionChanged(const Noesis::SelectionChangedEventArgs& args);
    void ViewsListBox_OnPreviewMouseDown(Noesis::BaseComponent* sender, const Noesis::MouseButtonEventArgs& args) const;
    void ListViewBox_OnPreviewMouseDoubleClick(Noesis::BaseComponent* sender, Noesis::MouseButtonEventArgs& args) const;

private:
    ListBoxScrollOffsetMediator* m_scrollMediator = nullptr;
};

} // namespace vistrel::renderer::rl::gui::noesis
