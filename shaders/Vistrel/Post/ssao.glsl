// Ambient occlusion from the G-buffer's depth ("DepthTex", reversed) and shading normals
// ("NormalTex"): for each pixel, points on a disc of a fixed world radius around it, turned per
// pixel (a 4 x 4 interleaved pattern) and per frame (the Halton point of "SsaoParams"), are
// looked up in the depth buffer; every surface point found above the pixel's tangent plane and
// near it occludes in proportion to its height over the plane and falls off with its distance.
// A second, sparser disc of a building's size finds what hides the sky at that scale (the ground
// beside a house, in its lee, sees a wall over much of its sky): there only surface points above
// both the pixel's tangent plane and its horizontal plane count, since the sky box's land already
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
// The contact disc and the building-scale one (its strength makes ground 1.5 m from a long wall
// 6 m high lose about the 38 % of an even sky that the wall hides).
#if defined(FULL_RES)
const int SampleCount = 16;
const int FarSampleCount = 8;
#else
const int SampleCount = 12;
const int FarSampleCount = 6;
#endif
const float Strength = 1.6;
const float FarRadius = 5.0;
const float FarStrength = 3.0;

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
        vec2 sampleUv = disc.uv + offset;
        if (any(lessThan(sampleUv, vec2(0.0))) || any(greaterThan(sampleUv, vec2(1.0)))) {
            continue;
        }
        float sampleDepth = depthAt(min(wholeTexel(sampleUv * disc.shaded), disc.depthSize - 1), disc.depthSize);
        if (sampleDepth <= 0.0) {
            continue;
        }
        vec3 v = viewPositionAt(sampleUv, sampleDepth) - disc.p;
        float lengthSquared = dot(v, v);
        float height = min(dot(v, disc.n), dot(v, disc.horizon)) - 0.01 * disc.distance;
        float falloff = max(1.0 - lengthSquared / (radius * radius * 4.0), 0.0);
        occlusion += max(height, 0.0) / (sqrt(lengthSquared) + 0.01 * radius) * falloff;
    }
    return occlusion / float(count);
}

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
    float far = discOcclusion(disc, FarRadius, FarRadius / seenWidth, FarSampleCount, angle + 1.1, jitter);
    ao *= clamp(1.0 - FarStrength * far, 0.0, 1.0);
#endif
    outColor = vec4(ao);
}
#endif
