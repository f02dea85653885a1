/*
 * Copies the header and content values into the named parts of the control's template. The same
 * copy runs when either property changes and when the template changes, so values and template may
 * arrive in any order. The expander and the group box add no drawing code of their own and get
 * this behaviour by inheritance.
 */
#include "rl/gui/kit/HeaderedContentControl.h"

#include "rl/gui/kit/LogicalTreeHelper.h"

namespace Noesis {

const TypeClass* HeaderedContentControl::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<HeaderedContentControl>("HeaderedContentControl", Control::StaticGetClassType()).Build();
    return type;
}

const TypeClass* Expander::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<Expander>("Expander", HeaderedContentControl::StaticGetClassType()).Build();
    return type;
}

const TypeClass* GroupBox::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<GroupBox>("GroupBox", HeaderedContentControl::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* HeaderedContentControl::HeaderProperty =
    DependencyProperty::Register("Header", HeaderedContentControl::StaticGetClassType(), ValueKind::Object,
                                 Ptr<BaseComponent>(), PropertyFlags::AffectsMeasure);
const DependencyProperty* HeaderedContentControl::ContentProperty =
    DependencyProperty::Register("Content", HeaderedContentControl::StaticGetClassType(), ValueKind::Object,
                                 Ptr<BaseComponent>(), PropertyFlags::AffectsMeasure);
// The names follow the order of the enum's values: "Left" is at index 2, the value of
// `ExpandDirection::Left`.
const DependencyProperty* Expander::ExpandDirectionProperty =
    DependencyProperty::Register("ExpandDirection", Expander::StaticGetClassType(), ExpandDirection::Down,
                                 PropertyFlags::AffectsMeasure, {}, {"Down", "Up", "Left", "Right"});

void HeaderedContentControl::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args)
{
    Control::OnPropertyChanged(args);
    if (args.prop == HeaderProperty || args.prop == ContentProperty) {
        present();
    }
}

void HeaderedContentControl::OnTemplateChanged(BaseComponent*, FrameworkElement*, BaseComponent*, FrameworkElement*)
{
    // The arguments are ignored: `present` asks for the current root itself, so that root must be
    // in place by the time of this call.
    present();
}

void HeaderedContentControl::present()
{
    FrameworkElement* root = GetTemplateRoot();
    // Values set before there is a template stay in their properties and are shown by the call
    // from `OnTemplateChanged`.
    if (root == nullptr) {
        return;
    }
    // A part that is absent or of another type is skipped, and the other is still filled. An unset
    // property passes null.
    if (auto* header = dynamic_cast<ContentControl*>(LogicalTreeHelper::FindLogicalNode(root, "PART_Header"))) {
        header->SetContent(GetValueObject(HeaderProperty).GetPtr());
    }
    if (auto* content = dynamic_cast<ContentControl*>(LogicalTreeHelper::FindLogicalNode(root, "PART_Content"))) {
        content->SetContent(GetValueObject(ContentProperty).GetPtr());
    }
}

} // namespace Noesis
