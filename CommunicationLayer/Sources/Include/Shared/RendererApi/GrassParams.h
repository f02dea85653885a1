#pragma once

#include <cstdint>

namespace Vistrel::RendererApi {

// Only 0 is defined.
enum class GrassGeometryType : std::int32_t {
    Default = 0,
};

// 1 marks carpet.
enum class GrassTextureType : std::int32_t {
    Grass = 0,
    Carpet = 1,
};

// Parameters of a grass material; 28 bytes on the link.
struct GrassParams {
    GrassGeometryType geometryType = GrassGeometryType::Default;
    GrassTextureType textureType = GrassTextureType::Grass;
    float Density = 0.5f;
    float Height = 0.3f;
    float HeightVariation = 0.3f;
    float WindMultiplier = 1.0f;
    float DrawDistanceMultiplier = 1.0f;
};

} // namespace Vistrel::RendererApi
