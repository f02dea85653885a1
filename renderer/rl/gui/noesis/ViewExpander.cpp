#include "rl/gui/noesis/ViewExpander.h"

#include "rl/gui/kit/ButtonBase.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/ListBox.h"
#include "rl/gui/kit/LogicalTreeHelper.h"
#include "rl/gui/noesis/JumpToViewCommand.h"
#include "rl/gui/noesis/ListBoxScrollOffsetMediator.h"
#include "rl/gui/noesis/ViewExpanderViewModel.h"

#include "foundation/log/Logging.h"

#include <cstring>

namespace vistrel::renderer::rl::gui::noesis {

using Noesis::DependencyProperty;

const Noesis::TypeClass* ViewExpander::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<ViewExpander>("Vistrel.Ui.ViewExpander", Noesis::UserControl::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* ViewExpander::JumpToViewCommandProperty =
    DependencyProperty::Register("JumpToViewCommand", ViewExpander::StaticGetClassType(), Noesis::ValueKind::Object,
                                 Noesis::Ptr<Noesis::BaseComponent>());

ViewExpander::ViewExpander()
{
    InitializeComponent(this);
}

void ViewExpander::InitializeComponent(Noesis::BaseComponent* component)
{
    // The loader holds the control while it fills it; the control is not yet owned by anyone.
    component->AddReference();
    Noesis::GUI::LoadComponent(component, "ViewExpanderControl.xaml");
    component->ReleaseKeepAlive();
}

bool ViewExpander::ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler)
{
    const auto is = [event, handler](const char* e, const char* h) {
        return std::strcmp(event, e) == 0 && std::strcmp(handler, h) == 0;
    };
    auto* element = dynamic_cast<Noesis::UIElement*>(source);
    auto* framework = dynamic_cast<Noesis::FrameworkElement*>(source);
    auto* button = dynamic_cast<Noesis::ButtonBase*>(source);
    auto* list = dynamic_cast<Noesis::ListBox*>(source);
    if (is("MouseLeave", "ViewExpander_OnMouseLeave") && element != nullptr) {
        element->MouseLeave() +=
            [this](Noesis::UIElement* sender, Noesis::MouseEventArgs&) { ViewExpander_OnMouseLeave(sender); };
        return true;
    }
    if (is("Loaded", "ViewExpander_OnLoaded") && framework != nullptr) {
        framework->Loaded() +=
            [this](Noesis::BaseComponent*, const Noesis::RoutedEventArgs&) { ViewExpander_OnLoaded(); };
        return true;
    }
    if (is("PreviewMouseWheel", "ViewExpander_OnPreviewMouseWheel") && element != nullptr) {
        element->PreviewMouseWheel() +=
            [this](Noesis::UIElement*, Noesis::MouseWheelEventArgs& args) { ViewExpander_OnPreviewMouseWheel(args); };
        return true;
    }
    if (is("Click", "PageUpButton_OnClick") && button != nullptr) {
        button->Click() += [this](Noesis::BaseComponent*, const Noesis::RoutedEventArgs&) { PageUpButton_OnClick(); };
        return true;
    }
    if (is("Click", "PageDownButton_OnClick") && button != nullptr) {
        button->Click() += [this](Noesis::BaseComponent*, const Noesis::RoutedEventArgs&) { PageDownButton_OnClick(); };
        return true;
    }
    if (is("SelectionChanged", "ViewsListBox_OnSelectionChanged") && list != nullptr) {
        list->SelectionChanged() += [this](Noesis::BaseComponent*, const Noesis::SelectionChangedEventArgs& args) {
            ViewsListBox_OnSelectionChanged(args);
        };
        return true;
    }
    if (is("PreviewMouseDown", "ViewsListBox_OnPreviewMouseDown") && element != nullptr) {
        element->PreviewMouseDown() += [this](Noesis::UIElement* sender, Noesis::MouseButtonEventArgs& args) {
            ViewsListBox_OnPreviewMouseDown(sender, args);
        };
        return true;
    }
    if (is("PreviewMouseDoubleClick", "ListViewBox_OnPreviewMouseDoubleClick") && list != nullptr) {
        list->PreviewMouseDoubleClick() += [this](Noesis::UIElement* sender, Noesis::MouseButtonEventArgs& args) {
            ListViewBox_OnPreviewMouseDoubleClick(sender, args);
        };
        return true;
    }
    return false;
}

void ViewExpander::ViewExpander_OnLoaded()
{
    m_scrollMediator =
        dynamic_cast<ListBoxScrollOffsetMediator*>(Noesis::LogicalTreeHelper::FindLogicalNode(this, "ScrollMediator"));
    if (m_scrollMediator == nullptr) {
        PLOG_WARNING << "ListBoxScrollOffsetMediator not found in ViewExpander control";
    }
}

void ViewExpander::ViewExpander_OnMouseLeave(Noesis::BaseComponent*)
{
    // The layer keeps no keyboard focus: there is nothing to clear.
}

void ViewExpander::ViewExpander_OnPreviewMouseWheel(Noesis::MouseWheelEventArgs& args) const
{
    if (!GetIsMouseOver()) {
        args.handled = true;
    }
}

void ViewExpander::PageUpButton_OnClick() const
{
    if (m_scrollMediator != nullptr) {
        m_scrollMediator->ScrollPageUp();
    }
}

void ViewExpander::PageDownButton_OnClick() const
{
    if (m_scrollMediator != nullptr) {
        m_scrollMediator->ScrollPageDown();
    }
}

void ViewExpander::ViewsListBox_OnSelectionChanged(const Noesis::SelectionChangedEventArgs& args)
{
    PLOG_DEBUG << "Selection changed";
    if (args.addedItems.empty()) {
        return;
    }
    auto* entry = dynamic_cast<ViewListEntry*>(args.addedItems.front().GetPtr());
    auto* list = dynamic_cast<Noesis::ListBox*>(Noesis::LogicalTreeHelper::FindLogicalNode(this, "ViewsListBox"));
    SelectView(list, entry, false);
}

void ViewExpander::ViewsListBox_OnPreviewMouseDown(Noesis::BaseComponent* sender,
                                                   const Noesis::MouseButtonEventArgs& args) const
{
    processMouseButtonEvent(sender, args, false);
}

void ViewExpander::ListViewBox_OnPreviewMouseDoubleClick(Noesis::BaseComponent* sender,
                                                         Noesis::MouseButtonEventArgs& args) const
{
    processMouseButtonEvent(sender, args, true);
    args.handled = true;
}

void ViewExpander::processMouseButtonEvent(Noesis::BaseComponent* sender, const Noesis::MouseButtonEventArgs& args,
                                           bool doubleClick) const
{
    auto* list = dynamic_cast<Noesis::ListBox*>(sender);
    Noesis::ListBoxItem* item = nullptr;
    for (Noesis::UIElement* element = args.source; element != nullptr && element != list;
         element = element->GetVisualParent()) {
        if ((item = dynamic_cast<Noesis::ListBoxItem*>(element)) != nullptr) {
            break;
        }
    }
    // A press on an unselected entry selects it, and the selection change makes the jump.
    if (item == nullptr || !item->GetIsSelected()) {
        return;
    }
    SelectView(list, dynamic_cast<ViewListEntry*>(item->GetDataContext()), doubleClick);
}

void ViewExpander::SelectView(Noesis::ListBox* listBox, ViewListEntry* entry, bool doubleClick) const
{
    // An item of the list that is not a view entry is left alone.
    if (entry == nullptr) {
        return;
    }
    auto* command = GetValue<JumpToViewCommand*>(JumpToViewCommandProperty);
    const Noesis::Ptr<Noesis::BaseComponent> parameter(new Noesis::Boxed<std::uint64_t>(entry->getFullId()));
    if (command != nullptr && command->CanExecute(parameter)) {
        command->setJumpType(doubleClick ? JumpToViewCommand::Jump : JumpToViewCommand::Fly);
        command->Execute(parameter);
    }
    if (listBox != nullptr) {
        listBox->ScrollIntoView(entry);
    }
}

} // namespace vistrel::renderer::rl::gui::noesis
