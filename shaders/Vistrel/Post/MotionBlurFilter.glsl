// The full-resolution motion blur: the image ("LdrSource") sampled along the pixel's dilated tile
// velocity ("VelocityDilated"), centred on the pixel, at points about 1.6 pixels apart (at most 15,
// at least 2; the image is sampled bilinearly, so closer points add little but their cost: every
// point costs three texture reads on a software GPU). With SAMPLE_DEPTH_WEIGHTING
// each sample counts as far as it would be smeared: a sample in front of the pixel (view depth
// from "DepthTex") by its own velocity ("VelocityTex", times the exposure fraction), one behind
// it by the pixel's velocity, and two moving together by both; so a still background does not
// smear over a moving foreground edge nor the other way round. Where the dilated tile says no
// surface lies within the smear's reach (blue 0), every depth read would be sky: they are not made;
// where it says every velocity within reach smears as far as the largest radius or further (alpha
// 1), every speed read would give that radius: those are not made either, unless a sample lies
// below or left of the image, where the velocity texture holds none. A subsampled frame's
// velocities and depths are read at the pixel's place in the part of their textures it shaded.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "ViewDepth.glsl"
#include "MotionBlurCommon.glsl"
#include "../Frame/WholeTexel.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D VelocityDilated;
layout(set = 0, binding = 2) uniform sampler2D LdrSource;
#if defined(SAMPLE_DEPTH_WEIGHTING)
layout(set = 0, binding = 3) uniform sampler2D VelocityTex;
layout(set = 0, binding = 4) uniform sampler2D DepthTex;
#endif
layout(std140, set = 0, binding = 5) uniform MotionBlurFilterParametersBlock
{
    mat4 reprojection;
    float maximumRadius;
    float exposureFraction;
} MotionBlurFilterParameters;

const int MaximumSampleCount = 15;
const float SampleSpacing = 1.6;

#if defined(SAMPLE_DEPTH_WEIGHTING)
// A G-buffer texture's extent (`whole`) and the part of it from the origin that the frame shaded
// (`shaded`): all of it, unless the frame was subsampled, when the image is the part the camera's
// shading resolution covers stretched over the whole view. Set once a pixel by main.
struct GBufferPart {
    vec2 whole;
    vec2 shaded;
    ivec2 last;
};
GBufferPart DepthPart;
GBufferPart VelocityPart;

GBufferPart gBufferPart(ivec2 size)
{
    vec2 shaded = min(CameraDataUbo.shadingResolution, vec2(size));
    return GBufferPart(vec2(size), shaded, ivec2(shaded) - 1);
}

// The texel of a G-buffer texture under the image's `uv`, inside its shaded part. A sample may lie
// below or left of the image, at a negative position, which the conversion over the whole texture
// (the lesser product there) truncates towards zero: within a texel of the edge it reads the first
// texel, further out none, as at full resolution. `inside` (a literal) says that `uv` is not
// negative, where the cheaper whole part gives the same texel.
ivec2 texelUnder(vec2 uv, GBufferPart part, bool inside)
{
    if (inside) {
        return min(wholeTexel(uv * part.shaded), part.last);
    }
    return min(ivec2(min(uv * part.shaded, uv * part.whole)), part.last);
}

float viewDistance(vec2 uv, bool surfaces, bool inside)
{
    if (!surfaces) {
        return 1e6;
    }
    float depth = texelFetch(DepthTex, texelUnder(uv, DepthPart, inside), 0).r;
    return depth <= 0.0 && CameraDataUbo.projectionType != 1 ? 1e6 : viewAxisDistance(depth);
}

float pixelSpeed(vec2 uv, vec2 resolution, bool inside)
{
    vec2 v = texelFetch(VelocityTex, texelUnder(uv, VelocityPart, inside), 0).rg;
    return min(length(v * resolution) * MotionBlurFilterParameters.exposureFraction,
               MotionBlurFilterParameters.maximumRadius);
}

float cone(float distance, float speed)
{
    return clamp(1.0 - distance / max(speed, 1e-3), 0.0, 1.0);
}

float cylinder(float distance, float speed)
{
    return 1.0 - smoothstep(0.95 * speed, 1.05 * speed + 1e-3, distance);
}

// 1 where a lies in front of b, fading over a small share of the distance.
float inFront(float a, float b)
{
    return clamp(1.0 - (a - b) / max(0.01 * min(a, b), 1e-4), 0.0, 1.0);
}

// The centre's colour and the samples' along the tile's velocity, each times its weight, summed
// (rgb), and the weights' sum (a). main calls it with `surfaces` and `fast` as literals, one call
// for each of their four pairs, so that each pixel runs a loop holding only its own reads and
// weights: without surfaces no depth and no comparison of depths, fast without speed reads, and
// the cone and the cylinder of the pixel's speed taken once for the sample's too, the same radius.
vec4 weightedSum(vec2 uv, vec2 resolution, vec2 tile, int sampleCount, vec3 centreColour, float centreDistance,
                 float centreSpeed, bool surfaces, bool fast)
{
    float radius = MotionBlurFilterParameters.maximumRadius;
    float ownSpeed = fast ? radius : centreSpeed;
    float totalWeight = 1.0 / max(ownSpeed, 1.0);
    vec3 sum = centreColour * totalWeight;
    for (int i = 0; i < sampleCount; ++i) {
        float t = (float(i) + 0.5) / float(sampleCount) - 0.5;
        if (abs(t) < 1e-4) {
            continue;
        }
        vec2 offset = tile * t;
        vec2 sampleUv = uv + offset / resolution;
        vec3 colour = textureLod(LdrSource, sampleUv, 0.0).rgb;
        float distance = length(offset);
        float sampleDistance = viewDistance(sampleUv, surfaces, false);
        float sampleSpeed = fast ? radius : pixelSpeed(sampleUv, resolution, false);
        // Sky against sky: each lies in front of the other (inFront gives 1 for equal distances).
        float front = surfaces ? inFront(sampleDistance, centreDistance) : 1.0;
        float back = surfaces ? inFront(centreDistance, sampleDistance) : 1.0;
        float w = front * cone(distance, sampleSpeed) + back * cone(distance, ownSpeed)
                  + 2.0 * cylinder(distance, sampleSpeed) * cylinder(distance, ownSpeed);
        sum += w * colour;
        totalWeight += w;
    }
    return vec4(sum, totalWeight);
}
#endif

void main()
{
    ivec2 size = textureSize(LdrSource, 0);
    vec2 resolution = vec2(size);
    ivec2 pixel = wholeTexel(gl_FragCoord.xy);
    vec2 uv = (vec2(pixel) + 0.5) / resolution;
    vec4 centre = texelFetch(LdrSource, min(pixel, size - 1), 0);
    vec4 tileValue = textureLod(VelocityDilated, uv, 0.0);
    vec2 tile = decodeTileVelocity(tileValue.rg, MotionBlurFilterParameters.maximumRadius);
    float tileSpeed = length(tile);
    if (tileSpeed < 0.5) {
        outColor = centre;
        return;
    }
#if defined(SAMPLE_DEPTH_WEIGHTING)
    bool surfaces = tileValue.b > 0.5;
    DepthPart = gBufferPart(textureSize(DepthTex, 0));
    VelocityPart = gBufferPart(textureSize(VelocityTex, 0));
    float centreDistance = viewDistance(uv, surfaces, true);
    int sampleCount = clamp(wholeTexel(ceil(tileSpeed / SampleSpacing)), 2, MaximumSampleCount);
    bool fast = false;
    if (tileValue.a > 0.5) {
        // The first and last samples, as the loop places them: the others lie between.
        vec2 firstUv = uv + tile * (0.5 / float(sampleCount) - 0.5) / resolution;
        vec2 lastUv = uv + tile * ((float(sampleCount - 1) + 0.5) / float(sampleCount) - 0.5) / resolution;
        vec2 size = vec2(textureSize(VelocityTex, 0));
        fast = all(greaterThan(min(firstUv, lastUv) * size, vec2(-1.0)));
    }
    float centreSpeed = fast ? MotionBlurFilterParameters.maximumRadius : pixelSpeed(uv, resolution, true);
    vec4 weighted;
    if (fast) {
        if (surfaces) {
            weighted = weightedSum(uv, resolution, tile, sampleCount, centre.rgb, centreDistance, centreSpeed, true, true);
        } else {
            weighted = weightedSum(uv, resolution, tile, sampleCount, centre.rgb, centreDistance, centreSpeed, false, true);
        }
    } else {
        if (surfaces) {
            weighted = weightedSum(uv, resolution, tile, sampleCount, centre.rgb, centreDistance, centreSpeed, true, false);
        } else {
            weighted = weightedSum(uv, resolution, tile, sampleCount, centre.rgb, centreDistance, centreSpeed, false, false);
        }
    }
    vec3 sum = weighted.rgb;
    float totalWeight = weighted.a;
#else
    float totalWeight = 1.0;
    vec3 sum = centre.rgb;
    int sampleCount = clamp(wholeTexel(ceil(tileSpeed / SampleSpacing)), 2, MaximumSampleCount);
    // Every sample weighs the same: the points are one step apart from the first, without a
    // division a sample, and the middle one of an odd count is the pixel itself.
    vec2 smear = tile / resolution;
    vec2 step = smear / float(sampleCount);
    vec2 firstUv = uv + step * 0.5 - smear * 0.5;
    int middle = (sampleCount & 1) != 0 ? sampleCount / 2 : -1;
    for (int i = 0; i < sampleCount; ++i) {
        if (i != middle) {
            sum += textureLod(LdrSource, firstUv + step * float(i), 0.0).rgb;
        }
    }
    totalWeight += float(middle >= 0 ? sampleCount - 1 : sampleCount);
#endif
    outColor = vec4(sum / totalWeight, centre.a);
}
#endif
