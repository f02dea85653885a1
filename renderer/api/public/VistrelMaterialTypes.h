#pragma once

// The records with which the application describes materials, their textures and lights.

#include "VistrelValueTypes.h"

#include <cstdint>

struct ApiWaterParams {
    vistrel::api::Vec<4, float> waterColor{{1, 1, 1, 1}};
    bool overrideWindDirection = false;
    vistrel::api::Vec<2, float> windDirection{{0.1f, 0.0f}};
    float waveHeight = 0.5f;
    float waveScale = 0.5f;
    float causticsIntensity = 0.5f;
};

struct ApiGrassParams {
    int32_t geometryType = 0;
    int32_t textureType = 0;
    float density = 0.5f;
    float height = 0.5f;
    float heightVariation = 0.5f;
    float windMultiplier = 1.0f;
    float drawDistanceMultiplier = 1.0f;
};

struct ApiMaterialParams {
    bool doubleSided = false;
    float opacity = 1.0f;
    vistrel::api::Vec<4, float> diffuseColor{{1, 1, 1, 1}};
    float imageFade = 1.0f;
    // Red, green, blue of the emitted light, then its strength.
    vistrel::api::Vec<4, float> emissiveColor{{0, 0, 0, 0}};
    vistrel::api::Vec<4, float> tintColor{{1, 1, 1, 1}};
    float roughness = 0.3f;
    float bumpAmount = 1.0f;
    float metallic = 0.0f;
    float specular = 0.5f;
    float refraction = 1.000277f;
    // 0 generic, 1 grass, 2 water, 3 foliage, 4 clearcoat.
    uint32_t materialType = 0;
    uint32_t reserved = 0;
    // 0 none or not yet known, 1 height map, 2 normal map, 3 displacement map.
    uint32_t bumpMapKind = 0;
    ApiWaterParams waterParams;
    ApiGrassParams grassParams;
    bool isSolidGlass = false;
};

struct ApiTextureSlotParams {
    // Null or empty: the slot is empty.
    const wchar_t* file = nullptr;
    vistrel::api::Mat<3, 3, float> transformation{{0, 0, 0, 0, 0, 0, 0, 0, 0}};
    bool isInverted = false;
    float brightness = 1.0f;
    // 3 red, 4 green, 5 blue, 6 alpha; other values the image's grey value.
    uint32_t source = 0;
};

struct ApiTextureParams {
    ApiTextureSlotParams albedo;
    ApiTextureSlotParams bump;
    ApiTextureSlotParams roughness;
    ApiTextureSlotParams mask;
};

struct LightParams {
    float x = 0, y = 0, z = 0;
    // Each from 0 to 255; a colour whose channels are all 1 or less is read from 0 to 1.
    float red = 0, green = 0, blue = 0, alpha = 0;
    // The luminous flux, at least 0.
    float intensity = 0;
    // 1 point, 2 hemispherical, 3 spot.
    int32_t lightDistribution = 0;
    // 1 point, 2 line, 3 rectangle, 4 disc.
    int32_t lightShape = 1;
    // The cone angle of a spot light (above 0).
    float beamAngle = 0;
    vistrel::api::Mat<3, 3, float> rotation{{0, 0, 0, 0, 0, 0, 0, 0, 0}};
    float shapeParam1 = 0;
    float shapeParam2 = 0;
    // An IES light profile file; may be null.
    const wchar_t* lightProfilePath = nullptr;
};
