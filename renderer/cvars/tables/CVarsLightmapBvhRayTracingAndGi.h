#pragma once

// Lightmaps, BVH, ray tracing and GI: surface detail, lightmap sizes and density, meshlets and
// their debug views, meshlet ray queries, hardware ray tracing, GI ray distances, sampling, DDGI
// and path space filtering.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

class CVarsLightmapBvhRayTracingAndGi {
public:
    // Surface detail
    CVarBool r_displacement;
    CVarBool r_normalMapShadow;
    CVarBool r_gpuNormalMapGen;

    // Lightmaps
    CVarInt r_giLightmapSize;
    CVarInt r_giLightmapArrayMinSize;
    CVarInt r_giLightmapArrayMaxSize;
    CVarInt r_giLightmapArrayInitialSize;
    CVarFloat r_giLightmapDiscardThreshold;
    CVarFloat r_giLightmapMapletPixelPerWorldspaceArea;
    CVarFloat r_giLightmapMapletPixelPerScreenPixel;

    // BVH, meshlets and their debug views
    CVarBool r_skipBVHUpdate;
    CVarBool r_giUseLightMaps;
    CVarBool r_bvhSharedMemory;
    CVarInt r_bvhMeshletFaceAmount;
    CVarFloat r_bvhMeshletSurfaceArea;
    CVarInt r_meshletSplitMaximumIndexCollectorFaceCount;
    CVarBool r_meshletUnwrapReordering;
    CVarInt r_xatlasMessageLevelRelease;
    CVarInt r_xatlasMessageLevelNonRelease;
    CVarInt r_giDebugDraw;
    CVarInt r_meshletBBDebugDraw;
    CVarBool r_meshletBBBvh;

    // Meshlet ray queries and the shadow BVH view
    CVarInt r_meshletRayQueries;
    CVarInt r_meshletRayQueriesCount;
    CVarBool r_meshletRayQueryDebugDraw;
    CVarFloat r_meshletRayQueryHitcountHysteresis;
    CVarFloat r_meshletRayQueryBvhCullingWeight;
    CVarFloat r_meshletRayQueryBvhMaxHitCountModifier;
    CVarInt r_shadowBVHDebugDraw;

    // Hardware ray tracing
    CVarInt r_rtx;
    CVarBool r_useHWRTBlacklist;
    CVarInt r_rtxSunLight;
    CVarBool r_rtxSunSampleCone;
    CVarFloat r_rtxMaxSunConeAngle;
    CVarInt r_rtxSunMaxRays;
    CVarInt r_rtxSunRayMultRestmode;
    CVarInt r_rtxSunRayMultCapture;
    CVarBool r_rtxShadowCulling;
    CVarBool r_rtxSunDenoise;
    CVarInt r_rtxSunDenoiseWalkthrough;
    CVarInt r_rtxSunDenoiseStills;
    CVarInt r_rtxSunDenoiseVideo;
    CVarInt r_rtxSunDenoiseNoiseEstimateRadius;
    CVarInt r_rtxSunDenoiseNoiseBoxFilter;
    CVarInt r_rtxSunDenoiseMaxBilateralRadius;
    CVarBool r_rtxCompactModelBLASes;
    CVarInt r_rtxArtificialLights;
    CVarInt r_rtxArtificialLightsMaxRays;
    CVarInt r_rtxArtificialLightsMode;
    CVarBool r_rtxArtificialLightsTempAccumulation;
    CVarBool r_rtxArtificialLightsFilter;
    CVarBool r_debugArtificialLightsRayCount;
    CVarBool r_rtxGI;
    CVarInt r_rtxMaxDynamicMeshesPerFrame;

    // GI ray distances, sampling, DDGI and path space filtering
    CVarFloat r_giLowRangeDiffuse;
    CVarFloat r_giLowRangeReflection;
    CVarFloat r_giSppDiffuseQuality;
    CVarFloat r_giSppExposureMax;
    CVarFloat r_giSppExposurePow;
    CVarInt r_ddgiMode;
    CVarBool r_ddgiDebugView;
    CVarInt r_giPsfMode;
    CVarBool r_giPsfCollectStats;

protected:
    CVarsLightmapBvhRayTracingAndGi();
    ~CVarsLightmapBvhRayTracingAndGi();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
