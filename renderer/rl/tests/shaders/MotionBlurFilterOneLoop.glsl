// The reference for motion blur's full-resolution filter (MotionBlurFilter.glsl): one loop that
// decides at every sample, from the pixel's tile, which reads and weights it takes, as the filter
// did before it chose a loop of its own for each kind of tile. The filter must draw the same
// pixels, bit for bit. Loaded into a test's shader folder, beside the installed "Vistrel" folder.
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
// below or left of the image, where the velocity texture holds none.
#include "Vistrel/Frame/CameraData.glsl"
#include "Vistrel/Frame/FullScreen.glsl"
#include "Vistrel/Post/ViewDepth.glsl"
#include "Vistrel/Post/MotionBlurCommon.glsl"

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
float viewDistance(vec2 uv, bool surfaces)
{
    if (!surfaces) {
        return 1e6;
    }
    ivec2 size = textureSize(DepthTex, 0);
    float depth = texelFetch(DepthTex, min(ivec2(uv * vec2(size)), size - 1), 0).r;
    return depth <= 0.0 && CameraDataUbo.projectionType != 1 ? 1e6 : viewAxisDistance(depth);
}

float pixelSpeed(vec2 uv, vec2 resolution)
{
    ivec2 size = textureSize(VelocityTex, 0);
    vec2 v = texelFetch(VelocityTex, min(ivec2(uv * vec2(size)), size - 1), 0).rg;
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
#endif

void main()
{
    vec2 resolution = vec2(textureSize(LdrSource, 0));
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec2 uv = (vec2(pixel) + 0.5) / resolution;
    vec4 centre = texelFetch(LdrSource, min(pixel, ivec2(resolution) - 1), 0);
    vec4 tileValue = textureLod(VelocityDilated, uv, 0.0);
    vec2 tile = decodeTileVelocity(tileValue.rg, MotionBlurFilterParameters.maximumRadius);
    float tileSpeed = length(tile);
    if (tileSpeed < 0.5) {
        outColor = centre;
        return;
    }
#if defined(SAMPLE_DEPTH_WEIGHTING)
    bool surfaces = tileValue.b > 0.5;
    float centreDistance = viewDistance(uv, surfaces);
    int sampleCount = clamp(int(ceil(tileSpeed / SampleSpacing)), 2, MaximumSampleCount);
    bool fast = false;
    if (tileValue.a > 0.5) {
        // The first and last samples, as the loop places them: the others lie between.
        vec2 firstUv = uv + tile * (0.5 / float(sampleCount) - 0.5) / resolution;
        vec2 lastUv = uv + tile * ((float(sampleCount - 1) + 0.5) / float(sampleCount) - 0.5) / resolution;
        vec2 size = vec2(textureSize(VelocityTex, 0));
        fast = all(greaterThan(min(firstUv, lastUv) * size, vec2(-1.0)));
    }
    float radius = MotionBlurFilterParameters.maximumRadius;
    float centreSpeed = fast ? radius : pixelSpeed(uv, resolution);
    float totalWeight = 1.0 / max(centreSpeed, 1.0);
    vec3 sum = centre.rgb * totalWeight;
#else
    float totalWeight = 1.0;
    vec3 sum = centre.rgb;
    int sampleCount = clamp(int(ceil(tileSpeed / SampleSpacing)), 2, MaximumSampleCount);
#endif
    for (int i = 0; i < sampleCount; ++i) {
        float t = (float(i) + 0.5) / float(sampleCount) - 0.5;
        if (abs(t) < 1e-4) {
            continue;
        }
        vec2 offset = tile * t;
        vec2 sampleUv = uv + offset / resolution;
        vec3 colour = textureLod(LdrSource, sampleUv, 0.0).rgb;
#if defined(SAMPLE_DEPTH_WEIGHTING)
        float distance = length(offset);
        float sampleDistance = viewDistance(sampleUv, surfaces);
        float sampleSpeed = fast ? radius : pixelSpeed(sampleUv, resolution);
        // Sky against sky: each lies in front of the other (inFront gives 1 for equal distances).
        float front = surfaces ? inFront(sampleDistance, centreDistance) : 1.0;
        float back = surfaces ? inFront(centreDistance, sampleDistance) : 1.0;
        float w = front * cone(distance, sampleSpeed) + back * cone(distance, centreSpeed)
                  + 2.0 * cylinder(distance, sampleSpeed) * cylinder(distance, centreSpeed);
#else
        float w = 1.0;
#endif
        sum += w * colour;
        totalWeight += w;
    }
    outColor = vec4(sum / totalWeight, centre.a);
}
#endif
