#pragma once

// Controls with a header and a content, drawn by their control template: the template's element
// named "PART_Header" shows "Header" and the one named "PART_Content" shows "Content" (when they
// are content controls). An expander names the side its content opens to ("ExpandDirection");
// a group box frames its content under its header.

#include "rl/gui/kit/Control.h"

namespace Noesis {

enum class ExpandDirection : int32_t { Down = 0, Up = 1, Left = 2, Right = 3 };

class HeaderedContentControl : public Control {
    NS_DECLARE_REFLECTION(HeaderedContentControl)
public:
    static const DependencyProperty* HeaderProperty;
    static const DependencyProperty* ContentProperty;

protected:
    void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
    void OnTemplateChanged(BaseComponent* oldTemplate, FrameworkElement* oldRoot, BaseComponent* newTemplate,
                           FrameworkElement* newRoot) override;

private:
    void present();
};

class Expander : public HeaderedContentControl {
    NS_DECLARE_REFLECTION(Expander)
public:
    static const DependencyProperty* ExpandDirectionProperty;
    ExpandDirection GetExpandDirection() const { return GetValue<ExpandDirection>(ExpandDirectionProperty); }
};

class GroupBox : public HeaderedContentControl {
    NS_DECLARE_REFLECTION(GroupBox)
};

} // namespace Noesis
