#pragma once

// Selection callbacks and sound sources as they cross the renderer's interface.

#include "VistrelAnnotationTypes.h"
#include "VistrelValueTypes.h"

#include <cstdint>

using SceneEntityType = int32_t;

using EntitySelectionStatusChangeCallback = void (*)(int32_t modelId, int32_t instanceId, SceneEntityType type,
                                                     SelectionStatusChange status,
                                                     vistrel::api::Vec<3, float> position);
using ContextMenuOpenCallback = void (*)();

// One sound source. `id` 0 is refused; the volume is kept at most 100, `minDist` at least 0.1 and
// `maxDist` between 0.1 and 100.
struct SoundSourceParamsAPI {
    uint32_t id = 0;
    const wchar_t* filePath = nullptr;
    vistrel::api::Vec<3, float> position;
    uint32_t maxVolume = 100;
    float minDist = 1.0f;
    float maxDist = 10.0f;
};
