#pragma once

#include "Include/Shared/Quaternion.h"
#include "math/Vector3.h"

namespace Vistrel::ViewManagement {

// Where the camera stands and how it is turned; 56 bytes on the link.
struct CameraPose {
    ::Vistrel::Vector3 Position;
    ::Vistrel::Quaternion Orientation;
};

} // namespace Vistrel::ViewManagement
