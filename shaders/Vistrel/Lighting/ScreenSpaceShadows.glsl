// Screen-space shadows: a short march from a surface point toward its light through the frame's
// own depth, for the contacts and small casters whose shadow a shadow map's texels are too
// coarse to hold. SS_SHADOWS chooses the mode: 0 none (screenSpaceShadow is not defined), 1 a
// reduced march of 8 steps, 2 the standard march of 16 steps, 3 the standard march and the
// approximate shadow of the surface's own bumps (its normal map) from GeometricNormals.
// The march covers a tenth of the point's distance from the eye (never reaching the light);
// a step is blocked where the depth the camera sees at its pixel lies in front of it by less
// than a surface's assumed thickness, two steps (and two pixels) deep: a thicker gap is open
// space behind a nearer surface, such as the light passing under a roof's edge. A blocker near
// the march's end shades less, so that the shadow fades out rather than ending on a line. With
// BLUE_NOISE_SAMPLER (bound by the includer) the steps start at a point of the first step that the
// pixel's blue-noise sample (its second dimension) gives for the frame sample, so that the frames a
// view accumulates find a blocker that lies between two steps in some of them (steps starting at
// the same place in every frame drew the shadows' edges in teeth); without it at a point that the
// frame sample gives alike for every pixel.
// The includer declares CameraDataUbo and DepthNormals (the depth-normal cache, depth as float
// bits at the shading resolution); with FULLRES_DEPTHTRACING the depth is read from
// DepthTraceTexture, the same view's depth at the output resolution.
#if defined(SS_SHADOWS)
#if SS_SHADOWS > 0
#define SCREEN_SPACE_SHADOWS
#include "../Frame/WholeTexel.glsl"

#if defined(FULLRES_DEPTHTRACING)
layout(set = 0, binding = 15) uniform sampler2D DepthTraceTexture;
#endif
#if SS_SHADOWS == 3
layout(set = 0, binding = 16) uniform usampler2D GeometricNormals;
#endif

#if SS_SHADOWS == 1
const int ScreenShadowSteps = 8;
#else
const int ScreenShadowSteps = 16;
#endif
const float ScreenShadowReach = 0.1;

// Reversed depth of the frame at `uv` (0 where nothing was drawn).
float screenShadowDepth(vec2 uv)
{
#if defined(FULLRES_DEPTHTRACING)
    return textureLod(DepthTraceTexture, uv, 0.0).r;
#else
    // The frame is drawn into the corner of its targets that the shading resolution covers
    // (less than the whole while the frame is subsampled).
    ivec2 size = min(ivec2(CameraDataUbo.shadingResolution), textureSize(DepthNormals, 0));
    ivec2 texel = clamp(wholeTexel(uv * vec2(size)), ivec2(0), size - 1);
    return uintBitsToFloat(texelFetch(DepthNormals, texel, 0).r);
#endif
}

// Distances in front of the eye along its axis (viewAxisDistance) from reversed depths.
#include "../Post/ViewDepth.glsl"

// The share of the light that reaches `position` (world space, on a surface of unit normal
// `normal`) past what the frame's depth shows along `toLight` (unit, toward a light
// `lightDistance` away).
float screenSpaceShadow(vec3 position, vec3 normal, vec3 toLight, float lightDistance)
{
    vec4 clip = CameraDataUbo.viewProjection * vec4(position, 1.0);
    if (clip.w <= 0.0) {
        return 1.0;
    }
    float visible = 1.0;
#if SS_SHADOWS == 3
    // The bumps of a normal map shadow their neighbours where the shading normal turns from the
    // light while the surface itself still faces it.
    ivec2 size = min(ivec2(CameraDataUbo.shadingResolution), textureSize(GeometricNormals, 0));
    ivec2 pixel = clamp(ivec2((clip.xy / clip.w * 0.5 + 0.5) * vec2(size)), ivec2(0), size - 1);
    vec3 geometric = decodeNormalWord(texelFetch(GeometricNormals, pixel, 0).r);
    float surfaceCosine = dot(geometric, toLight);
    if (surfaceCosine > 0.0) {
        visible = clamp(dot(normal, toLight) / surfaceCosine * 2.0, 0.0, 1.0);
    }
#endif
    // One pixel's width on the surface: the march starts that far off it, and a blocker must lie
    // half of one in front of a step, so that a surface does not shadow itself between pixels.
    float pixelWorld = 2.0 * clip.w / (abs(CameraDataUbo.projection[1][1]) * CameraDataUbo.shadingResolution.y);
    float eyeDistance = length(position - CameraDataUbo.eyePosition);
    float reach = min(eyeDistance * ScreenShadowReach, lightDistance * 0.9);
    if (reach <= pixelWorld) {
        return visible;
    }
    vec3 start = position + normal * pixelWorld;
    float thickness = min(reach, 2.0 * max(reach / float(ScreenShadowSteps), pixelWorld));
#if defined(BLUE_NOISE_SAMPLER)
    float offset = blueNoise(wholeTexel(gl_FragCoord.xy), int(CameraDataUbo.frameSampleIndex), 1);
#else
    // The frame samples walk the start through the first step by the golden ratio's sequence,
    // the same at every pixel: a whole step out on the first.
    float offset = 1.0 - fract(0.618034 * float(CameraDataUbo.frameSampleIndex % 4096u));
#endif
    for (int i = 1; i <= ScreenShadowSteps; ++i) {
        float t = (float(i) - 1.0 + offset) / float(ScreenShadowSteps);
        vec4 stepClip = CameraDataUbo.viewProjection * vec4(start + toLight * (reach * t), 1.0);
        if (stepClip.w <= 0.0) {
            break;
        }
        vec3 ndc = stepClip.xyz / stepClip.w;
        if (any(greaterThan(abs(ndc.xy), vec2(1.0)))) {
            break;
        }
        float scene = screenShadowDepth(ndc.xy * 0.5 + 0.5);
        if (scene <= ndc.z) {
            continue; // the step lies in front of what the camera sees there, or over the sky
        }
        float gap = viewAxisDistance(ndc.z) - viewAxisDistance(scene);
        if (gap > 0.5 * pixelWorld && gap < thickness) {
            return visible * smoothstep(0.6, 1.0, t);
        }
    }
    return visible;
}

#endif
#endif
