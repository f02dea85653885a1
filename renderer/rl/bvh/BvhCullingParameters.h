#pragma once

// How a culler chooses the meshlets of one hierarchy build: level of detail, scoring weights,
// thresholds and the triangle budget (-1 unlimited). Made once per request from console
// variables by one of the four presets (global illumination or sun shadows, software or hardware
// ray tracing), compared field by field (floats exactly) to decide camera-driven rebuilds, and
// copied into the culler. A plain value; the presets only read the registry.

#include <cstdint>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl::bvh {

struct BvhCullingParameters {
    std::int32_t lod = 2;
    float surfaceAreaWeight = 300.0f;
    float viewAngleRatio = 0.05f;
    float cullEarlyOutThreshold = -10.0f;
    float emissiveImportance = 15.0f;
    float emissiveProximityDistance = 0.25f;
    float distanceWeight = 0.1f;
    std::int32_t maxTriangleCount = 60000;
    bool skipAlphaMaterials = true;
    bool rebuildOnViewTurn = false;
    bool highQualityCapture = false;
    bool useHitCounts = false;
    float hitCountScale = 1.0f;

    bool operator==(const BvhCullingParameters& other) const noexcept = default;

    static BvhCullingParameters GetGiBvhParametersForSWRT(const CVarRegistry& registry, bool highQualityCapture);
    static BvhCullingParameters GetGiBvhParametersForHWRT(const CVarRegistry& registry, bool highQualityCapture);
    static BvhCullingParameters GetSunShadowBvhParametersForHWRT(const CVarRegistry& registry, bool highQualityCapture);
    static BvhCullingParameters GetSunShadowBvhParametersForSWRT(const CVarRegistry& registry, bool highQualityCapture);

    // Fields 1 to 7 from the (non-RTX) console variables, the capture flag and the budget from
    // `base`; the alpha, view-turn and hit-count fields keep their values.
    void initFromRegistry(const CVarRegistry& registry, int base, bool highQualityCapture);
};

} // namespace vistrel::renderer::rl::bvh
