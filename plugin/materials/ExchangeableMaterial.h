#pragma once

// The host-neutral record of one material as it travels inside a material package: colours, four
// texture slots, the physically based values and the grass and water settings. A plain value; the
// member defaults are what a reader keeps for keys a text leaves out (colours default to black).

#include <array>
#include <cstdint>
#include <string>

namespace Vistrel {

// One texture slot; an empty File means no texture. Inside a package File is the entry name.
struct ExchangeableMaterialTexture {
    std::string File;
    std::array<float, 9> Transformation{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    bool IsInverted = false;
    float Brightness = 1.0f;

    bool operator==(const ExchangeableMaterialTexture&) const = default;
};

struct ExchangeableGrassParameters {
    std::int32_t GrassTextureType = 0;
    float GrassHeight = 0.0f;
    float GrassHeightVariation = 0.0f;

    bool operator==(const ExchangeableGrassParameters&) const = default;
};

struct ExchangeableWaterParameters {
    std::array<float, 3> WaterColor{0.0f, 0.0f, 0.0f};
    float CausticsIntensity = 0.0f;
    bool OverrideWindSettings = false;
    std::array<float, 2> WindDirection{0.0f, 0.0f};
    float WaveHeight = 0.0f;
    float WaveScale = 1.0f;

    bool operator==(const ExchangeableWaterParameters&) const = default;
};

// Members in the order the writer emits their keys.
struct ExchangeableMaterial {
    std::int32_t Version = 1;
    std::string Name;
    // The renderer's material type number (0 generic, 1 grass, 2 water, 3 foliage, 4 clear coat).
    std::int32_t Type = 0;
    bool DoubleSided = false;
    std::array<float, 3> DiffuseColor{0.0f, 0.0f, 0.0f};
    ExchangeableMaterialTexture DiffuseTexture;
    float ImageFade = 0.0f;
    float Opacity = 1.0f;
    ExchangeableMaterialTexture MaskTexture;
    std::array<float, 3> TintColor{0.0f, 0.0f, 0.0f};
    bool IsSolidGlass = false;
    std::array<float, 3> EmissiveColor{0.0f, 0.0f, 0.0f};
    float EmissiveStrength = 0.0f;
    ExchangeableMaterialTexture BumpTexture;
    float BumpAmount = 0.0f;
    // 0 undefined, 1 bump, 2 normal, 3 displacement.
    std::int32_t BumpMapType = 0;
    float Roughness = 0.0f;
    ExchangeableMaterialTexture RoughnessTexture;
    float Metallic = 0.0f;
    float Specular = 0.0f;
    float Refraction = 0.0f;
    ExchangeableGrassParameters GrassParameters;
    ExchangeableWaterParameters WaterParameters;

    bool operator==(const ExchangeableMaterial&) const = default;
};

} // namespace Vistrel
