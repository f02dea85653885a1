#pragma once

// ObservableObject<P>: base of objects whose properties are named by the enumeration P; it raises
// PropertyChanged with itself as sender when SetProperty changes a field.

#include "system/System.ComponentModel.h"

namespace Vistrel {

template <class P>
class ObservableObject {
public:
    virtual ~ObservableObject() = default;

    System::ComponentModel::PropertyChangedEventHandler<ObservableObject*, P> PropertyChanged;

protected:
    // Called with the property just before the event is raised.
    virtual void OnPropertyChanged(P) {}

    // Stores a changed value and raises PropertyChanged; false when the value was equal.
    template <class T>
    bool SetProperty(T& field, T const& value, P property)
    {
        if (field == value) {
            return false;
        }
        field = value;
        RaisePropertyChanged(property);
        return true;
    }

    void RaisePropertyChanged(P property)
    {
        OnPropertyChanged(property);
        PropertyChanged.call(this, System::ComponentModel::PropertyChangedEventArgs<P>{property});
    }
};

} // namespace Vistrel
