#pragma once

// Mouse interaction with entities of the scene as it crosses the renderer's interface.

#include "VistrelSelectionTypes.h"

#include <cstdint>

// A set of bits: 1 the pointer entered the entity, 2 it left, 4 a click, 8 the pointer rested on
// it, 16 a second leave notification (sent just before 2).
using EntityInteractionEventKind = uint32_t;

// The button of a click as a bit: 1 left, 2 middle, 4 right.
struct EntityMouseInteractionParams {
    uint32_t button = 0;
};

// `params` is null except for clicks. A click on no entity comes with type 0 or 1 and the empty
// entity's ids.
using EntityInteractionCallback = void (*)(SceneEntityType type, uint32_t id, uint32_t instance,
                                           EntityInteractionEventKind kind, EntityMouseInteractionParams* params);

// The highlight of a model or placeholder instance: 0 removes it; 1 and 3 take
// `HighlightColorParams`, 2 takes `HighlightAndSaturationParams`, other kinds take nothing.
using EntityVisualEffects = int32_t;

struct HighlightColorParams {
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // In pixels.
    uint32_t outlineWidth = 0;
};

struct HighlightAndSaturationParams {
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float saturation = 0.0f;
};
