// Ambient occlusion from the G-buffer's depth ("DepthTex", reversed) and shading normals
// ("NormalTex"): for each pixel, points on a disc of a fixed world radius around it, turned per
// pixel (a 4 x 4 interleaved pattern) and per frame (the Halton point of "SsaoParams"), are
// looked up in the depth buffer; every surface point found above the pixel's tangent plane and
// near it occludes in proportion to its height over the plane and falls off with its distance.
// Output: 1 unoccluded, towards 0 occluded; the background is unoccluded. The path-traced variant
// (PATHTRACE) keeps to a shorter radius, the contact occlusion that the path tracer's rays resolve
// poorly. FULL_RES: the output covers the render resolution (otherwise half of it) and takes more
// samples.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "../Frame/GBufferEncoding.glsl"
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

#if defined(PATHTRACE)
const float Radius = 0.2;
#else
const float Radius = 0.6;
#endif
#if defined(FULL_RES)
const int SampleCount = 16;
#else
const int SampleCount = 12;
#endif
const float Strength = 1.6;

void main()
{
    ivec2 depthSize = textureSize(DepthTex, 0);
    // The part of the depth buffer this frame shaded (a subsampled frame shades less than all).
    vec2 shaded = min(CameraDataUbo.shadingResolution, vec2(depthSize));
    vec2 uv = inUv;
    ivec2 pixel = min(ivec2(uv * shaded), depthSize - 1);
    float depth = texelFetch(DepthTex, pixel, 0).r;
    if (depth <= 0.0) {
        outColor = vec4(1.0);
        return;
    }
    vec2 fullUv = (vec2(pixel) + 0.5) / shaded;
    vec3 p = viewPositionAt(fullUv, depth);
    vec3 n = normalize(mat3(CameraDataUbo.view) * decodeNormalWord(texelFetch(NormalTex, pixel, 0).r));
    float distance = max(length(p), 1e-4);
    // The disc's radius in texture coordinates: the world radius over the width seen at this
    // distance (orthographic views see a fixed width).
    float seenWidth = CameraDataUbo.projectionType == 1 ? abs(CameraDataUbo.xyToPos.x)
                                                        : distance * max(SsaoParams.fovFactor, 1e-4);
    float radiusUv = Radius / seenWidth;
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    float interleaved = float(cell.x * 4 + cell.y) / 16.0;
    float angle = 6.2831853 * fract(SsaoParams.rotation.x + interleaved);
    float jitter = fract(SsaoParams.rotation.y + float((cell.x + 2 * cell.y) & 3) * 0.25);
    float occlusion = 0.0;
    for (int i = 0; i < SampleCount; ++i) {
        float t = (float(i) + jitter) / float(SampleCount);
        float a = angle + float(i) * 2.3999632;
        vec2 offset = vec2(cos(a), sin(a)) * radiusUv * sqrt(t);
        offset.x *= shaded.y / shaded.x;
        vec2 sampleUv = fullUv + offset;
        if (any(lessThan(sampleUv, vec2(0.0))) || any(greaterThan(sampleUv, vec2(1.0)))) {
            continue;
        }
        float sampleDepth = texelFetch(DepthTex, min(ivec2(sampleUv * shaded), depthSize - 1), 0).r;
        if (sampleDepth <= 0.0) {
            continue;
        }
        vec3 v = viewPositionAt(sampleUv, sampleDepth) - p;
        float lengthSquared = dot(v, v);
        float height = dot(v, n) - 0.01 * distance;
        float falloff = max(1.0 - lengthSquared / (Radius * Radius * 4.0), 0.0);
        occlusion += max(height, 0.0) / (sqrt(lengthSquared) + 0.01 * Radius) * falloff;
    }
    float ao = clamp(1.0 - Strength * occlusion / float(SampleCount), 0.0, 1.0);
    outColor = vec4(ao);
}
#endif
