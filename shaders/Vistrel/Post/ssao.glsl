// Ambient occlusion from the G-buffer's depth ("DepthTex", reversed) and shading normals
// ("NormalTex"): for each pixel, points on a disc of a fixed world radius around it, turned per
// pixel (a 4 x 4 interleaved pattern) and per frame (the Halton point of "SsaoParams"), are
// looked up in the depth buffer; every surface point found above the pixel's tangent plane and
// near it occludes in proportion to its height over the plane and falls off with its distance.
// At a building's scale (the ground beside a house, in its lee, sees a wall over much of its sky)
// the surface points along a line through the pixel in the image give the horizons of the slice of
// the hemisphere that the eye's ray and that line span, and the slice's cosine-weighted sky below
// them is hidden: the wall's share of the sky however the eye sees it, along the ground or from
// above. Only the sky above the horizontal counts as hidden, since the sky box's land already
// stands for what lies below the horizon.
// Output: 1 unoccluded, towards 0 occluded; the background is unoccluded. The path-traced variant
// (PATHTRACE) keeps to the shorter radius alone, the contact occlusion that the path tracer's rays
// resolve poorly. FULL_RES: the output covers the render resolution (otherwise half of it) and
// takes more samples. DEPTH_BLOCKS: the depth of the pixel and of its discs' points comes from the
// copy of the depth in 4 x 4 blocks ("SsaoDepthBlocks", DepthBlocks.glsl), which holds the same
// values and which the device reads for fewer cycles than the depth texture.
#extension GL_EXT_control_flow_attributes : require
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "../Frame/GBufferEncoding.glsl"
#include "../Frame/WholeTexel.glsl"
#include "DepthBlocks.glsl"
#include "ViewDepth.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform usampler2D NormalTex;
layout(set = 0, binding = 2) uniform sampler2D DepthTex;
layout(std140, set = 0, binding = 3) uniform SsaoParamsBlock
{
    vec2 rotation;
    float fovFactor;
} SsaoParams;
#if defined(DEPTH_BLOCKS)
layout(std430, set = 0, binding = 4) readonly buffer SsaoDepthBlocksBlock
{
    float depths[];
} SsaoDepthBlocks;
#endif

// The depth at a texel of the depth buffer (of `depthSize` texels).
float depthAt(ivec2 texel, ivec2 depthSize)
{
#if defined(DEPTH_BLOCKS)
    return SsaoDepthBlocks.depths[depthBlockIndex(texel, depthSize.x)];
#else
    return texelFetch(DepthTex, texel, 0).r;
#endif
}

#if defined(PATHTRACE)
const float Radius = 0.2;
#else
const float Radius = 0.6;
#endif
// The contact disc's points, and the building-scale slice's points on each side of the pixel.
#if defined(FULL_RES)
const int SampleCount = 16;
#else
const int SampleCount = 12;
#endif
const int FarSteps = 3;
const float Strength = 1.6;
// How far the building-scale slice reaches, in metres: a house's walls and roof over the ground
// beside it. Surfaces farther from the pixel's point hide nothing of its sky.
const float FarRadius = 10.0;

// One disc's share of the hemisphere hidden (unscaled): `count` points over a disc of `radius`
// metres (`radiusUv` in texture coordinates) around the pixel's surface point `p`, turned by
// `angle` and pushed out by `jitter`; a point occludes by its height over the tangent plane of the
// normal `n` and, when `horizon` is not `n`, over the plane of `horizon` too.
struct Disc {
    vec3 p;
    vec3 n;
    vec3 horizon;
    vec2 uv;
    vec2 shaded;
    ivec2 depthSize;
    float distance;
};

// The surface the depth buffer shows at `sampleUv`, as its offset `v` from the pixel's point;
// false off the image and over the background.
bool surfaceAt(Disc disc, vec2 sampleUv, out vec3 v)
{
    v = vec3(0.0);
    if (any(lessThan(sampleUv, vec2(0.0))) || any(greaterThan(sampleUv, vec2(1.0)))) {
        return false;
    }
    float sampleDepth = depthAt(min(wholeTexel(sampleUv * disc.shaded), disc.depthSize - 1), disc.depthSize);
    if (sampleDepth <= 0.0) {
        return false;
    }
    v = viewPositionAt(sampleUv, sampleDepth) - disc.p;
    return true;
}

// The points of a disc lie a golden angle apart: each direction is the last one turned by it
// (one sine and cosine a disc rather than a point).
const float GoldenAngle = 2.3999632;
const vec2 GoldenTurn = vec2(cos(GoldenAngle), sin(GoldenAngle));

float discOcclusion(Disc disc, float radius, float radiusUv, int count, float angle, float jitter)
{
    float occlusion = 0.0;
    vec2 direction = vec2(cos(angle), sin(angle));
    // Unrolled (the count is a constant of each call): the device runs the points without a loop's
    // bookkeeping.
    [[unroll]] for (int i = 0; i < count; ++i) {
        float t = (float(i) + jitter) / float(count);
        vec2 offset = direction * radiusUv * sqrt(t);
        direction = vec2(direction.x * GoldenTurn.x - direction.y * GoldenTurn.y,
                         direction.x * GoldenTurn.y + direction.y * GoldenTurn.x);
        offset.x *= disc.shaded.y / disc.shaded.x;
        vec3 v;
        if (!surfaceAt(disc, disc.uv + offset, v)) {
            continue;
        }
        float lengthSquared = dot(v, v);
        float height = min(dot(v, disc.n), dot(v, disc.horizon)) - 0.01 * disc.distance;
        float falloff = max(1.0 - lengthSquared / (radius * radius * 4.0), 0.0);
        occlusion += max(height, 0.0) / (sqrt(lengthSquared) + 0.01 * radius) * falloff;
    }
    return occlusion / float(count);
}

#if !defined(PATHTRACE)
// The cosine-weighted light of the directions of a slice from the eye's ray out to the angle `a`
// (negative on the slice's other side), for the normal's angle `n` in the slice (its cosine and
// sine in `cs`): the integral of cos(t - n) |sin t| from 0 to `a`, which grows with `a` over the
// hemisphere.
float sliceWeight(float a, float n, vec2 cs)
{
    return sign(a) * 0.25 * (-cos(2.0 * a - n) + cs.x + 2.0 * a * cs.y);
}

// The slice's weight between the angles `from` and `to` that lies above the horizontal (the
// angles within a quarter turn of the up's angle `up`), none where `to` is below `from`.
float weightAbove(float from, float to, float up, float n, vec2 cs)
{
    float a = max(from, up - 1.5707963);
    float b = min(to, up + 1.5707963);
    return b > a ? sliceWeight(b, n, cs) - sliceWeight(a, n, cs) : 0.0;
}

// The share of the cosine-weighted hemisphere of the normal `disc.n` that the surfaces on screen
// within FarRadius hide above the horizontal (`disc.horizon` the up): the slice of the hemisphere
// through the eye's ray along the image direction `angle` (FarSteps points on each side of the
// pixel, evenly spaced out to `radiusUv` or the image's edge, pushed out by `jitter`); on each
// side the surface point nearest the eye's ray in angle is the horizon, and the slice's
// directions between it and the tangent plane are hidden where they lie above the horizontal.
float sliceOcclusion(Disc disc, float radiusUv, float angle, float jitter)
{
    vec3 eye = CameraDataUbo.projectionType == 1 ? vec3(0.0, 0.0, 1.0) : normalize(-disc.p);
    vec2 line = vec2(cos(angle), sin(angle));
    // The image direction in the view's frame (its v runs up with y), made square to the eye's ray.
    vec3 side = vec3(line, 0.0);
    side = normalize(side - eye * dot(side, eye));
    vec3 axis = cross(side, eye);
    vec3 normal = disc.n - axis * dot(disc.n, axis);
    float normalLength = length(normal);
    if (normalLength < 1e-4) {
        return 0.0;
    }
    // A normal turned away from the eye (at a silhouette) is taken edge-on.
    float n = clamp(atan(dot(normal, side), dot(normal, eye)), -1.5707963, 1.5707963);
    float up = atan(dot(disc.horizon, side), dot(disc.horizon, eye));
    float low = n - 1.5707963;
    float high = n + 1.5707963;
    vec2 cs = vec2(cos(n), sin(n));
    // On each side the horizon's cosine to the eye's ray: at most the tangent plane's at first.
    float nearCosine = -cs.y;
    float farCosine = cs.y;
    // The line's reach each way (`radiusUv` is a share of the image's width: as many pixels down as
    // across), kept within the image: points beyond its edge would find nothing.
    vec2 reach = line * radiusUv * vec2(1.0, disc.shaded.x / disc.shaded.y);
    vec2 ahead = mix(disc.uv, 1.0 - disc.uv, step(0.0, reach)) / max(abs(reach), vec2(1e-6));
    vec2 behind = mix(1.0 - disc.uv, disc.uv, step(0.0, reach)) / max(abs(reach), vec2(1e-6));
    float reachAhead = min(1.0, min(ahead.x, ahead.y));
    float reachBehind = min(1.0, min(behind.x, behind.y));
    [[unroll]] for (int i = 0; i < 2 * FarSteps; ++i) {
        float direction = i < FarSteps ? reachAhead : -reachBehind;
        float t = (float(i % FarSteps) + jitter) / float(FarSteps);
        vec3 v;
        if (!surfaceAt(disc, disc.uv + reach * (direction * t), v)) {
            continue;
        }
        float lengthSquared = dot(v, v);
        // The pixel's own neighbourhood is the contact disc's.
        float nearest = 0.02 * disc.distance + 0.05;
        if (lengthSquared > FarRadius * FarRadius || lengthSquared < nearest * nearest) {
            continue;
        }
        // Lowered by a hundredth of the distance, as the contact disc's points are, so that the
        // pixel's own surface stays below its tangent plane.
        v -= disc.n * (0.01 * disc.distance);
        // The angle from the eye's ray grows as the cosine falls; a point across the ray stands on it.
        float along = dot(v, side) * (i < FarSteps ? 1.0 : -1.0);
        float cosine = along < 0.0 ? 1.0 : dot(v, eye) * inversesqrt(dot(v, v));
        if (i < FarSteps) {
            nearCosine = max(nearCosine, cosine);
        } else {
            farCosine = max(farCosine, cosine);
        }
    }
    float near = min(acos(clamp(nearCosine, -1.0, 1.0)), high);
    float far = max(-acos(clamp(farCosine, -1.0, 1.0)), low);
    // Over the slices' turns about the eye's ray, the projected normal's length times the slice's
    // weight of the whole hemisphere averages to one: the same times the hidden weight is this
    // slice's estimate of the hidden share.
    return clamp(normalLength * (weightAbove(near, high, up, n, cs) + weightAbove(low, far, up, n, cs)), 0.0, 1.0);
}
#endif

void main()
{
    ivec2 depthSize = textureSize(DepthTex, 0);
    // The part of the depth buffer this frame shaded (a subsampled frame shades less than all).
    vec2 shaded = min(CameraDataUbo.shadingResolution, vec2(depthSize));
    vec2 uv = inUv;
    // Held at 0 from below: the interpolated coordinate is never negative, and the whole part
    // taken from the float's bits is the truncation only from 0 up.
    ivec2 pixel = min(wholeTexel(max(uv * shaded, vec2(0.0))), depthSize - 1);
    float depth = depthAt(pixel, depthSize);
    if (depth <= 0.0) {
        outColor = vec4(1.0);
        return;
    }
    Disc disc;
    disc.uv = (vec2(pixel) + 0.5) / shaded;
    disc.p = viewPositionAt(disc.uv, depth);
    disc.n = normalize(mat3(CameraDataUbo.view) * decodeNormalWord(texelFetch(NormalTex, pixel, 0).r));
    disc.horizon = disc.n;
    disc.shaded = shaded;
    disc.depthSize = depthSize;
    disc.distance = max(length(disc.p), 1e-4);
    // The disc's radius in texture coordinates: the world radius over the width seen at this
    // distance (orthographic views see a fixed width).
    float seenWidth = CameraDataUbo.projectionType == 1 ? abs(CameraDataUbo.xyToPos.x)
                                                        : disc.distance * max(SsaoParams.fovFactor, 1e-4);
    ivec2 cell = wholeTexel(gl_FragCoord.xy) & 3;
    float interleaved = float(cell.x * 4 + cell.y) / 16.0;
    float angle = 6.2831853 * fract(SsaoParams.rotation.x + interleaved);
    float jitter = fract(SsaoParams.rotation.y + float((cell.x + 2 * cell.y) & 3) * 0.25);
    float ao = clamp(1.0 - Strength * discOcclusion(disc, Radius, Radius / seenWidth, SampleCount, angle, jitter),
                     0.0, 1.0);
#if !defined(PATHTRACE)
    // Only what stands above the horizontal: the world's up in the view's frame.
    disc.horizon = normalize(mat3(CameraDataUbo.view) * vec3(0.0, 1.0, 0.0));
    ao *= 1.0 - sliceOcclusion(disc, FarRadius / seenWidth, angle + 1.1, jitter);
#endif
    outColor = vec4(ao);
}
#endif
