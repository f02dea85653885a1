// The traced reflections filtered in space into the view's resolution ("FilteredOut"): each pixel
// takes the mean of the reflection cache ("SpecRadiance", at the view's resolution or at half of
// it) at itself and at nine taps on a disc around it, whose directions the frame's nine rotations
// of "GiSpecularFilterParams" give (evenly spaced, turned each frame). The disc grows with the
// surface's roughness (a rough surface's reflection is blurred anyway; a polished one's is kept
// sharp) and, where the cache is at half resolution, covers at least the neighbouring cache
// texels. A tap counts by a falloff over the disc times how closely its surface agrees with the
// pixel's: normal (power 32 of their cosine), distance from the eye (relative difference, by the
// tap's reach) and roughness. Pixels without geometry take the cache as it stands; alpha keeps the cache's sample
// count at the pixel. Where the half-size cache was traced sparsely (`sparse`, while the view
// moves: one texel of each 2 x 2 block of texels, at one pixel of it, so one traced pixel for each
// 4 x 4 pixels), the taps are the traced pixels of the pixel's block and of the eight blocks
// around it (blocks apart by about the disc's radius), each counting by the falloff at its
// distance and by how closely its surface agrees with the pixel's; a pixel that found no agreeing
// surface takes the mean of the neighbouring blocks' reflections.
#if defined(_COMPUTE_)
#include "../Frame/GBufferEncoding.glsl"
#include "../Frame/WholeTexel.glsl"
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
    // Where the cache was traced sparsely: xy the texel of each 2 x 2 block of it that was traced,
    // zw the pixel of that texel's 2 x 2 pixels; x below 0 where it was not.
    ivec4 sparse;
} GiSpecularFilterParams;

const int Taps = 9;

// The cache's texel under pixel p of the view (where it was traced sparsely: its block's traced
// texel).
ivec2 cacheTexel(ivec2 p)
{
    ivec2 texel = wholeTexel(vec2(p) * GiSpecularFilterParams.cacheRatio);
    if (GiSpecularFilterParams.sparse.x >= 0) {
        // As the trace clamps its block's texel to the traced part.
        ivec2 traced = (GiSpecularFilterParams.resolution + 1) / 2;
        texel = min(texel / 2 * 2 + GiSpecularFilterParams.sparse.xy, traced - 1);
    }
    return clamp(texel, ivec2(0), textureSize(SpecRadiance, 0) - 1);
}

vec4 cacheAt(ivec2 p)
{
    return texelFetch(SpecRadiance, cacheTexel(p), 0);
}

// The pixel whose reflection stands for pixel p: p itself, or where the cache was traced sparsely
// the pixel its block's texel was traced at.
ivec2 tracedPixel(ivec2 p)
{
    if (GiSpecularFilterParams.sparse.x < 0) {
        return p;
    }
    return min(cacheTexel(p) * 2 + GiSpecularFilterParams.sparse.zw, GiSpecularFilterParams.resolution - 1);
}

// How closely the surface at `at` agrees with the pixel's (`normal`, `distance` from the eye,
// `roughness`), `reach` pixels off, times e^`falloff` (the disc's falloff at the tap): 0 where
// `at` shows none. The exponents of the distance's, the roughness's and the falloff's weights are
// summed into one exponential, the cosine's power 32 taken by five squarings: on a software
// device each exponential and power is a long polynomial a lane.
float surfaceLikeness(ivec2 at, float reach, vec3 normal, float distance, float roughness, float falloff)
{
    float atDistance = texelFetch(SurfaceDistance, at, 0).r;
    if (atDistance <= 0.0) {
        return 0.0;
    }
    uint word = texelFetch(NormalTex, at, 0).r;
    float facing = max(dot(normal, decodeNormalWord(word)), 0.0);
    facing *= facing;
    facing *= facing;
    facing *= facing;
    facing *= facing;
    facing *= facing;
    // A slanted surface's distance changes along the view: the tolerance grows with the reach.
    float depth = -abs(atDistance - distance) / (0.02 * max(reach, 1.0) * distance + 1e-4);
    float likeness = -8.0 * abs(clamp(decodeNormalWordValue(word), 0.0, 1.0) - roughness);
    return facing * exp(depth + likeness + falloff);
}

// The mean of the traced reflections of the blocks around pixel p's (none: 0), for a pixel whose
// disc found no agreeing surface.
vec4 neighbouringBlocks(ivec2 p, ivec2 size)
{
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec4 cached = cacheAt(clamp(p + ivec2(x, y) * 4, ivec2(0), size - 1));
            if (cached.a > 0.0) {
                sum += vec4(cached.rgb, 1.0);
            }
        }
    }
    return sum.a > 0.0 ? vec4(sum.rgb / sum.a, 1.0) : vec4(0.0);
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
    if (GiSpecularFilterParams.sparse.x >= 0) {
        // The blocks' traced pixels around: a block of 4 x 4 pixels, the blocks a step apart.
        sum = vec3(0.0);
        weights = 0.0;
        int step = 4 * max(wholeTexel(radius / 4.0 + 0.5), 1);
        for (int y = -1; y <= 1; ++y) {
            for (int x = -1; x <= 1; ++x) {
                ivec2 traced = tracedPixel(clamp(pixel + ivec2(x, y) * step, ivec2(0), size - 1));
                float reach = length(vec2(traced - pixel));
                float falloff = -2.0 * (reach / radius) * (reach / radius);
                float weight =
                    traced == pixel ? 1.0 : surfaceLikeness(traced, reach, normal, distance, roughness, falloff);
                sum += texelFetch(SpecRadiance, cacheTexel(traced), 0).rgb * weight;
                weights += weight;
            }
        }
        if (!(weights > 0.0)) {
            imageStore(FilteredOut, pixel, neighbouringBlocks(pixel, size));
            return;
        }
        imageStore(FilteredOut, pixel, vec4(sum / weights, 1.0));
        return;
    }
    if (radius >= 0.5) {
        for (int k = 0; k < Taps; ++k) {
            vec2 direction = GiSpecularFilterParams.rotations[2 * k].xy;
            // Spread over the disc's area: tap k at the radius of its share of it.
            float reach = radius * sqrt((float(k) + 0.5) / float(Taps));
            ivec2 tap = pixel + wholeOffset(round(direction * reach));
            if (any(lessThan(tap, ivec2(0))) || any(greaterThanEqual(tap, size)) || tap == pixel) {
                continue;
            }
            float falloff = -2.0 * (reach / radius) * (reach / radius);
            float weight = surfaceLikeness(tap, reach, normal, distance, roughness, falloff);
            sum += cacheAt(tap).rgb * weight;
            weights += weight;
        }
    }
    imageStore(FilteredOut, pixel, vec4(sum / weights, centre.a));
}
#endif
