// The lit opaque scene in front of its background: the rotated sky box, the screen-space sky
// cache, a white background or the horizon plate under the sky, wherever no geometry was drawn
// (depth 0 in the reversed depth buffer). The plate lies on the ground below the horizon only:
// its columns go once around, its rows from the horizon (top) down to the point below the viewer,
// its alpha how much of the ground it covers; it fades into the horizon's haze, not into the sky's
// own land.
// Its colour is an albedo, sRGB-encoded as the materials' images are, lit as the model's level
// ground: by the sky's diffuse light and by the sun through the air.
#if !defined(WHITE_BG) && (defined(_FRAGMENT_) || defined(HORIZONPLATE))
#if defined(HORIZONPLATE) || !defined(SKY_SCREEN)
layout(std140, set = 0, binding = 9) uniform CompositeParamsBlock
{
    mat4 skyboxRotation;
    vec3 sunDirection;
    float sunPower;
    float horizonPlateRotation;
    float skyboxBrightnessScale;
} CompositeParams;
#endif
#if defined(HORIZONPLATE)
#include "../Sky/Air.glsl"
// The height from which the plate's ground is seen (that of the atmosphere's land, metres) and the
// share of the light a kilometre of the air near the ground lets through (its haze and molecules).
const float PlateViewHeight = 50.0;
const float PlateClearAir = 0.965;
// The sky's height above the ground (metres) where the sun's light is taken, as for the
// surfaces, and the level of the sky box that holds its diffuse light (the cosine-weighted mean
// radiance, the irradiance over pi).
const float PlateSunHeight = 2.0;
const float DiffuseLevel = 6.0;
#endif
#endif

#if defined(HORIZONPLATE) && !defined(WHITE_BG) && defined(_VERTEX_)
// The full-screen triangle's vertices light the plate: the sky's diffuse light on level ground and
// the sun through the air are the same at every pixel, so they are found here, at three vertices,
// instead of at every pixel below the horizon.
layout(location = 0) in vec3 inPosition;
layout(location = 0) out vec2 outUv;
layout(location = 1) flat out vec3 outPlateLight;
layout(set = 0, binding = 6) uniform samplerCube SkyboxShading;
layout(set = 0, binding = 7) uniform sampler2D SunOcclusionTex;

void main()
{
    outUv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
    // Lit as the model's level ground is under the same sky: the sky's diffuse light on level
    // ground and the sun through the air (and the clouds), at its cosine there.
    float sunVisible = textureLod(SunOcclusionTex, vec2(0.5), 0.0).r;
    vec3 skyLight = textureLod(SkyboxShading, vec3(0.0, 1.0, 0.0), DiffuseLevel).rgb;
    vec3 given = CompositeParams.sunDirection;
    vec3 sun = dot(given, given) > 0.0 ? normalize(given) : vec3(0.0, -1.0, 0.0);
    vec3 sunLight = sunThroughTheAir(sun, PlateSunHeight) * (max(sun.y, 0.0) * CompositeParams.sunPower * sunVisible);
    outPlateLight = skyLight + sunLight;
}
#else
#include "FullScreen.glsl"
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D LightBuffer;
layout(set = 0, binding = 2) uniform sampler2D DepthTex;

#if defined(WHITE_BG)
layout(set = 0, binding = 3) uniform sampler2D ExposureTex;
#else
#include "CameraData.glsl"
#if defined(SKY_SCREEN)
layout(set = 0, binding = 4) uniform sampler2D BackgroundCache;
#else
layout(set = 0, binding = 5) uniform samplerCube SkyboxComposite;
#endif
#if defined(HORIZONPLATE)
layout(location = 1) flat in vec3 inPlateLight;
layout(set = 0, binding = 6) uniform samplerCube SkyboxShading;
layout(set = 0, binding = 8) uniform sampler2D HorizonPlate;
// The sine of the height above the horizon (1.7 degrees) whose sky stands for the haze the plate's
// far ground fades into: the sky box's texels nearer the horizon hold some of its land.
const float HorizonHazeHeight = 0.03;
#include "../Sky/HorizonPlate.glsl"
#include "ColourEncoding.glsl"
#endif


// The inverse of the camera's view-projection, inverted once for the pass.
layout(std140, set = 0, binding = 10) uniform CompositeViewParametersBlock
{
    mat4 inverseViewProjection;
} CompositeViewParameters;

vec3 viewDirection(vec2 uv)
{
    vec2 ndc = uv * 2.0 - 1.0;
    vec4 near = CompositeViewParameters.inverseViewProjection * vec4(ndc, 1.0, 1.0);
    return normalize(near.xyz / near.w - CameraDataUbo.eyePosition);
}
#endif

void main()
{
    // The light buffer and the depth share this target's size (a subsampled frame shades the
    // same part of each, at the texture's origin). The depth's nearest, clamped sampler finds the
    // pixel's own texel from its centre (an integer position would be converted lane by lane on a
    // software device); the light buffer is read only where geometry was drawn: a block of pixels
    // that all show the background reads none of it.
    float depth = textureLod(DepthTex, gl_FragCoord.xy / vec2(textureSize(DepthTex, 0)), 0.0).r;
    if (depth > 0.0) {
        vec4 lit = textureLod(LightBuffer, gl_FragCoord.xy / vec2(textureSize(LightBuffer, 0)), 0.0);
        outColor = vec4(lit.rgb, 1.0);
        return;
    }
#if defined(WHITE_BG)
    float exposure = max(texelFetch(ExposureTex, ivec2(0), 0).r, 1e-6);
    outColor = vec4(vec3(1.0 / exposure), 1.0);
#else
    vec3 direction = viewDirection(inUv);
#if defined(SKY_SCREEN)
    // A subsampled frame's cache holds the view in the part at its origin; its filter stays half
    // a texel inside that part, whose neighbours beyond hold an older frame's sky or nothing.
    vec2 cacheTexel = 0.5 / vec2(textureSize(BackgroundCache, 0));
    vec2 cacheUv = clamp(inUv * CameraDataUbo.subsampleRatio, cacheTexel, CameraDataUbo.subsampleRatio - cacheTexel);
    vec3 sky = textureLod(BackgroundCache, cacheUv, 0.0).rgb;
#else
    vec3 sky = textureLod(SkyboxComposite, mat3(CompositeParams.skyboxRotation) * direction, 0.0).rgb * CompositeParams.skyboxBrightnessScale;
#endif
#if defined(HORIZONPLATE)
    if (direction.y < 0.0) {
        vec2 plateUv = horizonPlateUv(direction, CompositeParams.horizonPlateRotation);
        vec4 plate = textureLod(HorizonPlate, plateUv, 0.0);
        vec3 plateLit = srgbToLinear(plate.rgb) * inPlateLight;
        // The plate covers the sky's own ground as far as its alpha says, and its ground lies far
        // away near the horizon and fades into the haze there, as the atmosphere's own land does
        // (the sky below the level, already in `sky`): seen from PlateViewHeight, through air that
        // lets PlateClearAir of the light through a kilometre.
        // What shows through where the plate fades, at the horizon and in the rows it fades in over,
        // is its own ground further off, lost in the haze: the sky a little above the horizon in
        // the same direction (the sky box's sharp level, without the sun's disc). The sky's own land
        // there takes the model's ground's colour and would stand as a band of it, a lawn's green,
        // between the plate and the sky.
        vec3 level = normalize(vec3(direction.x, HorizonHazeHeight, direction.z));
        vec3 horizonHaze = textureLod(SkyboxShading, level, 0.0).rgb;
        float distance = PlateViewHeight / max(-direction.y, 1e-4);
        sky = mix(horizonHaze, plateLit, plate.a * pow(PlateClearAir, distance / 1000.0));
    }
#endif
    outColor = vec4(sky, 1.0);
#endif
}
#endif
