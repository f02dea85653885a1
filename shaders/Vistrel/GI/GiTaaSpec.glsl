// The temporal accumulation of the traced reflections: this frame's reflections filtered in space
// ("ResolvedInput", rgb) blended into the accumulated reflections of the previous frame
// ("HistoryBuffer", rgb the mean, a its samples) where the previous view saw the same surface, into
// the first attachment (rgb the mean, a its samples); the second receives the accumulated
// exposed brightness's mean and mean square, their samples and the log2 of the exposure they were
// taken at (r, g, b, a), the next frame's "VarianceCache".
//
// - A pixel's surface ("Depth", reversed, 0 without one; "NormalTex", its shading-normal word) is
//   looked up where the previous view showed it: with USE_VELOCITY at the pixel's place minus its
//   screen velocity ("VelocityTex", current minus previous place in [0, 1] coordinates of the
//   view), so that the history follows a surface that moved of itself; otherwise where the
//   camera's motion takes it (`reprojection`). Its history counts where the previous frame's
//   depth and normal there ("LastDepthNormals") are of the same surface (GiLastSurface.glsl).
//   This view's own terms are its camera's ("CameraDataUbo").
// - VR: a head-mounted display shows the view. There, below the highest detail level and unless
//   the frames' mean converges the view, the previous frame's surfaces are not read
//   (WITHOUT_LAST_SURFACES): the history counts wherever the reprojection finds it in the
//   previous view, and the clamp alone keeps what changed from lingering.
// - The history keeps at most MAX_HISTORY samples. Its weight against the new frame's is its
//   samples' share; the blend value `blend` raises the new frame's share to at least itself (a
//   moving sun lets the old reflections go). With ROLLING_AVERAGE (a still view converging by
//   the frames' mean) the new frame weighs exactly `blend`, 1 / n for the n-th frame.
// - Otherwise the history is first clamped into the range of the new frame's 3 x 3 neighbourhood,
//   widened by twice the standard deviation of the pixel's brightness over the frames
//   (HISTORY_VARIANCE: "VarianceCache" holds it; without it no widening): what changed (a moved
//   object, a light switched) leaves no stale reflection behind, while a noisy pixel keeps its
//   history.
// - The clamp works in exposed units (EXPOSED: times the view's exposure, "ExposureSampler"'s r;
//   1 where it is not above 0): the light itself reaches tens of thousands, whose squares the
//   half-float moments could not hold. Moments taken at another exposure are brought to this
//   one's.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "../Frame/CameraData.glsl"
#include "GiBrightness.glsl"
#include "../Frame/WholeTexel.glsl"
#include "GiViewSpace.glsl"
#include "GiLastSurface.glsl"

layout(location = 0) out vec4 outAccumulated;
layout(location = 1) out vec4 outVariance;

layout(set = 0, binding = 1) uniform sampler2D ResolvedInput;
layout(set = 0, binding = 2) uniform sampler2D HistoryBuffer;
layout(set = 0, binding = 3) uniform sampler2D Depth;
#if !defined(WITHOUT_LAST_SURFACES)
layout(set = 0, binding = 4) uniform usampler2D LastDepthNormals;
#endif
layout(set = 0, binding = 7) uniform usampler2D NormalTex;
#if defined(USE_VELOCITY)
layout(set = 0, binding = 8) uniform sampler2D VelocityTex;
#endif
#if defined(HISTORY_VARIANCE)
layout(set = 0, binding = 5) uniform sampler2D VarianceCache;
#endif
#if defined(EXPOSED)
layout(set = 0, binding = 9) uniform sampler2D ExposureSampler;
#endif
layout(std140, set = 0, binding = 6) uniform GiTaaSpecParamsBlock
{
    mat4 reprojection;
    mat4 lastViewFromView;
    vec2 lastDepthToPos;
    vec2 subsampleRatio;
    float blend;
} GiTaaSpecParams;

// How many standard deviations of the pixel's brightness over the frames widen its clamp.
const float VarianceWidening = 2.0;

// The multiplier of the exposed units (1 without an exposure or before the first one).
float exposure()
{
#if defined(EXPOSED)
    float e = texelFetch(ExposureSampler, ivec2(0), 0).r;
    if (e > 0.0 && !isinf(e)) {
        return e;
    }
#endif
    return 1.0;
}

// Where the previous view showed the pixel `pixel` (its point `here` in this view's space) in that
// view's shaded part `lastShading` (pixels, rows from the top); false behind or outside it.
bool lastPlace(ivec2 pixel, vec3 here, vec2 shading, vec2 lastShading, out vec2 at)
{
    vec2 uv;
    at = vec2(0.0);
#if defined(USE_VELOCITY)
    ivec2 velocitySize = textureSize(VelocityTex, 0);
    uv = (vec2(pixel) + 0.5) / shading - texelFetch(VelocityTex, min(pixel, velocitySize - 1), 0).rg;
#else
    vec4 projected = GiTaaSpecParams.reprojection * vec4(here, 1.0);
    if (projected.w <= 0.0) {
        return false;
    }
    // As the previous view's texels lie (its first row at uv.y 0).
    uv = projected.xy / projected.w;
#endif
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThanEqual(uv, vec2(1.0)))) {
        return false;
    }
    at = uv * lastShading;
    return true;
}

void main()
{
    ivec2 pixel = wholeTexel(gl_FragCoord.xy);
    vec2 shadingSize = max(CameraDataUbo.shadingResolution, vec2(1.0));
    ivec2 shading = wholeTexel(shadingSize);
    float e = exposure();
    float logExposure = log2(e);
    outAccumulated = vec4(0.0);
    // Every texel says its exposure, so that a sample between texels is brought to the right one.
    outVariance = vec4(0.0, 0.0, 0.0, logExposure);
    if (any(greaterThanEqual(pixel, shading))) {
        return;
    }
    float depth = texelFetch(Depth, pixel, 0).r;
    if (depth <= 0.0) {
        return;
    }
    vec3 current = max(texelFetch(ResolvedInput, pixel, 0).rgb, vec3(0.0));
    float brightness = giBrightness(current) * e;

    // The previous view's record of this surface.
    vec3 here = giViewPosition(vec2(pixel) + 0.5, depth, shadingSize, CameraDataUbo.xyToPos, CameraDataUbo.depthToPos,
                               CameraDataUbo.projectionType);
    vec2 at;
    bool seen = lastPlace(pixel, here, shadingSize, shadingSize * GiTaaSpecParams.subsampleRatio, at);
#if !defined(WITHOUT_LAST_SURFACES)
    vec3 last = (GiTaaSpecParams.lastViewFromView * vec4(here, 1.0)).xyz;
    vec3 normal = decodeNormalWord(texelFetch(NormalTex, pixel, 0).r);
    vec3 towardsEye = mat3(CameraDataUbo.inverseView) * giTowardsEye(here, CameraDataUbo.projectionType);
    float grazing = giGrazingLeeway(-last.z, dot(normal, towardsEye), CameraDataUbo.xyToPos, shadingSize,
                                    CameraDataUbo.projectionType);
    seen = seen
           && giSameSurface(texelFetch(LastDepthNormals, min(wholeTexel(at), textureSize(LastDepthNormals, 0) - 1), 0).rg,
                            -last.z, normal, GiTaaSpecParams.lastDepthToPos, CameraDataUbo.projectionType, grazing);
#endif
    if (!seen) {
        outAccumulated = vec4(current, 1.0);
        outVariance = vec4(brightness, brightness * brightness, 1.0, logExposure);
        return;
    }
    vec2 historyUv = at / vec2(textureSize(HistoryBuffer, 0));
    vec4 history = textureLod(HistoryBuffer, historyUv, 0.0);
    float kept = min(history.a, float(MAX_HISTORY));
    vec3 moments = vec3(0.0);
#if defined(HISTORY_VARIANCE)
    vec4 cached = textureLod(VarianceCache, at / vec2(textureSize(VarianceCache, 0)), 0.0);
    // From the exposure the moments were taken at to this one.
    float rescale = exp2(logExposure - cached.a);
    moments = vec3(cached.r * rescale, cached.g * rescale * rescale, cached.b);
#endif
    float weight;
#if defined(ROLLING_AVERAGE)
    weight = GiTaaSpecParams.blend;
#else
    weight = max(1.0 / (kept + 1.0), GiTaaSpecParams.blend);
    // The range of the new frame's neighbourhood on surfaces, widened by the pixel's noise (in
    // exposed units).
    vec3 low = current * e;
    vec3 high = low;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            ivec2 q = clamp(pixel + ivec2(x, y), ivec2(0), shading - 1);
            if (texelFetch(Depth, q, 0).r > 0.0) {
                vec3 c = max(texelFetch(ResolvedInput, q, 0).rgb, vec3(0.0)) * e;
                low = min(low, c);
                high = max(high, c);
            }
        }
    }
    float spread = 0.0;
    if (moments.b > 0.0) {
        spread = VarianceWidening * sqrt(max(moments.g - moments.r * moments.r, 0.0));
    }
    history.rgb = clamp(history.rgb * e, max(low - spread, vec3(0.0)), high + spread) / e;
#endif
    weight = clamp(weight, 0.0, 1.0);
    outAccumulated = vec4(mix(history.rgb, current, weight), kept + 1.0);
    vec2 squared = vec2(brightness, brightness * brightness);
    vec2 meanMoments = moments.b > 0.0 ? mix(moments.rg, squared, max(weight, 1.0 / (min(moments.b, kept) + 1.0)))
                                       : squared;
    outVariance = vec4(meanMoments, min(moments.b, kept) + 1.0, logExposure);
}
#endif
