#pragma once

namespace Vistrel::RendererApi {

// Parameters of a water material; 37 bytes on the link.
struct WaterParams {
    float WaterColorR = 1.0f;
    float WaterColorG = 1.0f;
    float WaterColorB = 1.0f;
    // Carried in place of a fourth colour channel; not a parameter of its own.
    float WaterColorA_DUMMY = 0.0f;
    bool OverrideWindDirection = false;
    float WindDirectionX = 0.1f;
    float WindDirectionY = 0.0f;
    float WaveHeight = 0.5f;
    float WaveScale = 0.5f;
    float CausticsIntensity = 0.5f;
};

} // namespace Vistrel::RendererApi
