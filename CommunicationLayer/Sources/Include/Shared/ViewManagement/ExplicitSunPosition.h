#pragma once

namespace Vistrel::ViewManagement {

// A sun given by its angles; 8 bytes on the link.
struct ExplicitSunPosition {
    float Altitude = 0.0f;
    float Azimuth = 0.0f;
};

} // namespace Vistrel::ViewManagement
