#pragma once

// The surface values of a water material.

#include "foundation/math/Color.h"

#include <glm/vec2.hpp>

struct ApiWaterParams;

namespace vistrel::renderer::world {

struct WaterParams {
    WaterParams() = default;
    // The interface's record, field by field.
    explicit WaterParams(const ApiWaterParams& params);

    Color waterColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool overrideWindSettings = false;
    glm::vec2 windDirection{0.1f, 0.0f};
    float waveHeight = 0.5f;
    float waveScale = 0.5f;
    float causticsIntensity = 0.5f;

    bool operator==(const WaterParams& other) const noexcept = default;
};

} // namespace vistrel::renderer::world
