#pragma once

// Annotations: coloured markers at points of the scene, and the status their selection
// callback reports.

#include "VistrelValueTypes.h"

#include <cstdint>

namespace vistrel::api {

struct Annotation {
    int32_t id = 0;
    Vec<3, float> position;
    // Red, green, blue; drawn opaque.
    Vec<3, float> color;
};

} // namespace vistrel::api

using SelectionStatusChange = int32_t;
