#pragma once

// A list that shows only its selected entry until it is opened: a press on the shown entry (or
// on the closed box itself) opens it with all entries shown in place below, and a press on an
// entry of the open list selects that entry and closes it again.

#include "rl/gui/kit/ListBox.h"

namespace Noesis {

class ComboBox : public ListBox {
    NS_DECLARE_REFLECTION(ComboBox)
public:
    static const DependencyProperty* IsDropDownOpenProperty;

    bool GetIsDropDownOpen() const { return GetValue<bool>(IsDropDownOpenProperty); }
    void SetIsDropDownOpen(bool open) { SetValue(IsDropDownOpenProperty, open); }
    void OnItemPressed(int index) override;
    bool HitTestCore(const Point& point) const override;

protected:
    void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
    void OnSelectionChanged(const SelectionChangedEventArgs& args) override;
    void OnMouseLeftButtonDown(MouseButtonEventArgs& args) override;
    void OnItemsChanged() override { showEntries(); }

private:
    void showEntries();
};

} // namespace Noesis
