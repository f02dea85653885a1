#include "rl/gui/kit/ComboBox.h"

namespace Noesis {

const TypeClass* ComboBox::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<ComboBox>("ComboBox", ListBox::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* ComboBox::IsDropDownOpenProperty = DependencyProperty::Register(
    "IsDropDownOpen", ComboBox::StaticGetClassType(), false, PropertyFlags::AffectsMeasure);

bool ComboBox::HitTestCore(const Point&) const
{
    return true;
}

void ComboBox::OnItemPressed(int index)
{
    if (!GetIsDropDownOpen()) {
        SetIsDropDownOpen(true);
        return;
    }
    SetSelectedIndex(index);
    SetIsDropDownOpen(false);
}

void ComboBox::OnMouseLeftButtonDown(MouseButtonEventArgs& args)
{
    SetIsDropDownOpen(!GetIsDropDownOpen());
    args.handled = true;
}

void ComboBox::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args)
{
    ListBox::OnPropertyChanged(args);
    if (args.prop == IsDropDownOpenProperty) {
        showEntries();
    }
}

void ComboBox::OnSelectionChanged(const SelectionChangedEventArgs& args)
{
    showEntries();
    ListBox::OnSelectionChanged(args);
}

void ComboBox::showEntries()
{
    const bool open = GetIsDropDownOpen();
    const int selected = GetSelectedIndex();
    for (size_t i = 0; i < GetItemsCount(); ++i) {
        GetItemContainer(i)->SetVisibility(open || int(i) == selected ? Visibility::Visible : Visibility::Collapsed);
    }
    InvalidateMeasure();
}

} // namespace Noesis
