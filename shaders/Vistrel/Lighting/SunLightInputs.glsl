// What every pass of the sun's light (from the cascades, from the global shadow map, traced) reads
// besides its own inputs: the sun's occlusion, the clouds' shadow map with its placement, and the
// sky box (or its radiances around the sun) for the light around the sun. Declared once here,
// with bindings above each pass's own, so the three passes agree on them; each takes them by its
// variant's macros.
#if defined(SUN_OCCLUSION)
layout(set = 0, binding = 20) uniform sampler2D SunOcclusionTex;
#endif
#if defined(CLOUD_SHADOWS)
layout(set = 0, binding = 21) uniform sampler2D CloudShadowMap;
layout(std140, set = 0, binding = 22) uniform SunCloudShadowParamsBlock
{
    mat4 cloudFromView;
} SunCloudShadowParams;
#endif
// CIRCUMSOLAR_SAMPLES reads the sky box's radiances around the sun and their directions that
// the frame read once (CircumsolarSamples.glsl) instead of the sky box; CIRCUMSOLAR_LIGHT(sun, n)
// is the cone's light on a surface of world normal n from what is read.
#if defined(CIRCUMSOLAR) && defined(CIRCUMSOLAR_SAMPLES)
#define CIRCUMSOLAR_SAMPLES_BINDING 23
#include "../Sky/Circumsolar.glsl"
#define CIRCUMSOLAR_LIGHT(sun, n) circumsolarLightOfSamples(n)
#elif defined(CIRCUMSOLAR)
layout(set = 0, binding = 23) uniform samplerCube SkyboxShading;
#include "../Sky/Circumsolar.glsl"
#define CIRCUMSOLAR_LIGHT(sun, n) circumsolarLight(SkyboxShading, sun, n)
#endif
