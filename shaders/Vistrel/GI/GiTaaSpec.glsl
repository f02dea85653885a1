// The temporal accumulation of the traced reflections: this frame's reflections filtered in space
// ("ResolvedInput", rgb) blended into the accumulated reflections of the previous frame
// ("HistoryBuffer", rgb the mean, a its samples) where the previous view saw the same surface, into
// the first attachment (rgb the mean, a its samples); the second receives the accumulated
// brightness's mean and mean square and their samples (r, g, b), the next frame's "VarianceCache".
//
// - A pixel's surface ("Depth", reversed, 0 without one; "NormalTex", its shading-normal word) is
//   looked up where the previous view showed it: with USE_VELOCITY at the pixel's place minus its
//   screen velocity ("VelocityTex", current minus previous place in [0, 1] coordinates of the
//   view), so that the history follows a surface that moved of itself; otherwise where the
//   camera's motion takes it. Its history counts where the previous frame's depth and normal
//   there ("LastDepthNormals") are of the same surface (GiLastSurface.glsl).
// - The history keeps at most maxHistory samples. Its weight against the new frame's is its
//   samples' share; the blend value `blend` raises the new frame's share to at least itself (a
//   moving sun lets the old reflections go). With ROLLING_AVERAGE (a still view converging by
//   the frames' mean) the new frame weighs exactly `blend`, 1 / n for the n-th frame.
// - Otherwise the history is first clamped into the range of the new frame's 3 x 3 neighbourhood,
//   widened by twice the standard deviation of the pixel's brightness over the frames
//   (HISTORY_VARIANCE: "VarianceCache" holds it; without it no widening): what changed (a moved
//   object, a light switched) leaves no stale reflection behind, while a noisy pixel keeps its
//   history.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "GiBrightness.glsl"
#include "GiViewSpace.glsl"
#include "GiLastSurface.glsl"

layout(location = 0) out vec4 outAccumulated;
layout(location = 1) out vec4 outVariance;

layout(set = 0, binding = 1) uniform sampler2D ResolvedInput;
layout(set = 0, binding = 2) uniform sampler2D HistoryBuffer;
layout(set = 0, binding = 3) uniform sampler2D Depth;
layout(set = 0, binding = 4) uniform usampler2D LastDepthNormals;
layout(set = 0, binding = 7) uniform usampler2D NormalTex;
#if defined(USE_VELOCITY)
layout(set = 0, binding = 8) uniform sampler2D VelocityTex;
#endif
#if defined(HISTORY_VARIANCE)
layout(set = 0, binding = 5) uniform sampler2D VarianceCache;
#endif
layout(std140, set = 0, binding = 6) uniform GiTaaSpecParamsBlock
{
    // The current view to the previous view's uv (unused here: the previous view's own frustum
    // below places a point exactly as the traces do).
    mat4 reprojection;
    mat4 lastViewFromView;
    vec2 lastDepthToPos;
    vec2 subsampleRatio;
    float blend;
    float maxHistory;
    int rollingAverage;
    int projectionType;
    vec4 xyToPos;
    vec4 lastXyToPos;
    // This view's shaded size (xy) and the previous view's (zw).
    vec4 shadingResolution;
    vec2 depthToPos;
    int lastProjectionType;
    int unused;
} GiTaaSpecParams;

// How many standard deviations of the pixel's brightness over the frames widen its clamp.
const float VarianceWidening = 2.0;

// Where the previous view showed the point of the pixel `pixel` (`last`: the point in the previous
// view's space, as the camera's motion takes it) in that view's shaded part (pixels, rows from the top); false
// behind or outside it.
bool lastPlace(ivec2 pixel, vec3 last, out vec2 at)
{
    vec2 uv;
    at = vec2(0.0);
#if defined(USE_VELOCITY)
    ivec2 velocitySize = textureSize(VelocityTex, 0);
    uv = (vec2(pixel) + 0.5) / max(GiTaaSpecParams.shadingResolution.xy, vec2(1.0))
         - texelFetch(VelocityTex, min(pixel, velocitySize - 1), 0).rg;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThanEqual(uv, vec2(1.0)))) {
        return false;
    }
#else
    if (!giViewUv(last, GiTaaSpecParams.lastXyToPos, GiTaaSpecParams.lastProjectionType, uv)) {
        return false;
    }
#endif
    at = uv * max(GiTaaSpecParams.shadingResolution.zw, vec2(1.0));
    return true;
}

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 shading = ivec2(max(GiTaaSpecParams.shadingResolution.xy, vec2(1.0)));
    outAccumulated = vec4(0.0);
    outVariance = vec4(0.0);
    if (any(greaterThanEqual(pixel, shading))) {
        return;
    }
    float depth = texelFetch(Depth, pixel, 0).r;
    if (depth <= 0.0) {
        return;
    }
    vec3 current = max(texelFetch(ResolvedInput, pixel, 0).rgb, vec3(0.0));
    float brightness = giBrightness(current);

    // The previous view's record of this surface.
    vec3 here = giViewPosition(vec2(pixel) + 0.5, depth, GiTaaSpecParams.shadingResolution.xy, GiTaaSpecParams.xyToPos,
                               GiTaaSpecParams.depthToPos, GiTaaSpecParams.projectionType);
    vec3 last = (GiTaaSpecParams.lastViewFromView * vec4(here, 1.0)).xyz;
    vec2 at;
    bool seen = lastPlace(pixel, last, at)
                && giSameSurface(texelFetch(LastDepthNormals, min(ivec2(at), textureSize(LastDepthNormals, 0) - 1), 0).rg,
                                 -last.z, decodeNormalWord(texelFetch(NormalTex, pixel, 0).r),
                                 GiTaaSpecParams.lastDepthToPos, GiTaaSpecParams.lastProjectionType);
    if (!seen) {
        outAccumulated = vec4(current, 1.0);
        outVariance = vec4(brightness, brightness * brightness, 1.0, 0.0);
        return;
    }
    vec2 historyUv = at / vec2(textureSize(HistoryBuffer, 0));
    vec4 history = textureLod(HistoryBuffer, historyUv, 0.0);
    float kept = min(history.a, GiTaaSpecParams.maxHistory);
    vec3 moments = vec3(0.0);
#if defined(HISTORY_VARIANCE)
    moments = textureLod(VarianceCache, at / vec2(textureSize(VarianceCache, 0)), 0.0).rgb;
#endif
    float weight;
    if (GiTaaSpecParams.rollingAverage != 0) {
        weight = GiTaaSpecParams.blend;
    } else {
        weight = max(1.0 / (kept + 1.0), GiTaaSpecParams.blend);
        // The range of the new frame's neighbourhood on surfaces, widened by the pixel's noise.
        vec3 low = current;
        vec3 high = current;
        for (int y = -1; y <= 1; ++y) {
            for (int x = -1; x <= 1; ++x) {
                ivec2 q = clamp(pixel + ivec2(x, y), ivec2(0), shading - 1);
                if (texelFetch(Depth, q, 0).r > 0.0) {
                    vec3 c = max(texelFetch(ResolvedInput, q, 0).rgb, vec3(0.0));
                    low = min(low, c);
                    high = max(high, c);
                }
            }
        }
        float spread = 0.0;
        if (moments.b > 0.0) {
            spread = VarianceWidening * sqrt(max(moments.g - moments.r * moments.r, 0.0));
        }
        history.rgb = clamp(history.rgb, max(low - spread, vec3(0.0)), high + spread);
    }
    weight = clamp(weight, 0.0, 1.0);
    outAccumulated = vec4(mix(history.rgb, current, weight), kept + 1.0);
    vec2 squared = vec2(brightness, brightness * brightness);
    vec2 meanMoments = moments.b > 0.0 ? mix(moments.rg, squared, max(weight, 1.0 / (min(moments.b, kept) + 1.0)))
                                       : squared;
    outVariance = vec4(meanMoments, min(moments.b, kept) + 1.0, 0.0);
}
#endif
