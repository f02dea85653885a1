// The silhouette of the entities of one highlight effect: every covered pixel is marked in
// "HighlightStencil" (red: covered; green: covered by an effect that tints its area; blue: by an
// outline-only effect) and takes the effect's slot plus one in "HighlightEffectIndex" (0 is no
// effect). With MANUAL_LOGIC_OP the marks are combined with the previous content
// ("PrevStencilTex", "PrevEffectIndexTex") by a bitwise or, and of two effects on one pixel the one
// in the higher slot keeps it. Depth is not tested: hidden parts of a highlighted entity show too.
// AUX_RENDERABLES: the entities are auxiliary renderables, their vertices placed by the model
// matrix of their instance record ("Matrices").
#include "../Frame/CameraData.glsl"
#if !defined(AUX_RENDERABLES)
#include "../Frame/SceneData.glsl"
#endif

#if defined(_VERTEX_) && defined(AUX_RENDERABLES)
struct ModelMatrices {
    mat4 model;
    mat4 normal;
};

layout(std430, set = 0, binding = 5) readonly buffer Matrices
{
    ModelMatrices matrices[];
};

layout(location = 0) in vec3 inPosition;
layout(location = 3) in uint inMatrixIndex;

void main()
{
    gl_Position = CameraDataUbo.viewProjection * (matrices[inMatrixIndex].model * vec4(inPosition, 1.0));
}
#elif defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;

void main()
{
    gl_Position = CameraDataUbo.viewProjection * (instanceTransform(instanceIndex(inInstance)) * vec4(inPosition, 1.0));
}
#endif

#if defined(_FRAGMENT_)
layout(set = 0, binding = 2) uniform sampler2D PrevStencilTex;
layout(set = 0, binding = 3) uniform usampler2D PrevEffectIndexTex;
layout(std140, set = 0, binding = 4) uniform EffectParamsBlock
{
    vec4 color;
    float saturation;
    uint effectVariant;
    uint effectIndex;
    uint outlineWidth;
} EffectParams;

layout(location = 0) out vec4 outStencil;
layout(location = 1) out uint outEffectIndex;

void main()
{
    const vec4 mark = EffectParams.effectVariant == 1u ? vec4(1.0, 0.0, 1.0, 1.0) : vec4(1.0, 1.0, 0.0, 1.0);
    const uint index = min(EffectParams.effectIndex, 7u) + 1u;
#if defined(MANUAL_LOGIC_OP)
    const ivec2 pixel = ivec2(gl_FragCoord.xy);
    outStencil = max(texelFetch(PrevStencilTex, pixel, 0), mark);
    outEffectIndex = max(texelFetch(PrevEffectIndexTex, pixel, 0).r, index);
#else
    outStencil = mark;
    outEffectIndex = index;
#endif
}
#endif
