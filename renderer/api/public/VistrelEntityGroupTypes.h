#pragma once

// Entity groups name their members by model (or placeholder) identifier and instance number.

#include "VistrelValueTypes.h"

#include <cstdint>

struct IdInstancePair {
    uint32_t id = 0;
    uint32_t instance = 0;
};

using EntityGroupBoundingBoxCallback = void (*)(int group, vistrel::api::Aabb box);
