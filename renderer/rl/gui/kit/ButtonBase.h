#pragma once

// Clickable controls. A press captures the mouse; a release over the control clicks it: the
// Click handlers run and the bound command executes with the command parameter. A toggle button
// flips `IsChecked` on each click (bound two-way by default); a check box shows a box with the
// check; a radio button checks itself and unchecks the radio buttons of its group beside it.

#include "rl/gui/kit/Control.h"

namespace Noesis {

class ButtonBase : public ContentControl {
    NS_DECLARE_REFLECTION(ButtonBase)
public:
    static const DependencyProperty* CommandProperty;
    static const DependencyProperty* CommandParameterProperty;

    Delegate<void(BaseComponent*, const RoutedEventArgs&)>& Click() { return m_click; }
    bool GetIsPressed() const noexcept { return m_pressed; }
    bool HitTestCore(const Point& point) const override;
    void OnRender(DrawingContext& context) const override;

protected:
    void OnMouseLeftButtonDown(MouseButtonEventArgs& args) override;
    void OnMouseLeftButtonUp(MouseButtonEventArgs& args) override;
    virtual void OnClick();
    TextAlignment textAlignment() const override { return TextAlignment::Center; }

private:
    bool m_pressed = false;
    Delegate<void(BaseComponent*, const RoutedEventArgs&)> m_click;
};

class Button : public ButtonBase {
    NS_DECLARE_REFLECTION(Button)
};

class ToggleButton : public ButtonBase {
    NS_DECLARE_REFLECTION(ToggleButton)
public:
    static const DependencyProperty* IsCheckedProperty;
    bool GetIsChecked() const { return GetValue<bool>(IsCheckedProperty); }
    void SetIsChecked(bool checked) { SetValue(IsCheckedProperty, checked); }
    void OnRender(DrawingContext& context) const override;

protected:
    void OnClick() override;
};

class CheckBox : public ToggleButton {
    NS_DECLARE_REFLECTION(CheckBox)
public:
    void OnRender(DrawingContext& context) const override;

protected:
    Thickness contentInset() const override;
    TextAlignment textAlignment() const override { return TextAlignment::Left; }
};

class RadioButton : public CheckBox {
    NS_DECLARE_REFLECTION(RadioButton)
public:
    static const DependencyProperty* GroupNameProperty;

protected:
    void OnClick() override;
};

} // namespace Noesis
