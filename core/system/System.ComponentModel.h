#pragma once

// The property-changed event of observable objects.

#include "system/System.EventHandler.h"

namespace Vistrel::System::ComponentModel {

// Names the property (a value of the enumeration P) that changed.
template <class P>
struct PropertyChangedEventArgs {
    P Property;
};

// Raised with the sender and the arguments record.
template <class Sender, class P>
using PropertyChangedEventHandler = EventHandler<Sender, PropertyChangedEventArgs<P>>;

} // namespace Vistrel::System::ComponentModel
