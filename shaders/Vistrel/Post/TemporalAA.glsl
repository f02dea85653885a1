// Temporal accumulation of an image: the current frame ("Output_Current") blended into the
// previous frame's result ("Output_Old") seen at the pixel's place in the previous frame.
//
// - The previous place: with USE_VELOCITY, the pixel's position minus its screen velocity
//   ("VelocityTex", current minus previous position in [0, 1] screen coordinates), taken from
//   the nearest surface of the 3 x 3 neighbourhood in "DepthTex"
//   (reversed depth) so that edges move with their foreground; otherwise `reprojection` maps the
//   pixel's normalised device position and depth to the previous frame's clip space.
// - The history is clipped towards the mean of the current 3 x 3 neighbourhood into the box of
//   mean +- BB_SIGMA standard deviations, so that what changed is not smeared, and then into the
//   range of the neighbourhood's values: across a high-contrast edge the box reaches beyond both
//   sides, and a history from outside that range (a frame before the light or the exposure
//   settled) would stay on as a dark or bright line along the edge.
// - The current frame's weight is `feedback`; with LUMABASED_FEEDBACK it rises up to four times
//   that where the clipped history's luminance differs much from the current one. A history
//   from outside the screen is not used.
// - With TONEMAP_SAMPLES the samples are blended after the exposure ("ExposureSampler") and a
//   luminance roll-off c / (1 + luma(c)), and brought back afterwards, so that single bright
//   samples do not dominate; with NO_HISTORY_CLAMP too the mean is of the exposed linear values,
//   as light adds up in a supersampled pixel.
// - With SHADING_RES the images cover the camera's shading resolution, the part of their
//   textures from the origin that the subsample factor leaves, and are read texel by texel at
//   the fragment's position; otherwise at the full-screen draw's coordinates. The history covers
//   the part the previous frame's factor left: the current part scaled by `historyRatio` (the
//   last camera's subsample ratio over the current one's; 1 when the factor stayed), and the
//   previous screen position is looked up within it.
// - With NO_HISTORY_CLAMP (a still camera refining its image) the history is read at the pixel
//   itself, neither clipped nor weighted by luminance: with feedback 1 / n the result is the mean
//   of the n frames so far.
// - With MASK_VIDEOTEXTURES a pixel whose geometric-normal word carries a value byte (bits 24 to
//   31, zero on ordinary surfaces) takes the current frame alone.
// - With DEBUG_HISTORY the output is the (reprojected, clipped) history alone.
// - "DepthTex" and "VelocityTex" may be larger than the images (a half-resolution image over the
//   full-resolution G-buffer): they are read at the same place of the screen.
#include "../Frame/CameraData.glsl"
#include "ViewDepth.glsl"
#include "../Frame/FullScreen.glsl"
#include "../Frame/WholeTexel.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D Output_Current;
layout(set = 0, binding = 2) uniform sampler2D Output_Old;
#if !defined(NO_HISTORY_CLAMP)
layout(set = 0, binding = 3) uniform sampler2D DepthTex;
#endif
#if defined(TONEMAP_SAMPLES)
layout(set = 0, binding = 4) uniform sampler2D ExposureSampler;
#endif
#if defined(USE_VELOCITY)
layout(set = 0, binding = 5) uniform sampler2D VelocityTex;
#endif
#if defined(MASK_VIDEOTEXTURES)
layout(set = 0, binding = 7) uniform usampler2D GeometricNormalsIsVideoTexture;
#endif
layout(std140, set = 0, binding = 6) uniform TemporalAAParamsBlock
{
    mat4 reprojection;
    vec2 historyRatio;
    float feedback;
} TemporalAAParams;

#if !defined(BB_SIGMA)
#define BB_SIGMA 1.0
#endif

const vec3 LumaWeights = vec3(0.2126, 0.7152, 0.0722);

float luma(vec3 c)
{
    return dot(c, LumaWeights);
}

float exposure()
{
#if defined(TONEMAP_SAMPLES)
    return max(texelFetch(ExposureSampler, ivec2(0), 0).r, 1e-8);
#else
    return 1.0;
#endif
}

vec4 toBlendSpace(vec4 c, float e)
{
    c = max(c, vec4(0.0));
#if defined(TONEMAP_SAMPLES)
    c.rgb *= e;
#if !defined(NO_HISTORY_CLAMP)
    c.rgb /= 1.0 + luma(c.rgb);
#endif
#endif
    return c;
}

vec4 fromBlendSpace(vec4 c, float e)
{
#if defined(TONEMAP_SAMPLES)
#if !defined(NO_HISTORY_CLAMP)
    c.rgb /= max(1.0 - luma(c.rgb), 1e-4);
#endif
    c.rgb /= e;
#endif
    return c;
}

// Moves `history` towards `centre` until it lies inside the box centre +- extent: colour and
// alpha each on their own. The box is never narrower than a thousandth of its centre, so that
// the rounding of the stored history does not count as a difference.
vec4 clipToBox(vec4 history, vec4 centre, vec4 extent)
{
    vec4 offset = history - centre;
    vec4 units = abs(offset) / max(extent, 1e-3 * abs(centre) + 1e-6);
    float largest = max(max(units.r, units.g), units.b);
    vec3 colour = largest > 1.0 ? centre.rgb + offset.rgb / largest : history.rgb;
    float alpha = units.a > 1.0 ? centre.a + offset.a / units.a : history.a;
    return vec4(colour, alpha);
}

// The texel of a texture of `auxSize` at the place of image pixel `p`.
ivec2 atImagePixel(ivec2 p, ivec2 auxSize)
{
    vec2 scale = vec2(auxSize) / vec2(textureSize(Output_Current, 0));
    return min(wholeTexel((vec2(p) + 0.5) * scale), auxSize - 1);
}

void main()
{
    float e = exposure();
#if defined(SHADING_RES)
    ivec2 size = wholeTexel(CameraDataUbo.shadingResolution);
#else
    ivec2 size = textureSize(Output_Current, 0);
#endif
    size = max(min(size, textureSize(Output_Current, 0)), ivec2(1));
    ivec2 pixel = wholeTexel(gl_FragCoord.xy);
#if !defined(SHADING_RES)
    // The interpolated coordinates are not negative at a pixel's centre; were they a hair below 0
    // the conversion would give texel 0 too.
    pixel = min(wholeTexel(max(inUv * vec2(size), vec2(0.0))), size - 1);
#endif
    vec2 uv = (vec2(pixel) + 0.5) / vec2(size);

#if defined(NO_HISTORY_CLAMP)
    // A running mean: the history is taken as it is, so only the pixel itself is read.
    vec4 current = toBlendSpace(texelFetch(Output_Current, clamp(pixel, ivec2(0), size - 1), 0), e);
#else
    vec4 current = vec4(0.0);
    vec4 sum = vec4(0.0);
    vec4 sumSquares = vec4(0.0);
    vec4 lowest = vec4(1e30);
    vec4 highest = vec4(-1e30);
    float nearest = -1.0;
    ivec2 nearestPixel = pixel;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            ivec2 p = clamp(pixel + ivec2(x, y), ivec2(0), size - 1);
            vec4 c = toBlendSpace(texelFetch(Output_Current, p, 0), e);
            if (x == 0 && y == 0) {
                current = c;
            }
            sum += c;
            sumSquares += c * c;
            lowest = min(lowest, c);
            highest = max(highest, c);
            float depth = texelFetch(DepthTex, atImagePixel(p, textureSize(DepthTex, 0)), 0).r;
            if (depth > nearest) {
                nearest = depth;
                nearestPixel = p;
            }
        }
    }
    vec4 mean = sum / 9.0;
    vec4 deviation = sqrt(max(sumSquares / 9.0 - mean * mean, vec4(0.0)));
#endif

#if defined(NO_HISTORY_CLAMP)
    vec2 previousUv = uv;
#elif defined(USE_VELOCITY)
    vec2 velocity = texelFetch(VelocityTex, atImagePixel(nearestPixel, textureSize(VelocityTex, 0)), 0).rg;
    vec2 previousUv = uv - velocity;
#else
    // `reprojection` takes the view-space position (from the unjittered projection) to the
    // previous frame's texture coordinates.
    float depth = texelFetch(DepthTex, atImagePixel(pixel, textureSize(DepthTex, 0)), 0).r;
    vec3 viewPosition = viewPositionThrough(CameraDataUbo.xyToPosUnjittered, uv, depth);
    vec4 previous = TemporalAAParams.reprojection * vec4(viewPosition, 1.0);
    vec2 previousUv = previous.xy / max(abs(previous.w), 1e-8) * sign(previous.w);
#endif

    float weight = TemporalAAParams.feedback;
    vec4 result = current;
#if defined(SHADING_RES)
    // The previous screen position within the part of the history that the last frame covered,
    // kept half a texel inside it so that the filter reads nothing beyond.
    vec2 covered = vec2(size) * TemporalAAParams.historyRatio;
    vec2 historyUv = clamp(previousUv * covered, vec2(0.5), max(covered - 0.5, vec2(0.5)))
                     / vec2(textureSize(Output_Old, 0));
#else
    vec2 historyUv = previousUv;
#endif
    if (all(greaterThanEqual(previousUv, vec2(0.0))) && all(lessThanEqual(previousUv, vec2(1.0)))) {
        vec4 history = toBlendSpace(textureLod(Output_Old, historyUv, 0.0), e);
#if !defined(NO_HISTORY_CLAMP)
        history = clamp(clipToBox(history, mean, BB_SIGMA * deviation), lowest, highest);
#endif
#if defined(LUMABASED_FEEDBACK) && !defined(NO_HISTORY_CLAMP)
        float a = luma(current.rgb);
        float b = luma(history.rgb);
        float difference = abs(a - b) / max(max(a, b), 0.2);
        weight = mix(weight, min(4.0 * weight, 1.0), clamp(difference * difference, 0.0, 1.0));
#endif
#if defined(MASK_VIDEOTEXTURES)
        ivec2 flagPixel = min(pixel, textureSize(GeometricNormalsIsVideoTexture, 0) - 1);
        uint word = texelFetch(GeometricNormalsIsVideoTexture, flagPixel, 0).r;
        if ((word >> 24) != 0u) {
            weight = 1.0;
        }
#endif
#if defined(DEBUG_HISTORY)
        weight = 0.0;
#endif
        result = mix(history, current, clamp(weight, 0.0, 1.0));
    }
    outColor = fromBlendSpace(result, e);
}
#endif
