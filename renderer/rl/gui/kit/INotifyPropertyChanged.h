#pragma once

// What a data context implements so that bindings follow its properties: a delegate invoked
// with the object and the name of the property that changed.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/Delegate.h"
#include "rl/gui/kit/Symbol.h"

namespace Noesis {

struct PropertyChangedEventArgs {
    Symbol propertyName;
};

using PropertyChangedEventHandler = Delegate<void(BaseComponent*, const PropertyChangedEventArgs&)>;

class INotifyPropertyChanged {
public:
    virtual PropertyChangedEventHandler& PropertyChanged() = 0;
    virtual ~INotifyPropertyChanged() = default;
};

} // namespace Noesis
