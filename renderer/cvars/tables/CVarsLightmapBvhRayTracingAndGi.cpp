/*
 * Sets up the console variables that tune lightmaps, BVH and meshlet handling, ray tracing and GI,
 * and publishes their addresses. It does no rendering: it fixes the start values and limits, and
 * other code reads the members or reaches them through the CVarBase list. The constructor builds
 * the complete group first, then the derived class can call appendCVars to add it to a shared
 * list. Several variables only make sense together, such as the lightmap array sizes or the sun
 * ray count and its multipliers, but each is constructed on its own without looking at the others.
 * Related defaults must therefore be kept consistent by hand.
 */
#include "cvars/tables/CVarsLightmapBvhRayTracingAndGi.h"

#include <limits>

namespace vistrel::renderer {

// The lightmap array starts at 64 layers, between its minimum of 8 and maximum of 512, but the
// three share the bounds 1 to 16384 and nothing here ties them together, so keep minimum <=
// initial <= maximum when editing. A density of 100 pixels per square metre gives a 2 square metre
// surface a target of 200 pixels, or 10 by 10 per square metre. r_shadowBVHDebugDraw uses -1 for
// off because 0 already selects the sun shadow BVH, so its lower bound must stay at -1. In r_rtx,
// 0 still means Vulkan; OpenGL is 2, so do not test it as a plain on/off switch.
CVarsLightmapBvhRayTracingAndGi::CVarsLightmapBvhRayTracingAndGi()
    : r_displacement("r_displacement", true, "Enable parallax occlusion for bump-mapped surfaces", CVarFlags::NoFlags)
    , r_normalMapShadow("r_normalMapShadow", true, "Enable approximate shadows from normal maps", CVarFlags::NoFlags)
    , r_gpuNormalMapGen("r_gpuNormalMapGen", true, "Enable normal map generation on the GPU", CVarFlags::NoFlags)
    , r_giLightmapSize("r_giLightmapSize", 1024, "Edge length of top level light map textures", 32, 16384, CVarFlags::NoFlags)
    , r_giLightmapArrayMinSize("r_giLightmapArrayMinSize", 8, "Minimal number of layers in the lightmap array", 1, 16384, CVarFlags::NoFlags)
    , r_giLightmapArrayMaxSize("r_giLightmapArrayMaxSize", 512, "Maximal number of layers in the lightmap array", 1, 16384, CVarFlags::NoFlags)
    , r_giLightmapArrayInitialSize("r_giLightmapArrayInitialSize", 64, "Initial number of layers in the lightmap array", 1, 16384, CVarFlags::NoFlags)
    , r_giLightmapDiscardThreshold("r_giLightmapDiscardThreshold", 0.1f, "Lightmap with a maximum irradiance below this value will be discarded", 0.0f, 1000000.0f, CVarFlags::NoFlags)
    , r_giLightmapMapletPixelPerWorldspaceArea("r_giLightmapMapletPixelPerWorldspaceArea", 100.0f, "Target number of lightmap pixels per m^2 for light map size calculation", 0.0f, 1000000.0f, CVarFlags::NoFlags)
    , r_giLightmapMapletPixelPerScreenPixel("r_giLightmapMapletPixelPerScreenPixel", 0.1f, "Target number of lightmap pixels per screen-space pixel for light map size calculation", 0.0f, 1000000.0f, CVarFlags::NoFlags)
    , r_skipBVHUpdate("r_skipBVHUpdate", false, "Skip all BVH updates when true", CVarFlags::NoFlags)
    , r_giUseLightMaps("r_giUseLightMaps", true, "Use lightmaps in pathtracing", CVarFlags::NoFlags)
    , r_bvhSharedMemory("r_bvhSharedMemory", false, "BVH2 traversal uses shared memory", CVarFlags::NoFlags)
    , r_bvhMeshletFaceAmount("r_bvhMeshletFaceAmount", 4096, "Maximum amount of faces per meshlet during meshlet creation", CVarFlags::NoFlags)
    , r_bvhMeshletSurfaceArea("r_bvhMeshletSurfaceArea", 500.0f, "Maximum aabb surface area per meshlet during meshlet creation", CVarFlags::NoFlags)
    , r_meshletSplitMaximumIndexCollectorFaceCount("r_meshletSplitMaximumIndexCollectorFaceCount", 100000, "Maximum size a single index collector may have before it is split and each part sorted in a disjunct manner.", 1, 1000000000, CVarFlags::NoFlags)
    , r_meshletUnwrapReordering("r_meshletUnwrapReordering", true, "If set to true, reorder meshlets that still need to be unwrapped based on current position after bvh construction.", CVarFlags::NoFlags)
    , r_xatlasMessageLevelRelease("r_xatlasMessageLevelRelease", 0, "Defines the level of messages from xatlas that are written to the log in release builds(0=none,1=warning,2=verbose)", 0, 2, CVarFlags::NoFlags)
    , r_xatlasMessageLevelNonRelease("r_xatlasMessageLevelNonRelease", 1, "Defines the level of messages from xatlas that are written to the log in non-release builds(0=none,1=warning,2=verbose)", 0, 2, CVarFlags::NoFlags)
    , r_giDebugDraw("r_giDebugDraw", 0, "Use BVH for primary ray intersection and draw debug visualizations: 1=Wireframe, 2=Albedo, 3=Normals, 4=Textures, 5=Uvs, 6=barycentric coordinates, 7=albedo texture mip levels, 8=lightmapUV, 9=lightmaps, 10=lightmapsizes, 11=lightmapId, 12=AlphaMaterial", 0, 15, CVarFlags::NoFlags)
    , r_meshletBBDebugDraw("r_meshletBBDebugDraw", 0, "Use Meshlet BB bvh for primary ray intersection, 0: off, 1: any-hit (transparent), 2: closest hit (opaque), 3: hitcount", 0, 3, CVarFlags::NoFlags)
    , r_meshletBBBvh("r_meshletBBBvh", true, "Create a BVH for each meshlet BB", CVarFlags::NoFlags)
    , r_meshletRayQueries("r_meshletRayQueries", 1, "Use meshlet ray queries in gi: 0: off, 1: all gi passes, 2: specular only", 0, 2, CVarFlags::NoFlags)
    , r_meshletRayQueriesCount("r_meshletRayQueriesCount", 500000, "Max number of ray queries traced per frame", CVarFlags::NoFlags)
    , r_meshletRayQueryDebugDraw("r_meshletRayQueryDebugDraw", false, "Debug draw a line for each meshlet ray query.", CVarFlags::NoFlags)
    , r_meshletRayQueryHitcountHysteresis("r_meshletRayQueryHitcountHysteresis", 0.5f, "History result weight, when calculating hitcount score per meshlet via hysteresis.", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_meshletRayQueryBvhCullingWeight("r_meshletRayQueryBvhCullingWeight", 0.75f, "Weight of the ray query hit counts in relation to our score based BVH culling", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_meshletRayQueryBvhMaxHitCountModifier("r_meshletRayQueryBvhMaxHitCountModifier", 1000.0f, "Maximum contribution of the hitcount to the hit count modifier for BVH culling.", 0.0f, 1000000.0f, CVarFlags::NoFlags)
    , r_shadowBVHDebugDraw("r_shadowBVHDebugDraw", -1, "Use BVH for primary ray intersection and draw debug visualizations: -1 - off, 0 - sun shadow BVH, 1 - artificial lights' BVH", -1, 1, CVarFlags::NoFlags)
    , r_rtx("r_rtx", 1, "0=Use Vulkan API but no HWRT - No automatic fallback to OpenGL, 1=Use Vulkan API and HWRT if available - No automatic fallback to OpenGL, 2=Use OpenGL (no HWRT)", 0, 2, CVarFlags::NoFlags)
    , r_useHWRTBlacklist("r_useHWRTBlacklist", true, "Set this to false to ignore the hardware ray tracing blacklist.", CVarFlags::NoFlags)
    , r_rtxSunLight("r_rtxSunLight", 0, "Render sun light using rtx ray tracing (only if r_rtx; 0: off, 1: always; 2: only in restmode and captures)", CVarFlags::NoFlags)
    , r_rtxSunSampleCone("r_rtxSunSampleCone", true, "Sample just one the sun direction (false) or a cone of directions(true)", CVarFlags::NoFlags)
    , r_rtxMaxSunConeAngle("r_rtxMaxSunConeAngle", 1.9f, "Maximum angle (in degrees) of the sampling cone for the sunlight; also influenced by sun shadow sharpness", 0.0f, 45.0f, CVarFlags::NoFlags)
    , r_rtxSunMaxRays("r_rtxSunMaxRays", 16, "Number of rays to use for cone sampling", 1, 64, CVarFlags::NoFlags)
    , r_rtxSunRayMultRestmode("r_rtxSunRayMultRestmode", 4, "Ray count multiplier for rest mode", 1, 64, CVarFlags::NoFlags)
    , r_rtxSunRayMultCapture("r_rtxSunRayMultCapture", 8, "Ray count multiplier for captures", 1, 64, CVarFlags::NoFlags)
    , r_rtxShadowCulling("r_rtxShadowCulling", true, "Enable culling for shadow BVH", CVarFlags::NoFlags)
    , r_rtxSunDenoise("r_rtxSunDenoise", false, "Enable sun shadow denoising", CVarFlags::NoFlags)
    , r_rtxSunDenoiseWalkthrough("r_rtxSunDenoiseWalkthrough", 2, "Denoise raytraced sun shadows for walkthrough mode: 0=No denoiser, 1=Heitz (joint bilateral filter), 2=NvDenoise", CVarFlags::NoFlags)
    , r_rtxSunDenoiseStills("r_rtxSunDenoiseStills", 0, "Denoise raytraced sun shadows for capturing stills: 0=No denoiser, 1=Heitz (joint bilateral filter), 2=NvDenoise", CVarFlags::NoFlags)
    , r_rtxSunDenoiseVideo("r_rtxSunDenoiseVideo", 2, "Denoise raytraced sun shadows for video capture: 0=No denoiser, 1=Heitz (joint bilateral filter), 2=NvDenoise", CVarFlags::NoFlags)
    , r_rtxSunDenoiseNoiseEstimateRadius("r_rtxSunDenoiseNoiseEstimateRadius", 10, "Length of line integrals used for total variation estimation", CVarFlags::NoFlags)
    , r_rtxSunDenoiseNoiseBoxFilter("r_rtxSunDenoiseNoiseBoxFilter", 3, "Size of noise box filter", CVarFlags::NoFlags)
    , r_rtxSunDenoiseMaxBilateralRadius("r_rtxSunDenoiseMaxBilateralRadius", 10, "Maximum bilateral filter radius for denoiser", CVarFlags::NoFlags)
    , r_rtxCompactModelBLASes("r_rtxCompactModelBLASes", true, "Enable bottom level structure compaction for models", CVarFlags::NoFlags)
    , r_rtxArtificialLights("r_rtxArtificialLights", 0, "Render artificial lights using rtx ray tracing (only if r_rtx; 0: off, 1: always, 2: only in restmode and captures)", 0, 2, CVarFlags::NoFlags)
    , r_rtxArtificialLightsMaxRays("r_rtxArtificialLightsMaxRays", 4, "Max number of rays to use for each light", 1, 64, CVarFlags::NoFlags)
    , r_rtxArtificialLightsMode("r_rtxArtificialLightsMode", 1, "Render artificial lights as (0: separate shadow and shading, 1: Heitz combining of shadow and shading (+ denoising)", 0, 1, CVarFlags::NoFlags)
    , r_rtxArtificialLightsTempAccumulation("r_rtxArtificialLightsTempAccumulation", true, "Accumulate stochastic images over time", CVarFlags::NoFlags)
    , r_rtxArtificialLightsFilter("r_rtxArtificialLightsFilter", true, "Denoise stochasticly sampled images", CVarFlags::NoFlags)
    , r_debugArtificialLightsRayCount("r_debugArtificialLightsRayCount", false, "Enable ray count debugging for artificial lights", CVarFlags::NoFlags)
    , r_rtxGI("r_rtxGI", true, "Use RTX for GI ray requests", CVarFlags::NoFlags)
    , r_rtxMaxDynamicMeshesPerFrame("r_rtxMaxDynamicMeshesPerFrame", 128, "Max dynamic mesh updates allowed per frame", -1, 1000, CVarFlags::NoFlags)
    , r_giLowRangeDiffuse("r_giLowRangeDiffuse", 5.0f, "Diffuse ray distance for LOW_RANGE spec", 0.01f, 1000.0f, CVarFlags::NoFlags)
    , r_giLowRangeReflection("r_giLowRangeReflection", 15.0f, "Specular ray distance for LOW_RANGE spec", 0.01f, 1000.0f, CVarFlags::NoFlags)
    , r_giSppDiffuseQuality("r_giSppDiffuseQuality", 2.0f, "Desired Spp factor for diffuse GI", 0.001f, 50000.0f, CVarFlags::NoFlags)
    , r_giSppExposureMax("r_giSppExposureMax", 0.15f, "The exposure value where we afford the maximum acmount of samples", 0.0f, 1000000000.0f, CVarFlags::NoFlags)
    , r_giSppExposurePow("r_giSppExposurePow", 0.1f, "Exponent which defines the relation between exposure and samples", 0.0f, 1000000000.0f, CVarFlags::NoFlags)
    , r_ddgiMode("r_ddgiMode", 0, "Enable DDGI (0: disabled, 1: first bounce, 2: second bounce, 3: both).", CVarFlags::NoFlags)
    , r_ddgiDebugView("r_ddgiDebugView", false, "Enable DDGI debug view.", CVarFlags::NoFlags)
    , r_giPsfMode("r_giPsfMode", 0, "Enable Path Space Filtering for GI computation (0: disabled, 1: enabled)", 0, 1, CVarFlags::NoFlags)
    , r_giPsfCollectStats("r_giPsfCollectStats", false, "Collect additional stats of the PSF execution (e.g., number of hash collisions).", CVarFlags::NoFlags)
{
}

// Being defined here, this is where the destruction of the members is generated; with = default
// there is nothing to do beyond running each member's own destructor, in reverse order of
// declaration. r_giPsfCollectStats goes first and r_displacement last. Pointers that appendCVars
// handed out are not withdrawn, so whoever keeps the list has to stop using it before this object
// ends. Because the destructor is protected and not virtual, destruction has to start from the
// derived type.
CVarsLightmapBvhRayTracingAndGi::~CVarsLightmapBvhRayTracingAndGi() = default;

// Works by taking the address of each member of this particular object, so the entries are valid
// only while it stays alive at the same place; a copy of the object would have variables of its
// own that the list does not know. The vector is extended, not cleared, so a caller who wants a
// fresh list must empty it first, and calling twice yields each address twice. The values are not
// read here, so changes made before or after the call are equally visible through the pointers.
void CVarsLightmapBvhRayTracingAndGi::appendCVars(std::vector<CVarBase*>& list)
{
    // The sequence mirrors the declarations in the header, from r_displacement to
    // r_giPsfCollectStats, and that is the order the header promises. Nothing enforces it, so
    // place a new variable at the same spot in the header, in the constructor and here. All
    // entries go in through one insert at the end: if the vector already held 10 pointers,
    // &r_displacement lands at index 10 and the earlier ones keep their indices. If the vector
    // cannot get memory to grow, the exception leaves it as it was, so no half-added group
    // remains.
    list.insert(list.end(), {
        &r_displacement,
        &r_normalMapShadow,
        &r_gpuNormalMapGen,
        &r_giLightmapSize,
        &r_giLightmapArrayMinSize,
        &r_giLightmapArrayMaxSize,
        &r_giLightmapArrayInitialSize,
        &r_giLightmapDiscardThreshold,
        &r_giLightmapMapletPixelPerWorldspaceArea,
        &r_giLightmapMapletPixelPerScreenPixel,
        &r_skipBVHUpdate,
        &r_giUseLightMaps,
        &r_bvhSharedMemory,
        &r_bvhMeshletFaceAmount,
        &r_bvhMeshletSurfaceArea,
        &r_meshletSplitMaximumIndexCollectorFaceCount,
        &r_meshletUnwrapReordering,
        &r_xatlasMessageLevelRelease,
        &r_xatlasMessageLevelNonRelease,
        &r_giDebugDraw,
        &r_meshletBBDebugDraw,
        &r_meshletBBBvh,
        &r_meshletRayQueries,
        &r_meshletRayQueriesCount,
        &r_meshletRayQueryDebugDraw,
        &r_meshletRayQueryHitcountHysteresis,
        &r_meshletRayQueryBvhCullingWeight,
        &r_meshletRayQueryBvhMaxHitCountModifier,
        &r_shadowBVHDebugDraw,
        &r_rtx,
        &r_useHWRTBlacklist,
        &r_rtxSunLight,
        &r_rtxSunSampleCone,
        &r_rtxMaxSunConeAngle,
        &r_rtxSunMaxRays,
        &r_rtxSunRayMultRestmode,
        &r_rtxSunRayMultCapture,
        &r_rtxShadowCulling,
        &r_rtxSunDenoise,
        &r_rtxSunDenoiseWalkthrough,
        &r_rtxSunDenoiseStills,
        &r_rtxSunDenoiseVideo,
        &r_rtxSunDenoiseNoiseEstimateRadius,
        &r_rtxSunDenoiseNoiseBoxFilter,
        &r_rtxSunDenoiseMaxBilateralRadius,
        &r_rtxCompactModelBLASes,
        &r_rtxArtificialLights,
        &r_rtxArtificialLightsMaxRays,
        &r_rtxArtificialLightsMode,
        &r_rtxArtificialLightsTempAccumulation,
        &r_rtxArtificialLightsFilter,
        &r_debugArtificialLightsRayCount,
        &r_rtxGI,
        &r_rtxMaxDynamicMeshesPerFrame,
        &r_giLowRangeDiffuse,
        &r_giLowRangeReflection,
        &r_giSppDiffuseQuality,
        &r_giSppExposureMax,
        &r_giSppExposurePow,
        &r_ddgiMode,
        &r_ddgiDebugView,
        &r_giPsfMode,
        &r_giPsfCollectStats,
    });
}

} // namespace vistrel::renderer
