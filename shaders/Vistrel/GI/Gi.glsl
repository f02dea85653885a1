// The GI rays of the frame marched through the previous view before any is traced against the
// scene: one invocation a launch pixel of the trace (the same rays as GiTraceCommon.glsl's, from
// the same pixel and seed). The march follows the ray across the previous view's image in steps
// of about a pixel or more (at most `steps`), comparing each point's distance from the previous
// eye with the distance stored there ("HistoryDistance", interpolated between neighbours of one
// surface). The first point behind the stored surface by no more than the step (a surface crossed,
// not one passed behind) is refined by bisection and the ray takes the light that the previous
// frame's lit scene ("LastScene") showed there. Rays that pass behind a surface, leave the view or
// end their march without a crossing are not answered: their launch pixels are listed ("FragList",
// counted in "NumMissedRaysBuffer") for the trace against the scene ("listed"), or with
// SS_RAYS_ONLY they see the sky. Without a previous view (no history or last scene) every ray is
// listed. RESET_LIST empties the list before a march (in the device's order of work).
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
layout(local_size_x = 8, local_size_y = 8) in;

#if !defined(SS_RAYS_ONLY)
#define SCREEN_SPACE_LIST
#endif

// The march knows no scene: the shared shading code's queries answer nothing.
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

layout(std140, set = 0, binding = 42) uniform GiScreenSpaceParamsBlock
{
    // The launch grid and the most steps of a march.
    uvec2 grid;
    uint steps;
    uint padding;
} GiScreenSpaceParams;

// The previous view's distance from its eye to its surface under a world point, interpolated
// between the four nearest pixels where they show one surface (the nearest pixel's otherwise);
// 0 where that view shows no surface. False outside that view.
bool storedDistanceAt(vec3 point, out float stored, out vec2 sceneUv)
{
    ivec2 nearest;
    if (!previousPixel(point, nearest, sceneUv)) {
        return false;
    }
    vec2 size = max(GiTraceParams.shadingResolution.zw, vec2(1.0));
    vec2 at = sceneUv * size - 0.5;
    ivec2 base = ivec2(floor(at));
    vec2 f = at - vec2(base);
    ivec2 top = ivec2(size) - 1;
    float d00 = texelFetch(HistoryDistance, clamp(base, ivec2(0), top), 0).r;
    float d10 = texelFetch(HistoryDistance, clamp(base + ivec2(1, 0), ivec2(0), top), 0).r;
    float d01 = texelFetch(HistoryDistance, clamp(base + ivec2(0, 1), ivec2(0), top), 0).r;
    float d11 = texelFetch(HistoryDistance, clamp(base + ivec2(1, 1), ivec2(0), top), 0).r;
    float low = min(min(d00, d10), min(d01, d11));
    float high = max(max(d00, d10), max(d01, d11));
    if (low > 0.0 && high <= low * 1.1) {
        // One surface: its reciprocal distance is nearly linear across the image.
        float r = mix(mix(1.0 / d00, 1.0 / d10, f.x), mix(1.0 / d01, 1.0 / d11, f.x), f.y);
        stored = 1.0 / r;
    } else {
        stored = texelFetch(HistoryDistance, nearest, 0).r;
    }
    return true;
}

// The previous view's image position (pixels of its shaded part) and depth of a world point.
vec3 previousImagePoint(vec3 point)
{
    vec3 v = (GiTraceParams.lastView * vec4(point, 1.0)).xyz;
    float w = GiTraceParams.lastProjectionType == 1 ? 1.0 : max(-v.z, 1e-6);
    vec2 xy = GiTraceParams.lastProjectionType == 1 ? v.xy : v.xy / w;
    vec2 uv = (xy - GiTraceParams.lastXyToPos.zw) / GiTraceParams.lastXyToPos.xy;
    uv.y = 1.0 - uv.y;
    return vec3(uv * max(GiTraceParams.shadingResolution.zw, vec2(1.0)), w);
}

// Where a point is against the previous view's surface under it: > 0 behind it by that much,
// <= 0 in front (or nothing there); false outside the view.
bool behindBy(vec3 point, out float behind, out float stored, out vec2 sceneUv)
{
    if (!storedDistanceAt(point, stored, sceneUv)) {
        return false;
    }
    float distance = length(point - GiTraceParams.lastEye.xyz);
    behind = stored > 0.0 ? distance - stored - (0.003 * stored + 0.005) : -1.0;
    return true;
}

// The light the previous view answers the ray with, and the ray's length; false when it cannot.
bool marchThroughPreviousView(GiPixelRay ray, out vec3 radiance, out float rayLength)
{
    radiance = vec3(0.0);
    rayLength = -1.0;
    if (GiTraceParams.hasLastScene == 0 || GiTraceParams.hasHistory == 0) {
        return false;
    }
    float range = clamp(GiTraceParams.rayRange, 1e-3, FarRay);
    vec3 start = previousImagePoint(ray.origin);
    vec3 lastOrigin = (GiTraceParams.lastView * vec4(ray.origin, 1.0)).xyz;
    if (GiTraceParams.lastProjectionType != 1 && lastOrigin.z >= 0.0) {
        return false;
    }
    // The ray's end, short of the previous eye's plane: towards that eye the image grows without
    // bound.
    vec3 lastDirection = mat3(GiTraceParams.lastView) * ray.direction;
    float reach = range;
    if (GiTraceParams.lastProjectionType != 1 && lastDirection.z > 0.0) {
        float nearest = 0.05 * -lastOrigin.z;
        reach = min(reach, (-lastOrigin.z - nearest) / lastDirection.z);
    }
    vec3 end = previousImagePoint(ray.origin + ray.direction * reach);
    vec2 size = max(GiTraceParams.shadingResolution.zw, vec2(1.0));
    vec2 span = end.xy - start.xy;
    // The part of the image line within the view.
    float sMax = 1.0;
    for (int axis = 0; axis < 2; ++axis) {
        if (span[axis] > 0.0) {
            sMax = min(sMax, (size[axis] - 0.5 - start[axis]) / span[axis]);
        } else if (span[axis] < 0.0) {
            sMax = min(sMax, (0.5 - start[axis]) / span[axis]);
        }
    }
    float pixels = max(abs(span.x), abs(span.y));
    // The first step leaves the ray's own pixel.
    float sMin = min(1.5 / max(pixels, 1e-6), 1.0);
    if (sMax <= sMin) {
        return false;
    }
    int steps = int(clamp(ceil(pixels * (sMax - sMin)), 1.0, float(max(GiScreenSpaceParams.steps, 1u))));
    uint state = hash(uint(ray.pixel.x) * 7919u + uint(ray.pixel.y) * 104729u + GiTraceParams.randomSeed * 31u);
    float jitter = random01(state);
    float previousT = 0.0;
    vec3 previousPoint = ray.origin;
    for (int k = 0; k < steps; ++k) {
        float s = sMin + (sMax - sMin) * (float(k) + jitter) / float(steps);
        // The image is linear in the ray's parameter over the depth (the reciprocal depth is
        // linear in the image).
        float t = GiTraceParams.lastProjectionType == 1 ? s : s * start.z / mix(end.z, start.z, s);
        vec3 point = ray.origin + ray.direction * (reach * t);
        float behind;
        float stored;
        vec2 sceneUv;
        if (!behindBy(point, behind, stored, sceneUv)) {
            return false;
        }
        if (behind > 0.0) {
            // A surface crossed, or one the ray passed behind (nothing is known there).
            float thickness = 2.0 * distance(point, previousPoint) + 0.02 * stored;
            if (behind > thickness) {
                return false;
            }
            float low = previousT;
            float high = t;
            for (int i = 0; i < 6; ++i) {
                float middle = 0.5 * (low + high);
                float b;
                float st;
                vec2 uv;
                if (behindBy(ray.origin + ray.direction * (reach * middle), b, st, uv) && b > 0.0) {
                    high = middle;
                } else {
                    low = middle;
                }
            }
            vec3 hit = ray.origin + ray.direction * (reach * high);
            if (!storedDistanceAt(hit, stored, sceneUv)) {
                return false;
            }
            radiance = textureLod(LastScene, sceneUv, 0.0).rgb;
            rayLength = reach * high;
            return true;
        }
        previousT = t;
        previousPoint = point;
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
    if (marchThroughPreviousView(ray, radiance, rayLength)) {
        storeRayRadiance(ray, radiance, rayLength);
        return;
    }
#if defined(SS_RAYS_ONLY)
    storeRayRadiance(ray, missedRayRadiance(ray), -1.0);
#else
    uint slot = atomicAdd(NumMissedRaysBuffer.count, 1u);
    if (slot < uint(FragList.pixels.length())) {
        FragList.pixels[slot] = uint(launch.x) | (uint(launch.y) << 16);
    }
#endif
}
#endif
