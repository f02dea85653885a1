#pragma once

#include "Include/Shared/CustomObjects/CustomObject.h"

namespace Vistrel::CustomObjects {

// The application's objects panel, driven by the plug-in ("CustomObjectsVISTREL" tasks).
class ICustomObjectsVISTREL {
public:
    virtual void clearSelection() = 0;
    virtual void select(CustomObject const& object) = 0;
    virtual void moveSelected() = 0;

protected:
    ~ICustomObjectsVISTREL() = default;
};

} // namespace Vistrel::CustomObjects
