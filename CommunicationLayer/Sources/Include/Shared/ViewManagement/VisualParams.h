#pragma once

#include "Include/Shared/ViewManagement/Camera.h"
#include "Include/Shared/ViewManagement/SunPosition.h"

namespace Vistrel::ViewManagement {

// Sun and projection of a view; 56 bytes on the link with an explicit sun, 72 with a sun
// placed by site and time.
struct VisualParams {
    SunPosition sunPosition = ExplicitSunPosition{};
    Camera camera;
};

} // namespace Vistrel::ViewManagement
