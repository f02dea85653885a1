// The diffuse history carried over to this frame's view before the frame's rays are traced: for
// each pixel of the view's shaded part its surface (this frame's depth, "GbufferDepthNormals") is
// looked up where the previous view showed it, and the previous ray cache ("HistoryBuffer": rgb
// mean radiance, a samples) there is kept when the previous view found a surface at the same
// distance from its eye ("HistoryDistance", the previous frame's distances; 0 without geometry).
// Where it found another surface (one that moved, was removed or stands in front now), or the
// point lay outside the previous view or behind it, the history is dropped (0). The kept samples
// are scaled by the history weight (0 drops all, as after a reset; the sun's move leaves a share).
// OUTPUT_LUMA_SQ: the mean squared brightness of the history's samples ("LumaSqTex") is carried
// over with it into the second attachment (0 where the history is dropped).
// "GiInvalidateParams": this view's points (view space) to the previous view's uv (as its texels
// lie) and to its view space, the previous camera's depth terms, its sampling ratio to this one's,
// the history weight and the resolution divisors of the history and of the output.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outReprojected;
#if defined(OUTPUT_LUMA_SQ)
layout(location = 1) out float outLumaSq;
layout(set = 0, binding = 4) uniform sampler2D LumaSqTex;
#endif

#include "GiViewSpace.glsl"

layout(set = 0, binding = 1) uniform usampler2D GbufferDepthNormals;
layout(set = 0, binding = 2) uniform sampler2D HistoryDistance;
layout(set = 0, binding = 3) uniform sampler2D HistoryBuffer;
layout(std140, set = 0, binding = 5) uniform GiInvalidateParamsBlock
{
    mat4 reprojection;
    mat4 currentToLastView;
    mat4 dominantReprojection;
    mat4 dominantToView;
    vec2 lastDepthToPos;
    vec2 subsampleRatio;
    float historyWeight;
    float vrMerge;
    uint historyDivisor;
    uint outputDivisor;
} GiInvalidateParams;

// The history of the surface at this view's `position`; false where the previous view showed
// another surface there or did not show the point.
bool lastHistory(vec3 position, vec2 lastShading, out vec4 history, out ivec2 last)
{
    vec3 lastView = (GiInvalidateParams.currentToLastView * vec4(position, 1.0)).xyz;
    vec4 projected = GiInvalidateParams.reprojection * vec4(position, 1.0);
    if (projected.w <= 0.0) {
        return false;
    }
    // As the previous view's texels lie (its first row at uv.y 0).
    vec2 uv = projected.xy / projected.w;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThanEqual(uv, vec2(1.0)))) {
        return false;
    }
    last = ivec2(uv * lastShading);
    if (!sameDistance(texelFetch(HistoryDistance, last, 0).r, length(lastView))) {
        return false;
    }
    history = texelFetch(HistoryBuffer, last / int(max(GiInvalidateParams.historyDivisor, 1u)), 0);
    return true;
}

void main()
{
    outReprojected = vec4(0.0);
#if defined(OUTPUT_LUMA_SQ)
    outLumaSq = 0.0;
#endif
    vec2 shading = max(CameraDataUbo.shadingResolution, vec2(1.0));
    vec2 at = (floor(gl_FragCoord.xy) + 0.5) * float(max(GiInvalidateParams.outputDivisor, 1u));
    if (any(greaterThanEqual(at, shading))) {
        return;
    }
    float depth = uintBitsToFloat(texelFetch(GbufferDepthNormals, ivec2(at), 0).r);
    if (depth <= 0.0 || GiInvalidateParams.historyWeight <= 0.0) {
        return;
    }
    vec4 history;
    ivec2 last;
    vec3 position = giViewPosition(at, depth, shading, CameraDataUbo.xyToPos, CameraDataUbo.depthToPos,
                                   CameraDataUbo.projectionType);
    if (!lastHistory(position, shading * GiInvalidateParams.subsampleRatio, history, last)) {
        return;
    }
    outReprojected = vec4(history.rgb, history.a * GiInvalidateParams.historyWeight);
#if defined(OUTPUT_LUMA_SQ)
    outLumaSq = texelFetch(LumaSqTex, last, 0).r;
#endif
}
#endif
