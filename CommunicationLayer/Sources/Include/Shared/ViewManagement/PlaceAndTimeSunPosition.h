#pragma once

#include "Include/Shared/DateTimeOffset.h"

namespace Vistrel::ViewManagement {

// A sun placed by site and time; 24 bytes on the link.
struct PlaceAndTimeSunPosition {
    float Latitude = 0.0f;
    float Longitude = 0.0f;
    // Direction of north in the model.
    float NorthAngle = 0.0f;
    // Date and time at the site.
    ::Vistrel::DateTimeOffset LocalTime;
};

} // namespace Vistrel::ViewManagement
