#pragma once

// The objects panel (the custom lights panel) as the objects view model drives it. Main thread.

#include "Include/Shared/CustomObjects/CustomObject.h"

namespace Vistrel::Gui {

class IObjectsView {
public:
    virtual void resetObject() = 0;
    virtual void setObject(CustomObjects::CustomObject const& object) = 0;
    // The selected light is being moved in the host.
    virtual void moveObject() = 0;

protected:
    ~IObjectsView() = default;
};

} // namespace Vistrel::Gui
