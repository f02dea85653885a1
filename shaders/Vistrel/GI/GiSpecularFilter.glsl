// The traced reflections filtered in space into the view's resolution ("FilteredOut"): each pixel
// takes the mean of the reflection cache ("SpecRadiance", at the view's resolution or at half of
// it) at itself and at nine taps on a disc around it, whose directions the frame's nine rotations
// of "GiSpecularFilterParams" give (evenly spaced, turned each frame). The disc grows with the
// surface's roughness (a rough surface's reflection is blurred anyway; a polished one's is kept
// sharp) and, where the cache is at half resolution, covers at least the neighbouring cache
// texels. A tap counts by a falloff over the disc times how closely its surface agrees with the
// pixel's: normal (power 32 of their cosine), distance from the eye (relative difference, by the
// tap's reach) and roughness. Pixels without geometry take the cache as it stands; alpha keeps the cache's sample
// count at the pixel.
#if defined(_COMPUTE_)
#include "../Frame/GBufferEncoding.glsl"
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1) uniform usampler2D NormalTex;
layout(set = 0, binding = 2) uniform sampler2D SpecRadiance;
layout(set = 0, binding = 3) uniform sampler2D SurfaceDistance;
layout(set = 0, binding = 4, rgba16f) uniform writeonly image2D FilteredOut;
layout(std140, set = 0, binding = 5) uniform GiSpecularFilterParamsBlock
{
    // 1 / tan of half the horizontal and vertical fields of view (1 for an orthographic view).
    vec2 inverseTanHalfFov;
    // The size of the view's traced part.
    ivec2 resolution;
    // Tap k's direction: column 0 of its rotation (cos, sin), column 1 (-sin, cos).
    vec4 rotations[18];
    // The cache's texels per pixel of the view (1 or 0.5).
    vec2 cacheRatio;
    // The disc's radius in pixels at roughness 1 and its least radius.
    float roughRadius;
    float leastRadius;
} GiSpecularFilterParams;

const int Taps = 9;

// The cache's texel under pixel p of the view.
vec4 cacheAt(ivec2 p)
{
    ivec2 texel = ivec2(vec2(p) * GiSpecularFilterParams.cacheRatio);
    return texelFetch(SpecRadiance, clamp(texel, ivec2(0), textureSize(SpecRadiance, 0) - 1), 0);
}

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = min(GiSpecularFilterParams.resolution, imageSize(FilteredOut));
    if (any(greaterThanEqual(pixel, size))) {
        return;
    }
    vec4 centre = cacheAt(pixel);
    float distance = texelFetch(SurfaceDistance, pixel, 0).r;
    if (distance <= 0.0) {
        imageStore(FilteredOut, pixel, centre);
        return;
    }
    uint word = texelFetch(NormalTex, pixel, 0).r;
    vec3 normal = decodeNormalWord(word);
    float roughness = clamp(decodeNormalWordValue(word), 0.0, 1.0);
    float radius = max(GiSpecularFilterParams.roughRadius * roughness * roughness, GiSpecularFilterParams.leastRadius);
    vec3 sum = centre.rgb;
    float weights = 1.0;
    if (radius >= 0.5) {
        for (int k = 0; k < Taps; ++k) {
            vec2 direction = GiSpecularFilterParams.rotations[2 * k].xy;
            // Spread over the disc's area: tap k at the radius of its share of it.
            float reach = radius * sqrt((float(k) + 0.5) / float(Taps));
            ivec2 tap = pixel + ivec2(round(direction * reach));
            if (any(lessThan(tap, ivec2(0))) || any(greaterThanEqual(tap, size)) || tap == pixel) {
                continue;
            }
            float tapDistance = texelFetch(SurfaceDistance, tap, 0).r;
            if (tapDistance <= 0.0) {
                continue;
            }
            uint tapWord = texelFetch(NormalTex, tap, 0).r;
            float facing = pow(max(dot(normal, decodeNormalWord(tapWord)), 0.0), 32.0);
            // A slanted surface's distance changes along the view: the tolerance grows with the reach.
            float depth = exp(-abs(tapDistance - distance) / (0.02 * max(reach, 1.0) * distance + 1e-4));
            float likeness = exp(-8.0 * abs(clamp(decodeNormalWordValue(tapWord), 0.0, 1.0) - roughness));
            float falloff = exp(-2.0 * (reach / radius) * (reach / radius));
            float weight = facing * depth * likeness * falloff;
            sum += cacheAt(tap).rgb * weight;
            weights += weight;
        }
    }
    imageStore(FilteredOut, pixel, vec4(sum / weights, centre.a));
}
#endif
