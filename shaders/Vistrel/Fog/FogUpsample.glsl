// Height fog at full resolution: the fog's opacity along each pixel's view ray (exponential
// height fog of the given density and falloff above the ground), scattering as the sky's own air
// near the ground: the light the air around scatters on evenly and, where the half-resolution pass
// found the ray sunlit, the sun through the air by the phase functions of the air molecules and
// of the haze, in the sky's units, so that far land fades into a haze as bright as the horizon's
// in the same direction. A far-plane ray that meets the horizon
// plate ends on it, in the share the plate's image covers. Colour in rgb, opacity in alpha; with
// OVER_SCENE the scene ("SceneTex") seen through the fog, mix(scene, colour, opacity), opaque: the
// fog laid over a frame with nothing transparent in the same pass.
#if defined(SUN_OCCLUSION)
layout(set = 0, binding = 3) uniform sampler2D SunOcclusionTex;
#endif

#if defined(_VERTEX_)
// The full-screen strip's vertices, as in FullScreen.glsl. They also hand on the sun's visibility
// through the clouds, one texel that is the same at every pixel, read at four vertices instead of
// at every pixel.
layout(location = 0) in vec3 inPosition;
layout(location = 0) out vec2 outUv;
layout(location = 1) flat out float outSunVisibility;

void main()
{
    outUv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
    outSunVisibility = 1.0;
#if defined(SUN_OCCLUSION)
    outSunVisibility = textureLod(SunOcclusionTex, vec2(0.5), 0.0).r;
#endif
}
#endif

#if defined(_FRAGMENT_)
#include "../Frame/CameraData.glsl"
#include "../Frame/WholeTexel.glsl"
layout(location = 0) in vec2 inUv;
layout(location = 1) flat in float inSunVisibility;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 2) uniform sampler2D DepthTex;
#if defined(HORIZONPLATE)
layout(set = 0, binding = 4) uniform sampler2D HorizonPlate;
#define FOG_HORIZONPLATE
#define FOG_PLATE HorizonPlate
#endif
#if defined(SKIP_FAR_PLANE)
#define FOG_SKIP_FAR_PLANE
#endif
#if defined(OVER_SCENE)
layout(set = 0, binding = 7) uniform sampler2D SceneTex;
#endif
#include "FogOfRay.glsl"

void main()
{
    ivec2 pixel = wholeTexel(gl_FragCoord.xy);
    vec4 fog = fogOfRay(inUv, texelFetch(DepthTex, pixel, 0).r, inSunVisibility);
#if defined(OVER_SCENE)
    // As the transparency pass lays a fog target over a frame without layers.
    outColor = vec4(underFog(texelFetch(SceneTex, pixel, 0).rgb, fog), 1.0);
#else
    outColor = fog;
#endif
}
#endif
