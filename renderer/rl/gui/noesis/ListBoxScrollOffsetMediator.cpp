#include "rl/gui/noesis/ListBoxScrollOffsetMediator.h"

#include "rl/gui/kit/ListBox.h"
#include "rl/gui/kit/LogicalTreeHelper.h"
#include "rl/gui/kit/ScrollViewer.h"
#include "rl/gui/kit/Storyboard.h"

#include "foundation/log/Logging.h"

namespace vistrel::renderer::rl::gui::noesis {

using Noesis::DependencyProperty;

const Noesis::TypeClass* ListBoxScrollOffsetMediator::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<ListBoxScrollOffsetMediator>("Vistrel.Ui.ListBoxScrollOffsetMediator",
                                                         Noesis::ContentControl::StaticGetClassType())
            .Build();
    return type;
}

const DependencyProperty* ListBoxScrollOffsetMediator::VerticalOffsetProperty = DependencyProperty::Register(
    "VerticalOffset", ListBoxScrollOffsetMediator::StaticGetClassType(), 0.0f, Noesis::PropertyFlags::None,
    [](Noesis::DependencyObject& object, const Noesis::DependencyPropertyChangedEventArgs& args) {
        auto& mediator = static_cast<ListBoxScrollOffsetMediator&>(object);
        if (Noesis::ScrollViewer* viewer = mediator.GetFirstScrollViewer()) {
            viewer->ScrollToVerticalOffset(Noesis::Boxing::Unbox<float>(args.newValue));
        }
    });
const DependencyProperty* ListBoxScrollOffsetMediator::OnePageScrollingProperty =
    DependencyProperty::Register("OnePageScrolling", ListBoxScrollOffsetMediator::StaticGetClassType(),
                                 Noesis::ValueKind::Object, Noesis::Ptr<Noesis::BaseComponent>());
const DependencyProperty* ListBoxScrollOffsetMediator::OneItemScrollingProperty =
    DependencyProperty::Register("OneItemScrolling", ListBoxScrollOffsetMediator::StaticGetClassType(),
                                 Noesis::ValueKind::Object, Noesis::Ptr<Noesis::BaseComponent>());

ListBoxScrollOffsetMediator::ListBoxScrollOffsetMediator()
{
    Loaded() +=
        [this](Noesis::BaseComponent*, const Noesis::RoutedEventArgs&) { ListBoxScrollOffsetMediator_OnLoaded(); };
}

void ListBoxScrollOffsetMediator::ListBoxScrollOffsetMediator_OnLoaded()
{
    m_scrollViewer = Noesis::FindFirstChild<Noesis::ScrollViewer>(this);
    for (Noesis::BaseComponent* scrolling : {GetOneItemScrolling(), GetOnePageScrolling()}) {
        if (auto* storyboard = dynamic_cast<Noesis::Storyboard*>(scrolling)) {
            storyboard->Completed() +=
                [this](Noesis::BaseComponent*, const Noesis::RoutedEventArgs&) { StoryboardCompleted(); };
        }
    }
    if (m_scrollViewer == nullptr) {
        PLOG_WARNING << "ScrollViewer not found in ViewExpander control";
    }
}

Noesis::ScrollViewer* ListBoxScrollOffsetMediator::GetFirstScrollViewer() const
{
    return m_scrollViewer;
}

Noesis::BaseComponent* ListBoxScrollOffsetMediator::GetOnePageScrolling() const
{
    return GetValueObject(OnePageScrollingProperty).GetPtr();
}

Noesis::BaseComponent* ListBoxScrollOffsetMediator::GetOneItemScrolling() const
{
    return GetValueObject(OneItemScrollingProperty).GetPtr();
}

void ListBoxScrollOffsetMediator::StoryboardCompleted()
{
    m_animating = false;
}

float ListBoxScrollOffsetMediator::GetItemHeight() const
{
    const auto* list = dynamic_cast<const Noesis::ListBox*>(GetContent());
    const size_t count = list != nullptr ? list->GetItemsCount() : 0;
    return m_scrollViewer != nullptr && count > 0 ? m_scrollViewer->GetExtentHeight() / float(count) : 0.0f;
}

void ListBoxScrollOffsetMediator::OnPreviewMouseWheel(Noesis::MouseWheelEventArgs& args)
{
    ContentControl::OnPreviewMouseWheel(args);
    ScrollNumItems(args.wheelRotation > 0 ? 1 : (args.wheelRotation < 0 ? -1 : 0));
    args.handled = true;
}

void ListBoxScrollOffsetMediator::ScrollNumItems(int count)
{
    if (m_scrollViewer == nullptr) {
        return;
    }
    ScrollOffset(GetItemHeight() * float(count), GetOneItemScrolling());
}

void ListBoxScrollOffsetMediator::ScrollPageUp()
{
    if (m_scrollViewer != nullptr) {
        ScrollOffset(m_scrollViewer->GetViewportHeight(), GetOnePageScrolling());
    }
}

void ListBoxScrollOffsetMediator::ScrollPageDown()
{
    if (m_scrollViewer != nullptr) {
        ScrollOffset(-m_scrollViewer->GetViewportHeight(), GetOnePageScrolling());
    }
}

Noesis::FloatAnimation* ListBoxScrollOffsetMediator::GetFirstAnimation(Noesis::BaseComponent* storyboard)
{
    auto* board = dynamic_cast<Noesis::Storyboard*>(storyboard);
    return board != nullptr ? dynamic_cast<Noesis::FloatAnimation*>(board->GetChild(0)) : nullptr;
}

void ListBoxScrollOffsetMediator::ScrollOffset(float delta, Noesis::BaseComponent* storyboard)
{
    if (m_animating || m_scrollViewer == nullptr) {
        return;
    }
    const float current = m_scrollViewer->GetVerticalOffset();
    const float target = current - delta;
    Noesis::FloatAnimation* animation = GetFirstAnimation(storyboard);
    if (animation == nullptr) {
        m_scrollViewer->ScrollToVerticalOffset(target);
        return;
    }
    animation->SetFrom(current);
    animation->SetTo(target);
    // Set first: a storyboard whose target is in no view completes at once.
    m_animating = true;
    static_cast<Noesis::Storyboard*>(storyboard)->Begin(this);
}

} // namespace vistrel::renderer::rl::gui::noesis
