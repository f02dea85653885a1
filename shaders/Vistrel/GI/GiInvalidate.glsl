// The diffuse history carried over to this frame's view before the frame's rays are traced: for
// each pixel of the view's shaded part its surface (this frame's depth and normal,
// "GbufferDepthNormals") is looked up where the previous view showed it, and the previous ray
// cache ("HistoryBuffer": rgb mean radiance, a samples) there is kept when the previous frame
// showed the same surface there ("LastDepthNormals", the previous frame's depth and normals: at
// the distance expected of the point, facing the same way; GiLastSurface.glsl). Where it showed
// another surface (one that moved away, was removed or stood in front), none, or the point lay
// outside the previous view or behind it, the history is dropped (0). The kept samples are
// scaled by the history weight (0 drops all, as after a reset; the sun's move leaves a share).
// - Where the previous view showed the point: with USE_VELOCITY the pixel's place minus its
//   screen velocity ("VelocityTex", current minus previous place in [0, 1] coordinates of the
//   view), so that the history follows a surface that moved of itself; otherwise the camera's
//   motion alone (`reprojection`).
// OUTPUT_LUMA_SQ: the mean squared brightness of the history's samples ("LumaSqTex") is carried
// over with it into the second attachment (0 where the history is dropped).
// VR_MERGE (a stereo view whose eyes recycle each other's light): where the other eye
// ("DominantDiffuseGi", its diffuse ray cache, with "DominantEyeDepth", its reversed depth) saw
// the point (its depth there agrees with the point's within 1 %), its light is merged in: the
// share vrMerge of it into the history's light, the history's samples kept; where the history is
// dropped the other eye's light alone with that share of its samples (and no spread of the
// brightness).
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
#include "GiLastSurface.glsl"
#include "../Frame/WholeTexel.glsl"

layout(set = 0, binding = 1) uniform usampler2D GbufferDepthNormals;
layout(set = 0, binding = 2) uniform usampler2D LastDepthNormals;
layout(set = 0, binding = 3) uniform sampler2D HistoryBuffer;
#if defined(USE_VELOCITY)
layout(set = 0, binding = 6) uniform sampler2D VelocityTex;
#endif
#if defined(VR_MERGE)
#include "GiBrightness.glsl"
layout(set = 0, binding = 7) uniform sampler2D DominantDiffuseGi;
layout(set = 0, binding = 8) uniform sampler2D DominantEyeDepth;
#endif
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

// Where the previous view showed this view's point `position` at `at` (pixels of the shaded part
// `shading`): its uv there; false behind the previous camera.
bool lastUv(vec3 position, vec2 at, vec2 shading, out vec2 uv)
{
#if defined(USE_VELOCITY)
    ivec2 velocitySize = textureSize(VelocityTex, 0);
    uv = at / shading - texelFetch(VelocityTex, min(wholeTexel(at), velocitySize - 1), 0).rg;
    return true;
#else
    vec4 projected = GiInvalidateParams.reprojection * vec4(position, 1.0);
    uv = vec2(0.0);
    if (projected.w <= 0.0) {
        return false;
    }
    // As the previous view's texels lie (its first row at uv.y 0).
    uv = projected.xy / projected.w;
    return true;
#endif
}

// The history of the surface at this view's `position` (facing `normal`); false where the
// previous view showed another surface there or did not show the point.
bool lastHistory(vec3 position, vec3 normal, vec2 at, vec2 shading, out vec4 history, out ivec2 last)
{
    vec2 uv;
    last = ivec2(0);
    if (!lastUv(position, at, shading, uv) || any(lessThan(uv, vec2(0.0))) || any(greaterThanEqual(uv, vec2(1.0)))) {
        return false;
    }
    vec2 lastShading = shading * GiInvalidateParams.subsampleRatio;
    last = min(wholeTexel(uv * lastShading), textureSize(LastDepthNormals, 0) - 1);
    // The camera's motion takes the point into the previous view's space; a surface that moved
    // of itself (across the view) keeps its distance there.
    float expected = -(GiInvalidateParams.currentToLastView * vec4(position, 1.0)).z;
    vec3 towardsEye = mat3(CameraDataUbo.inverseView) * giTowardsEye(position, CameraDataUbo.projectionType);
    float grazing = giGrazingLeeway(expected, dot(normal, towardsEye), CameraDataUbo.xyToPos, shading,
                                    CameraDataUbo.projectionType);
    if (!giSameSurface(texelFetch(LastDepthNormals, last, 0).rg, expected, normal, GiInvalidateParams.lastDepthToPos,
                       CameraDataUbo.projectionType, grazing)) {
        return false;
    }
    ivec2 historySize = textureSize(HistoryBuffer, 0);
    history = texelFetch(HistoryBuffer, min(last / int(max(GiInvalidateParams.historyDivisor, 1u)), historySize - 1), 0);
    return true;
}

#if defined(VR_MERGE)
// The other eye's diffuse light at this view's `position` (pixels of the shaded part `shading`);
// false where that eye did not see the point.
bool dominantLight(vec3 position, vec2 shading, out vec4 light)
{
    light = vec4(0.0);
    vec4 projected = GiInvalidateParams.dominantReprojection * vec4(position, 1.0);
    if (projected.w <= 0.0) {
        return false;
    }
    vec3 uvz = projected.xyz / projected.w;
    if (any(lessThan(uvz.xy, vec2(0.0))) || any(greaterThanEqual(uvz.xy, vec2(1.0)))) {
        return false;
    }
    ivec2 depthSize = textureSize(DominantEyeDepth, 0);
    float seen = texelFetch(DominantEyeDepth, min(ivec2(uvz.xy * shading), depthSize - 1), 0).r;
    // Reversed depth falls with the distance: the same surface where both agree within 1 %.
    if (!(seen > 0.0) || abs(seen - uvz.z) > 0.01 * abs(uvz.z)) {
        return false;
    }
    ivec2 cacheSize = textureSize(DominantDiffuseGi, 0);
    light = texelFetch(DominantDiffuseGi, min(ivec2(uvz.xy * vec2(cacheSize)), cacheSize - 1), 0);
    return light.a > 0.0;
}
#endif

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
    uvec2 word = texelFetch(GbufferDepthNormals, wholeTexel(at), 0).rg;
    float depth = uintBitsToFloat(word.r);
    if (!(depth > 0.0) || GiInvalidateParams.historyWeight <= 0.0) {
        return;
    }
    vec4 history;
    ivec2 last;
    vec3 position = giViewPosition(at, depth, shading, CameraDataUbo.xyToPos, CameraDataUbo.depthToPos,
                                   CameraDataUbo.projectionType);
    bool kept = lastHistory(position, decodeNormalWord(word.g), at, shading, history, last);
#if defined(VR_MERGE)
    vec4 other;
    if (dominantLight(position, shading, other)) {
        float merge = clamp(GiInvalidateParams.vrMerge, 0.0, 1.0);
        if (kept) {
            history.rgb = mix(history.rgb, other.rgb, merge);
        } else {
            outReprojected = vec4(other.rgb, other.a * merge * GiInvalidateParams.historyWeight);
#if defined(OUTPUT_LUMA_SQ)
            float brightness = giBrightness(other.rgb);
            outLumaSq = brightness * brightness;
#endif
            return;
        }
    }
#endif
    if (!kept) {
        return;
    }
    outReprojected = vec4(history.rgb, history.a * GiInvalidateParams.historyWeight);
#if defined(OUTPUT_LUMA_SQ)
    outLumaSq = texelFetch(LumaSqTex, min(last, textureSize(LumaSqTex, 0) - 1), 0).r;
#endif
}
#endif
