#pragma once

#include "Include/Shared/ViewManagement/ExplicitSunPosition.h"
#include "Include/Shared/ViewManagement/PlaceAndTimeSunPosition.h"

#include <variant>

namespace Vistrel::ViewManagement {

// The sun position: on the link the 4-byte alternative index (0 explicit, 1 place and time),
// then the alternative.
using SunPosition = std::variant<ExplicitSunPosition, PlaceAndTimeSunPosition>;

} // namespace Vistrel::ViewManagement
