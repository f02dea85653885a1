// Depth of shadow casters as seen from a light (reversed depth: nearer is larger).
// Without LINEAR_DEPTH (the sun's maps) the projection's own depth is written and the casters
// are pushed away from the light by `depthOffset`. With LINEAR_DEPTH (artificial lights) the
// map holds 1 - distance / far, the distance measured from the light's position, so that spot
// and cube maps are compared alike; the caster's distance grows by the bias: `biasUnits` steps
// of the 16-bit map plus `slopeFactor` times the distance's change across one texel.
// With RASTERISER_DEPTH_BIAS (the sun's cascades) the pipeline's depth bias moves the depth:
// `depthOffset` steps of the float depth's precision plus `slopeFactor` times the triangle's
// depth slope (negative values push casters away from the sun); the shaders leave it as the
// projection gives it, so that the fragments are depth tested before they run.
// With MASK_TEXTURES (casters whose material may have a mask texture; SCENE_TEXTURES says where
// the textures are) the caster's texture coordinates and material reach the fragment stage, and
// texels its mask hides cast nothing.
// With ANIMATE_VEGETATION (animated vegetation while the wind blows) the casters sway as the
// geometry passes sway them (VegetationSway.glsl), by the wind of "VegetationWindParams".
#if !defined(SCENE_TEXTURES)
#define SCENE_TEXTURES 0
#endif
#if SCENE_TEXTURES == 0
#undef MASK_TEXTURES
#endif
#if defined(MASK_TEXTURES) && SCENE_TEXTURES == 1
#extension GL_EXT_nonuniform_qualifier : require
#endif
#include "../Frame/SceneData.glsl"
#if defined(MASK_TEXTURES)
// The web scene side's casters bring their mask's layer and transformation.
#define WEB_MASK_ONLY
#include "../Frame/MaterialTextures.glsl"

// 1 while the back faces are drawn: they show the back material.
layout(std140, set = 0, binding = 9) uniform FrontBacksideMaterialBlock
{
    int backside;
} FrontBacksideMaterial;
#endif

layout(std140, set = 0, binding = 2) uniform ShadowDrawParamsBlock
{
    mat4 viewProjection;
    float depthOffset;
    float slopeFactor;
#if defined(LINEAR_DEPTH)
    float farDistance;
    float biasUnits;
    vec4 lightPosition;
#endif
} ShadowDrawParams;

#if defined(ANIMATE_VEGETATION)
#include "../Frame/VegetationSway.glsl"

layout(set = 0, binding = 11) uniform sampler2D NoiseTexture;
layout(std140, set = 0, binding = 12) uniform VegetationWindParamsBlock
{
    vec4 wind;
    vec4 scroll;
} VegetationWindParams;
#endif

#if defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;
#if defined(ANIMATE_VEGETATION)
layout(location = 9) in vec4 inVegetation;
#endif
layout(location = 0) in uint inInstance;
#if defined(LINEAR_DEPTH)
layout(location = 0) out vec3 outWorld;
#endif
#if defined(MASK_TEXTURES)
layout(location = 3) in vec2 inUv;
#if !defined(WEB_MODELS)
// The instance's front and back material (the web path's draws bring theirs).
layout(location = 1) in uvec2 inMaterials;
#endif
layout(location = 1) out vec2 outUv;
layout(location = 2) flat out uint outMaterial;
#endif

void main()
{
#if defined(MASK_TEXTURES)
    outUv = inUv;
#if defined(WEB_MODELS)
    outMaterial = WebMaterial.index;
#else
    outMaterial = FrontBacksideMaterial.backside != 0 ? inMaterials.y : inMaterials.x;
#endif
#endif
    uint entity = instanceIndex(inInstance);
    mat4 transform = instanceTransform(entity);
    vec4 world = transform * vec4(inPosition, 1.0);
#if defined(ANIMATE_VEGETATION)
    world.xyz += vegetationSway(NoiseTexture, transform[3].xyz, world.xyz, inVegetation, instances[entity].vegetation,
                                VegetationWindParams.wind, VegetationWindParams.scroll);
#endif
    gl_Position = ShadowDrawParams.viewProjection * world;
#if defined(LINEAR_DEPTH)
    outWorld = world.xyz;
#elif !defined(RASTERISER_DEPTH_BIAS)
    gl_Position.z -= ShadowDrawParams.depthOffset * gl_Position.w;
#endif
}
#endif

#if defined(_FRAGMENT_)
#if defined(MASK_TEXTURES)
layout(location = 1) in vec2 inUv;
layout(location = 2) flat in uint inMaterial;

// Whether the caster's mask hides this texel; sampled before anything leaves the quad.
bool maskedOut()
{
    vec2 uv = transformUv(inMaterial, MaskSlot, inUv);
    return maskHides(sampleSlot(inMaterial, MaskSlot, uv, dFdx(uv), dFdy(uv), NoMask));
}
#endif

#if defined(LINEAR_DEPTH)
layout(location = 0) in vec3 inWorld;

void main()
{
#if defined(MASK_TEXTURES)
    bool hidden = maskedOut();
#endif
    vec3 fromLight = inWorld - ShadowDrawParams.lightPosition.xyz;
    // lightPosition.w: the square of the distance within which casters are left out (the fixture
    // around the emitter), 0 for none. Discarded after the derivatives below, as masked texels are.
    bool atFixture = dot(fromLight, fromLight) < ShadowDrawParams.lightPosition.w;
    float distance = length(fromLight);
    float far = max(ShadowDrawParams.farDistance, 1e-6);
    float bias = ShadowDrawParams.biasUnits * far / 65535.0 + ShadowDrawParams.slopeFactor * fwidth(distance);
    if (atFixture) {
        discard;
    }
#if defined(MASK_TEXTURES)
    if (hidden) {
        discard;
    }
#endif
    gl_FragDepth = clamp(1.0 - (distance + max(bias, 0.0)) / far, 0.0, 1.0);
}
#else
void main()
{
#if defined(MASK_TEXTURES)
    if (maskedOut()) {
        discard;
    }
#endif
}
#endif
#endif
