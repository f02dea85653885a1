// Edge-aware filter of stochastically shadowed light, in two separable passes over a shadowed
// and an unshadowed image of the same light. FIRST_PASS filters both along rows into
// "FilteredShadowed" and "FilteredUnshadowed"; the second pass filters those along columns and
// writes the unfiltered unshadowed light times the filtered visibility
//     "UnfilteredUnshadowed" x clamp(filtered shadowed / filtered unshadowed, 0, 1)
// per channel into "FilteredImage" (added to it with ADD_RESULT). Both images are filtered with
// the same weights, so their ratio is the light-weighted mean visibility around the pixel, and
// the detail of the unfiltered light is kept.
//
// The radius is the pixel's noise ("NoiseEstimate", 0 to 1) times `maxRadius`: clean pixels are
// not blurred. Weights are a Gaussian of the pixel distance times the agreement of the
// neighbour's surface with the pixel's ("DepthNormals", reversed depth bits and the normal word):
// a neighbour off the pixel's tangent plane by more than PlaneTolerance of the pixel's distance,
// or turned away from its normal, does not count, so shadows stay sharp across depth and normal
// edges. Positions are rebuilt in view space with `xyToPos`, `depthToPos` and `projectionType`
// (0 perspective, 1 orthographic); normals turned into view space with `view`.
#if defined(_COMPUTE_)
#include "../Frame/GBufferEncoding.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1) uniform usampler2D DepthNormals;
layout(set = 0, binding = 2, r8) uniform readonly image2D NoiseEstimate;
layout(set = 0, binding = 3, rgba16f) uniform readonly image2D Shadowed;
layout(set = 0, binding = 4, rgba16f) uniform readonly image2D Unshadowed;
#if defined(FIRST_PASS)
layout(set = 0, binding = 5, rgba16f) uniform writeonly image2D FilteredShadowed;
layout(set = 0, binding = 6, rgba16f) uniform writeonly image2D FilteredUnshadowed;
#else
layout(set = 0, binding = 5, rgba16f) uniform readonly image2D UnfilteredUnshadowed;
#if defined(ADD_RESULT)
layout(set = 0, binding = 6, rgba16f) uniform image2D FilteredImage;
#else
layout(set = 0, binding = 6, rgba16f) uniform writeonly image2D FilteredImage;
#endif
#endif
layout(std140, set = 0, binding = 7) uniform SunShadowFilterParamsBlock
{
    mat4 view;
    vec4 xyToPos;
    vec2 depthToPos;
    ivec2 resolution;
    int maxRadius;
    int projectionType;
} SunShadowFilterParams;

const float PlaneTolerance = 0.02;
const float NormalPower = 16.0;

struct Surface {
    vec3 position;
    vec3 normal;
    float distance;
    bool valid;
};

Surface surfaceAt(ivec2 pixel, ivec2 size)
{
    Surface s;
    uvec2 word = texelFetch(DepthNormals, pixel, 0).rg;
    float depth = uintBitsToFloat(word.x);
    s.valid = depth > 0.0;
    // The reconstruction constants' v runs down from the top, the image's rows up from the bottom.
    vec2 uv = (vec2(pixel) + 0.5) / vec2(size);
    uv.y = 1.0 - uv.y;
    vec4 f = SunShadowFilterParams.xyToPos;
    vec2 d = SunShadowFilterParams.depthToPos;
    vec2 xy = uv * f.xy + f.zw;
    if (SunShadowFilterParams.projectionType == 1) {
        s.distance = d.x + d.y * depth;
        s.position = vec3(xy, -s.distance);
    } else {
        s.distance = d.x / max(depth + d.y, 1e-30);
        s.position = vec3(xy * s.distance, -s.distance);
    }
    s.normal = normalize(mat3(SunShadowFilterParams.view) * decodeNormalWord(word.y));
    return s;
}

float agreement(Surface centre, Surface other)
{
    if (!other.valid) {
        return 0.0;
    }
    float offPlane = abs(dot(centre.normal, other.position - centre.position)) / max(centre.distance, 1e-6);
    float plane = max(1.0 - offPlane / PlaneTolerance, 0.0);
    return plane * pow(max(dot(centre.normal, other.normal), 0.0), NormalPower);
}

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = max(min(SunShadowFilterParams.resolution, imageSize(Shadowed)), ivec2(1));
    size = min(size, textureSize(DepthNormals, 0));
    if (any(greaterThanEqual(pixel, size))) {
        return;
    }
    Surface centre = surfaceAt(pixel, size);
    float noise = imageLoad(NoiseEstimate, pixel).r;
    int radius = centre.valid ? int(round(clamp(noise, 0.0, 1.0) * float(max(SunShadowFilterParams.maxRadius, 0)))) : 0;
#if defined(FIRST_PASS)
    ivec2 direction = ivec2(1, 0);
#else
    ivec2 direction = ivec2(0, 1);
#endif
    float sigma = max(float(radius), 1.0) * 0.5;
    vec4 shadowed = max(imageLoad(Shadowed, pixel), vec4(0.0));
    vec4 unshadowed = max(imageLoad(Unshadowed, pixel), vec4(0.0));
    float total = 1.0;
    for (int i = -radius; i <= radius; ++i) {
        ivec2 p = pixel + i * direction;
        if (i == 0 || any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, size))) {
            continue;
        }
        float w = exp(-float(i * i) / (2.0 * sigma * sigma)) * agreement(centre, surfaceAt(p, size));
        if (w <= 0.0) {
            continue;
        }
        shadowed += w * max(imageLoad(Shadowed, p), vec4(0.0));
        unshadowed += w * max(imageLoad(Unshadowed, p), vec4(0.0));
        total += w;
    }
    shadowed /= total;
    unshadowed /= total;
#if defined(FIRST_PASS)
    imageStore(FilteredShadowed, pixel, shadowed);
    imageStore(FilteredUnshadowed, pixel, unshadowed);
#else
    vec4 visibility = clamp(shadowed / max(unshadowed, vec4(1e-8)), 0.0, 1.0);
    visibility = mix(vec4(0.0), visibility, greaterThan(unshadowed, vec4(1e-8)));
    vec4 light = max(imageLoad(UnfilteredUnshadowed, pixel), vec4(0.0)) * visibility;
#if defined(ADD_RESULT)
    light.rgb += imageLoad(FilteredImage, pixel).rgb;
    light.a = imageLoad(FilteredImage, pixel).a;
#endif
    imageStore(FilteredImage, pixel, light);
#endif
}
#endif
