// Depth of shadow casters as seen from a light (reversed depth: nearer is larger).
// Without LINEAR_DEPTH (the sun's maps) the projection's own depth is written and the casters
// are pushed away from the light by `depthOffset`. With LINEAR_DEPTH (artificial lights) the
// map holds 1 - distance / far, the distance measured from the light's position, so that spot
// and cube maps are compared alike; the caster's distance grows by the bias: `biasUnits` steps
// of the 16-bit map plus `slopeFactor` times the distance's change across one texel.
// With SLOPE_SCALED_BIAS (the sun's cascades) the depth moves as a rasteriser's depth bias would
// move it: `depthOffset` steps of the float depth's precision at that depth plus `slopeFactor`
// times the larger screen slope of the depth (negative values push casters away from the sun).
#include "../Frame/SceneData.glsl"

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

#if defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
#if defined(LINEAR_DEPTH)
layout(location = 0) out vec3 outWorld;
#endif

void main()
{
    vec4 world = instanceTransform(instanceIndex(inInstance)) * vec4(inPosition, 1.0);
    gl_Position = ShadowDrawParams.viewProjection * world;
#if defined(LINEAR_DEPTH)
    outWorld = world.xyz;
#elif !defined(SLOPE_SCALED_BIAS)
    gl_Position.z -= ShadowDrawParams.depthOffset * gl_Position.w;
#endif
}
#endif

#if defined(_FRAGMENT_)
#if defined(LINEAR_DEPTH)
layout(location = 0) in vec3 inWorld;

void main()
{
    vec3 fromLight = inWorld - ShadowDrawParams.lightPosition.xyz;
    // lightPosition.w: the square of the distance within which casters are left out (the fixture
    // around the emitter), 0 for none.
    if (dot(fromLight, fromLight) < ShadowDrawParams.lightPosition.w) {
        discard;
    }
    float distance = length(fromLight);
    float far = max(ShadowDrawParams.farDistance, 1e-6);
    float bias = ShadowDrawParams.biasUnits * far / 65535.0 + ShadowDrawParams.slopeFactor * fwidth(distance);
    gl_FragDepth = clamp(1.0 - (distance + max(bias, 0.0)) / far, 0.0, 1.0);
}
#elif defined(SLOPE_SCALED_BIAS)
void main()
{
    float depth = gl_FragCoord.z;
    float slope = max(abs(dFdx(depth)), abs(dFdy(depth)));
    float step = exp2(floor(log2(max(depth, 1e-30))) - 23.0);
    gl_FragDepth = clamp(depth + ShadowDrawParams.slopeFactor * slope + ShadowDrawParams.depthOffset * step, 0.0, 1.0);
}
#else
void main()
{
}
#endif
#endif
