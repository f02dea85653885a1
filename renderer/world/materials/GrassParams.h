#pragma once

// The values of a grass material.

#include <cstdint>

struct ApiGrassParams;

namespace vistrel::renderer::world {

struct GrassParams {
    GrassParams() = default;
    // The interface's record, field by field.
    explicit GrassParams(const ApiGrassParams& params);

    std::int32_t geometryType = 0;
    std::int32_t textureType = 0;
    float density = 0.5f;
    float height = 0.5f;
    float heightVariation = 0.5f;
    float windMultiplier = 1.0f;
    float drawDistanceMultiplier = 1.0f;

    bool operator==(const GrassParams& other) const noexcept = default;
};

} // namespace vistrel::renderer::world
