// The GI rays of the frame marched across this frame's view before any is traced against the
// scene: one invocation a launch pixel of the trace (the same rays as GiTraceCommon.glsl's, from
// the same pixel and seed). The ray's line on the view's image is walked through the depth
// hierarchy of this frame's depth ("TraceDepthHierarchy": each level's texel the nearest reversed
// depth of its region, a level a halving): a region the ray stays in front of throughout is
// stepped over whole and the walk climbs a level; one it may reach behind is entered a level
// down. In the finest regions the ray meets the depth itself ("TraceDepthBottomTexture", the
// packed depth and normal words) pixel by pixel: the first pixel whose surface the ray has just
// gone behind (by no more than the depth its last step covered, a surface crossed rather than one
// passed behind) is its hit. A hit the previous view showed as well (its distance to the previous
// eye matches "HistoryDistance" there) takes the light that view's lit scene ("LastScene") showed.
// Rays that pass behind a surface, meet one the previous view did not show, leave the view or run
// out of steps are not answered: their launch pixels are listed ("FragList", counted in
// "NumMissedRaysBuffer") for the trace against the scene ("listed"), or with SS_RAYS_ONLY they see
// the sky. Without a previous view (no history or last scene) every ray is listed. RESET_LIST
// empties the list before a march (in the device's order of work). "GiParams" carries the march's
// block: the current view to the hierarchy's view and its depth terms. Where reflections show
// transparent surfaces (ALPHA_IN_REFLECTIONS) the hierarchy's second channel holds their depth:
// the rays that see glass (GiTraceParams.alphaLayers) are not answered where they may pass one.
#if defined(_COMPUTE_) && defined(RESET_LIST)
layout(local_size_x = 1) in;

layout(std430, set = 0, binding = 41) buffer NumMissedRaysBlock
{
    uint count;
}
NumMissedRaysBuffer;

void main()
{
    NumMissedRaysBuffer.count = 0u;
}
#elif defined(_COMPUTE_)
#extension GL_KHR_shader_subgroup_ballot : require
layout(local_size_x = 8, local_size_y = 8) in;

#if !defined(SS_RAYS_ONLY)
#define SCREEN_SPACE_LIST
#endif

// The march knows no scene: the shared shading code's queries answer nothing.
float traceSceneRay(vec3 origin, vec3 direction, float range, bool occluded)
{
    return -1.0;
}
float traceClosest(vec3 origin, vec3 direction, float range)
{
    return -1.0;
}
bool traceOccluded(vec3 origin, vec3 direction, float range)
{
    return false;
}
bool closestHitNormal(out vec3 normal)
{
    normal = vec3(0.0);
    return false;
}

#include "GiTraceCommon.glsl"
#include "../Frame/WholeTexel.glsl"

layout(std140, set = 0, binding = 42) uniform GiScreenSpaceParamsBlock
{
    // The launch grid and the most steps of a march.
    uvec2 grid;
    uint steps;
    uint padding;
} GiScreenSpaceParams;

layout(set = 0, binding = 43) uniform sampler2D TraceDepthHierarchy;
layout(set = 0, binding = 44) uniform usampler2D TraceDepthBottomTexture;
layout(std140, set = 0, binding = 45) uniform GiParamsBlock
{
    mat4 hierarchyProjection;
    mat4 hierarchyInverseProjection;
    mat4 currentPixelsToHierarchyView;
    mat4 currentViewToHierarchyView;
    mat4 alternativeView;
    mat4 projectionToTracePixels;
    mat4 projectionToDepthPixels;
    mat4 alphaAddition;
    uvec2 shadingResolution;
    vec2 inverseShadingResolution;
    uvec4 unused0;
    uvec4 zero;
    uvec2 unused1;
    vec2 depthToPos;
    vec2 traceResolution;
    uvec2 unused2;
    uint unused3;
    uint sampleIndex;
    int projectionType;
    float fovFactor;
    uint unused4;
    float diffuseSamples;
    int firstLayer;
    uint unused5;
} GiParams;

// The hierarchy view's image position (pixels of the shaded part, rows from the top) and reversed
// depth of a point of the current view's space.
vec3 hierarchyImagePoint(vec3 currentView)
{
    vec3 v = (GiParams.currentViewToHierarchyView * vec4(currentView, 1.0)).xyz;
    float linear = -v.z;
    vec2 xy;
    float depth;
    if (GiParams.projectionType == 1) {
        xy = v.xy;
        depth = (linear - GiParams.depthToPos.x) / GiParams.depthToPos.y;
    } else {
        xy = v.xy / max(linear, 1e-6);
        depth = GiParams.depthToPos.x / max(linear, 1e-6) - GiParams.depthToPos.y;
    }
    vec2 uv = (xy - PathtraceParams.xyToPos.zw) / PathtraceParams.xyToPos.xy;
    uv.y = 1.0 - uv.y;
    return vec3(uv * vec2(GiParams.shadingResolution), depth);
}

// The distance from the hierarchy's eye along its view of a reversed depth.
float linearDepth(float depth)
{
    if (GiParams.projectionType == 1) {
        return GiParams.depthToPos.x + GiParams.depthToPos.y * depth;
    }
    return GiParams.depthToPos.x / max(depth + GiParams.depthToPos.y, 1e-30);
}

// The light the previous view showed at a hit this view shows at `pixel`, and the ray's length;
// false where the previous view did not show it.
bool previousLight(GiPixelRay ray, ivec2 pixel, float depth, out vec3 radiance, out float rayLength)
{
    vec3 hit = (PathtraceParams.inverseView * vec4(currentViewPosition(vec2(pixel) + 0.5, depth), 1.0)).xyz;
    ivec2 seen;
    vec2 sceneUv;
    if (!previousPixel(hit, seen, sceneUv)
        || !sameDistance(texelFetch(HistoryDistance, seen, 0).r, length(hit - GiTraceParams.lastEye.xyz))) {
        return false;
    }
    radiance = textureLod(LastScene, sceneUv, 0.0).rgb;
    rayLength = length(hit - ray.origin);
    return true;
}

// The light this view answers the ray with, and the ray's length; false when it cannot.
bool marchThroughView(GiPixelRay ray, out vec3 radiance, out float rayLength)
{
    radiance = vec3(0.0);
    rayLength = -1.0;
    if (GiTraceParams.hasLastScene == 0 || GiTraceParams.hasHistory == 0) {
        return false;
    }
    // The view's own rotation about the eye, without inverting the inverse view.
    mat3 toView = mat3(PathtraceParams.rotation);
    vec3 origin = toView * (ray.origin - PathtraceParams.eye.xyz);
    vec3 direction = toView * ray.direction;
    float reach = clamp(PathtraceParams.rayRange, 1e-3, FarRay);
    if (GiParams.projectionType != 1) {
        if (origin.z >= 0.0) {
            return false;
        }
        // Short of the eye's plane: towards it the image grows without bound.
        if (direction.z > 0.0) {
            reach = min(reach, (-origin.z * 0.95) / direction.z);
        }
    }
    vec3 start = hierarchyImagePoint(origin);
    vec3 end = hierarchyImagePoint(origin + direction * reach);
    vec2 size = vec2(GiParams.shadingResolution);
    vec2 span = end.xy - start.xy;
    // The part of the image line within the view.
    float sMax = 1.0;
    for (int axis = 0; axis < 2; ++axis) {
        if (span[axis] > 0.0) {
            sMax = min(sMax, (size[axis] - 1e-3 - start[axis]) / span[axis]);
        } else if (span[axis] < 0.0) {
            sMax = min(sMax, (1e-3 - start[axis]) / span[axis]);
        }
    }
    float pixels = max(abs(span.x), abs(span.y));
    // The first step leaves the ray's own pixel.
    float s = min(1.5 / max(pixels, 1e-6), 1.0);
    if (sMax <= s) {
        return false;
    }
    ivec2 levelZero = textureSize(TraceDepthHierarchy, 0);
    int topLevel = textureQueryLevels(TraceDepthHierarchy) - 1;
    // Pixels a texel of the hierarchy's first level covers, as its build takes them: texel t the
    // pixels from floor(t x footprint) up to the next one's.
    vec2 footprint = vec2(textureSize(TraceDepthBottomTexture, 0)) / vec2(levelZero);
    int level = 0;
    // The ray's point at the last sample (the hierarchy's view is this view).
    vec3 previousPoint = origin;
    int steps = int(max(GiScreenSpaceParams.steps, 1u));
    for (int k = 0; k < steps && s < sMax; ++k) {
        vec2 p = mix(start.xy, end.xy, s);
        ivec2 firstLevelTexel = wholeTexel(ceil((floor(p) + 1.0) / footprint)) - 1;
        ivec2 cell = firstLevelTexel >> level;
        vec2 low = floor(vec2(cell << level) * footprint);
        vec2 high = floor(vec2((cell + 1) << level) * footprint);
        // Where the ray leaves the region.
        float exit = sMax;
        for (int axis = 0; axis < 2; ++axis) {
            if (span[axis] > 0.0) {
                exit = min(exit, (high[axis] - start[axis]) / span[axis]);
            } else if (span[axis] < 0.0) {
                exit = min(exit, (low[axis] - start[axis]) / span[axis]);
            }
        }
        exit = max(exit, s + 1e-3 / max(pixels, 1e-6));
        vec2 nearestTexel = texelFetch(TraceDepthHierarchy, min(cell, max(levelZero >> level, ivec2(1)) - 1), level).rg;
        float nearest = nearestTexel.r;
#if defined(ALPHA_IN_REFLECTIONS)
        // Rays that see glass stop before the transparent surfaces' depth (the second channel)
        // as before the opaque one.
        float nearestPane = GiTraceParams.alphaLayers != 0 ? nearestTexel.g : 0.0;
        nearest = max(nearest, nearestPane);
#endif
        // The farthest the ray gets within the region (the smaller reversed depth).
        float farthest = min(mix(start.z, end.z, s), mix(start.z, end.z, exit));
        if (farthest > nearest) {
            // In front of every surface there.
            s = exit;
            vec3 leaving = mix(start, end, s);
            previousPoint = currentViewPosition(leaving.xy, leaving.z);
            level = min(level + 1, topLevel);
            continue;
        }
        if (level > 0) {
            --level;
            continue;
        }
#if defined(ALPHA_IN_REFLECTIONS)
        if (nearestPane > 0.0 && farthest <= nearestPane) {
            // The ray may pass a pane here, which the view's lit scene shows over what lies behind
            // it: the structure answers it.
            return false;
        }
#endif
        // The finest region: the depth pixel by pixel.
        int count = clamp(wholeTexel(ceil((exit - s) * pixels)), 1, 4);
        for (int i = 0; i < count; ++i) {
            float t = mix(s, exit, (float(i) + 0.5) / float(count));
            vec3 q = mix(start, end, t);
            // (Negative positions, which the clamp takes to 0 either way, come out negative.)
            ivec2 pixel = clamp(wholeTexel(q.xy), ivec2(0), ivec2(GiParams.shadingResolution) - 1);
            float depth = uintBitsToFloat(texelFetch(TraceDepthBottomTexture, pixel, 0).r);
            float rayLinear = linearDepth(q.z);
            vec3 point = currentViewPosition(q.xy, q.z);
            if (depth > 0.0) {
                float surface = linearDepth(depth);
                float behind = rayLinear - surface - (0.003 * surface + 0.005);
                if (behind > 0.0) {
                    // A surface crossed, or one the ray passed behind (nothing is known there).
                    float thickness = 2.0 * distance(point, previousPoint) + 0.02 * surface;
                    return behind <= thickness && previousLight(ray, pixel, depth, radiance, rayLength);
                }
            }
            previousPoint = point;
        }
        s = exit;
        level = min(level + 1, topLevel);
    }
    return false;
}

void main()
{
    ivec2 launch = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(uvec2(launch), GiScreenSpaceParams.grid))) {
        return;
    }
    GiPixelRay ray;
    if (!pixelRay(launch, ray)) {
        return;
    }
    vec3 radiance;
    float rayLength;
    if (marchThroughView(ray, radiance, rayLength)) {
        storeRayRadiance(ray, radiance, rayLength);
        return;
    }
#if defined(SS_RAYS_ONLY)
    storeRayRadiance(ray, missedRayRadiance(ray), -1.0);
#else
    // The subgroup's unanswered lanes take their slots with one count between them: one lane
    // each on the shared counter would have the processors' threads queue on its cache line.
    uvec4 unanswered = subgroupBallot(true);
    uint first = 0u;
    if (subgroupElect()) {
        first = atomicAdd(NumMissedRaysBuffer.count, subgroupBallotBitCount(unanswered));
    }
    uint slot = subgroupBroadcastFirst(first) + subgroupBallotExclusiveBitCount(unanswered);
    if (slot < uint(FragList.pixels.length())) {
        FragList.pixels[slot] = uint(launch.x) | (uint(launch.y) << 16);
    }
#endif
}
#endif
