#pragma once

#include "Include/Shared/CustomObjects/CustomObject.h"

namespace Vistrel::CustomObjects {

// Custom objects (the lights the user places) in the host, driven by the application's objects
// panel ("CustomObjectsPLUGIN" tasks).
class ICustomObjectsPLUGIN {
public:
    virtual void create(CustomObject::Type const& type) = 0;
    virtual void update(CustomObject const& object) = 0;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    virtual void move() = 0;

protected:
    ~ICustomObjectsPLUGIN() = default;
};

} // namespace Vistrel::CustomObjects
