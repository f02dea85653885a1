#pragma once

// Placeholders: simple substitute meshes of assets that the user places and edits in the render
// window before the real asset exists in the host model.

#include "VistrelModelTypes.h"
#include "VistrelValueTypes.h"

#include <cstdint>

struct PlaceholderGeometryParams {
    const VertexBufferApi* vertexBuffer = nullptr;
    uint64_t vertexBufferSize = 0;
    const NormalBufferApi* normalBuffer = nullptr;
    uint64_t normalBufferSize = 0;
    const IndexBufferApi* indexBuffer = nullptr;
    uint64_t indexBufferSize = 0;
};

struct PlaceholderInstanceParams {
    vistrel::api::Mat<3, 3, float> rotationScale;
    vistrel::api::Vec<3, float> translation;
    // The drawing material's colour; a fourth value below 1 makes the placeholder transparent.
    vistrel::api::Vec<4, float> firstColor;
    vistrel::api::Vec<4, float> secondColor;
    float firstValue = 0.0f;
    int32_t secondValue = 0;
};

// 1 translation, 2 rotation, 3 scale; 0 no edit.
using PlaceholderEditKind = int32_t;
using PlaceholderTransformOperationChange = int32_t;

using PlaceholderTransformedCallback = void (*)(uint32_t modelId, uint32_t instanceId,
                                                const vistrel::api::Mat<4, 4, float>* transform);
using PlaceholderTransformationStatusChangedCallback = void (*)(uint32_t modelId, uint32_t instanceId,
                                                                PlaceholderTransformOperationChange change);

// Placement and group editing (numbered as the editing operations take them).
using MultiAssetPlacementAreaSelectionMethodType = int32_t; // 0 rectangle, 1 circle, 2 selected model's surface
using MultiAssetPlacementDistributionType = int32_t; // 0 grid, 1 jittered grid, 2 random
using GroupTranslationDirection = int32_t;
using GroupDragState = int32_t; // 0 started, 1 running, 2 ended

// 48 bytes: the rotation-and-scale matrix column after column, then the translation.
struct PlaceholderTransformation {
    float rotationScale[9];
    float translation[3];
};

using AreaSelectionStateChangedCallback = void (*)(bool selecting);
using AreaSelectionChangedCallback = void (*)();
using GroupTranslationUpdateCallback = void (*)(GroupDragState state, vistrel::api::Vec<3, float>* offset);
using AssetDistributionCallback = void (*)(uint32_t count, const uint32_t* assetIds,
                                           const PlaceholderTransformation* transformations);
using PlaceholderPlacedCallback = void (*)(uint32_t modelId, uint32_t count,
                                           const PlaceholderTransformation* transformations);
