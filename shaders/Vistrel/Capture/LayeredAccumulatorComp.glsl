// A screenshot's layers, averaged over its frames: history x (1 - weight) + this frame x weight.
// DEPTH_PASS: the distance beyond the near plane over the depth range, 0 at the near plane, 1 at
// the end of the range and for the sky. ALPHA_ONLY_PASS: the alpha mask alone, 1 where geometry
// covers the pixel. Without either: the alpha mask and the material and object ids of this
// frame's id targets (which may be of the render resolution, smaller than the layers).
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;

layout(set = 0, binding = 1) uniform sampler2D DepthTex;
layout(std140, set = 0, binding = 2) uniform LayeredAccumulatorCompParamsBlock
{
    float nearPlane;
    float depthRange;
    float weight;
} LayeredAccumulatorCompParams;

#if defined(DEPTH_PASS)
layout(set = 0, binding = 3) uniform sampler2D History;
layout(location = 0) out vec4 outDepth;
#else
layout(set = 0, binding = 4) uniform sampler2D HistoryAlphaMask;
layout(location = 0) out vec4 outAlphaMask;
#if !defined(ALPHA_ONLY_PASS)
layout(set = 0, binding = 5) uniform sampler2D HistoryMaterialId;
layout(set = 0, binding = 6) uniform sampler2D HistoryObjectId;
layout(set = 0, binding = 7) uniform sampler2D MaterialIdTex;
layout(set = 0, binding = 8) uniform sampler2D ObjectIdTex;
layout(location = 1) out vec4 outMaterialId;
layout(location = 2) out vec4 outObjectId;
#endif
#endif

// The same place in a target of another size (the G-buffer may be of the render resolution).
vec4 at(sampler2D source)
{
    vec2 size = vec2(textureSize(source, 0));
    ivec2 pixel = ivec2(inUv * size);
    return texelFetch(source, clamp(pixel, ivec2(0), ivec2(size) - 1), 0);
}

vec4 history(sampler2D source)
{
    return texelFetch(source, ivec2(gl_FragCoord.xy), 0);
}

vec4 blend(vec4 previous, vec4 current)
{
    float w = LayeredAccumulatorCompParams.weight;
    return previous * (1.0 - w) + current * w;
}

void main()
{
    // Reversed depth: 0 is the sky.
    float depth = at(DepthTex).r;
    float covered = depth > 0.0 ? 1.0 : 0.0;
#if defined(DEPTH_PASS)
    float value = 1.0;
    if (depth > 0.0) {
        float distance = CameraDataUbo.projectionType == 1
                             ? CameraDataUbo.depthToPos.x + CameraDataUbo.depthToPos.y * depth
                             : CameraDataUbo.depthToPos.x / max(depth + CameraDataUbo.depthToPos.y, 1e-30);
        float beyond = max(distance - LayeredAccumulatorCompParams.nearPlane, 0.0);
        float range = LayeredAccumulatorCompParams.depthRange;
        value = range > 0.0 ? clamp(beyond / range, 0.0, 1.0) : 1.0;
    }
    outDepth = blend(history(History), vec4(value, 0.0, 0.0, 1.0));
#else
    outAlphaMask = blend(history(HistoryAlphaMask), vec4(covered, 0.0, 0.0, 1.0));
#if !defined(ALPHA_ONLY_PASS)
    outMaterialId = blend(history(HistoryMaterialId), at(MaterialIdTex));
    outObjectId = blend(history(HistoryObjectId), at(ObjectIdTex));
#endif
#endif
}
#endif
