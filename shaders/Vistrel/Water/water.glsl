// Water surfaces inside the transparency pass, one program for three passes. A water fragment
// takes part only where its depth is one of the stored layers of its pixel ("FragmentDepths", the
// layer tiles of the cull pass):
// - SPEC_REQUEST_PASS: a request for a traced specular reflection (depth bits and the encoded
//   normal) into the request images: the tiled one (SPEC_REQUESTS_TILED) at its reflective
//   layer's place of each 2 x 2 block (AlphaCommon.glsl; not the nearest layer with FULL_RES_SPEC),
//   the full-resolution one (FULL_RES_SPEC) where the water is the pixel's nearest layer;
// - SINGLE_SHADING_PASS: the water's shading, tint and refraction offset into the per-layer
//   images of the high-performance path, at the tile of its layer; with SPEC_REQUESTS_TILED a
//   reflective layer also writes its tiled request and leaves its reflection to the composite;
// - otherwise: only the fragments of layer REFLECTION_LAYER, shaded over the scene colour
//   (refraction of what lies below, tinted and absorbed with the water's depth, caustics, and a
//   Fresnel reflection of the sky or the traced specular result: its own pixel's with
//   FULL_RES_SPEC, else its layer's in the pixel's 2 x 2 block), written to the scene image.
//   The sky's reflection reaches the water as far as its entity's occlusion record lets it
//   (USE_ALPHA_OCCLUSION, AlphaOcclusion.glsl).
// Every draw is drawn twice, front faces and back faces ("FrontBacksideMaterial"). Nothing is
// written to colour attachments: the pass draws over the depth-stencil target alone.
#include "../Frame/CameraData.glsl"
#include "../Post/ViewDepth.glsl"
#include "../Frame/GBufferEncoding.glsl"
#include "../Frame/SceneData.glsl"

layout(std430, set = 0, binding = 2) readonly buffer MaterialsBuffer
{
    uint materialWords[];
};
layout(std140, set = 0, binding = 3) uniform FrontBacksideMaterialBlock
{
    uint isBackside;
} FrontBacksideMaterial;
#include "../Transparency/AlphaCommon.glsl"
#include "../Transparency/AlphaOcclusion.glsl"

#if defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
layout(location = 4) in uint inNormal;
layout(location = 1) in uvec2 inMaterials;
layout(location = 0) out vec3 outWorldPosition;
layout(location = 1) out vec3 outNormal;
layout(location = 2) flat out uint outMaterial;
#if defined(USE_ALPHA_OCCLUSION)
layout(location = 3) flat out uint outEntity;
#endif

void main()
{
    uint entity = instanceIndex(inInstance);
    vec4 world = instanceTransform(entity) * vec4(inPosition, 1.0);
    outWorldPosition = world.xyz;
    outNormal = instanceNormalMatrix(entity) * decodeDirection(inNormal);
    outMaterial = inMaterials.x;
#if defined(USE_ALPHA_OCCLUSION)
    outEntity = entity;
#endif
    gl_Position = CameraDataUbo.viewProjection * world;
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec3 inWorldPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) flat in uint inMaterial;
#if defined(USE_ALPHA_OCCLUSION)
layout(location = 3) flat in uint inEntity;
#else
const uint inEntity = NoOcclusionRecord;
#endif

layout(set = 0, binding = 5) uniform sampler2D WaterNormalTex;
layout(set = 0, binding = 6) uniform usampler2D FragmentDepths;

#if defined(SPEC_REQUEST_PASS)
#if defined(SPEC_REQUESTS_TILED)
layout(set = 0, binding = 7, rg32ui) uniform writeonly uimage2D SpecRequestsTiled;
#endif
#if defined(FULL_RES_SPEC)
layout(set = 0, binding = 4, rg32ui) uniform writeonly uimage2D SpecRequestsFullres;
#endif
#else
layout(set = 0, binding = 9) uniform usampler2D DepthNormals;
layout(set = 0, binding = 10) uniform sampler2D CausticsTex;
#if defined(SKY_CUBE_MAP)
layout(set = 0, binding = 11) uniform samplerCube SkyCubeMap;
#endif
#if defined(SUN_OCCLUSION)
layout(set = 0, binding = 12) uniform sampler2D SunOcclusionTex;
#endif
#if defined(SUN_SHADOW_MAP)
layout(set = 0, binding = 13) uniform sampler2DShadow GlobalShadowMap;
#endif
#if defined(BLUE_NOISE_SAMPLER)
layout(std430, set = 0, binding = 14) readonly buffer SobolBuffer
{
    int sobol[];
};
layout(std430, set = 0, binding = 22) readonly buffer ScramblingTileBuffer
{
    int scramblingTile[];
};
layout(std430, set = 0, binding = 23) readonly buffer RankingTileBuffer
{
    int rankingTile[];
};

// A blue-noise value in [0, 1) for this pixel (sample 0, dimension 0).
float blueNoise(ivec2 pixel)
{
    int index = (pixel.x & 127) + (pixel.y & 127) * 128;
    int rank = rankingTile[index * 8] & 255;
    int value = sobol[rank * 256] ^ scramblingTile[index * 8];
    return float(value & 255) / 256.0;
}
#endif
#endif

#if defined(SINGLE_SHADING_PASS)
#if defined(SPEC_REQUESTS_TILED)
layout(set = 0, binding = 15, rg32ui) uniform writeonly uimage2D SpecRequestsTiled;
#endif
layout(set = 0, binding = 16, rgba16f) uniform writeonly image2D AlphaShadingPerLayer;
layout(set = 0, binding = 17, rgba8) uniform writeonly image2D TintColorPerLayer;
layout(set = 0, binding = 18, rg16f) uniform writeonly image2D RefractionUvs;
#elif !defined(SPEC_REQUEST_PASS)
layout(set = 0, binding = 19) uniform sampler2D SceneCurrentTex;
layout(set = 0, binding = 20, rgba16f) uniform writeonly image2D CurrentSceneBuffer;
#if defined(SPECULAR_RESULT_BOUND) && WATER_REFLECTION_MODE == 3
layout(set = 0, binding = 21) uniform sampler2D SpecularResult;
#endif
#endif

const vec3 SkyTint = vec3(0.55, 0.7, 0.9);

// A water material's record: per-channel absorption (byte 0 to 2 of word 0), wind direction as
// signed bytes, wave height and wave scale (word 1), caustics intensity (byte 0 of word 2).
struct WaterMaterial
{
    vec3 absorption;
    float waveHeight;
    float waveScale;
    float caustics;
};

WaterMaterial waterMaterial(uint material)
{
    uint base = material * 6u;
    vec4 waves = unpackUnorm4x8(materialWords[base + 1u]);
    WaterMaterial water;
    water.absorption = unpackUnorm4x8(materialWords[base]).rgb;
    water.waveHeight = waves.z;
    water.waveScale = waves.w;
    water.caustics = unpackUnorm4x8(materialWords[base + 2u]).x;
    return water;
}

// The surface normal with the animated ripples of the normal image, facing the camera.
vec3 waterNormal(vec3 position, WaterMaterial water)
{
    vec3 normal = normalize(inNormal);
    if (FrontBacksideMaterial.isBackside != 0u) {
        normal = -normal;
    }
    vec4 wind = AlphaPassCommonParams.wind;
    vec2 drift = wind.xy * wind.w;
    float frequency = mix(0.5, 0.05, water.waveScale);
    vec2 ripple = texture(WaterNormalTex, position.xz * frequency + drift).xy * 2.0 - 1.0;
    ripple += texture(WaterNormalTex, position.xz * frequency * 0.43 - drift * 0.7 + 0.37).xy * 2.0 - 1.0;
    ripple *= 0.3 * water.waveHeight * (0.3 + wind.z);
    vec3 tangent = normalize(abs(normal.y) < 0.99 ? cross(normal, vec3(0.0, 1.0, 0.0)) : vec3(1.0, 0.0, 0.0));
    vec3 bitangent = cross(normal, tangent);
    return normalize(normal + tangent * ripple.x + bitangent * ripple.y);
}

#if !defined(SPEC_REQUEST_PASS)
// The world position of the opaque surface behind a pixel (reversed depth; 0 is the far plane).
vec3 opaquePosition(ivec2 pixel, vec2 uv)
{
    float depth = uintBitsToFloat(texelFetch(DepthNormals, pixel, 0).r);
    return worldPositionAt(uv, depth);
}

vec3 reflectedSky(vec3 direction)
{
#if defined(SKY_CUBE_MAP)
    return textureLod(SkyCubeMap, direction, 0.0).rgb;
#else
    return mix(SkyTint * 0.6, SkyTint, clamp(direction.y * 0.5 + 0.5, 0.0, 1.0));
#endif
}

float sunLight()
{
    float light = 1.0;
#if defined(SUN_OCCLUSION)
    light *= textureLod(SunOcclusionTex, vec2(0.5), 0.0).r;
#endif
    return light;
}
#endif

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 tiledSize = textureSize(FragmentDepths, 0);
    uint tiles = AlphaPassCommonParams.tileGrid.x * AlphaPassCommonParams.tileGrid.y;
    int layer = findStoredLayer(FragmentDepths, pixel, tiledSize, gl_FragCoord.z, tiles);
    if (layer < 0) {
        discard;
    }
#if !defined(SPEC_REQUEST_PASS) && !defined(SINGLE_SHADING_PASS)
    if (layer != REFLECTION_LAYER) {
        discard;
    }
#endif
    WaterMaterial water = waterMaterial(inMaterial);
    vec3 normal = waterNormal(inWorldPosition, water);
#if defined(SPEC_REQUEST_PASS)
    // The normal word the traced reflections read (GBufferEncoding.glsl), turned to the eye, of a
    // smooth surface.
    vec3 facing = dot(normal, CameraDataUbo.eyePosition - inWorldPosition) < 0.0 ? -normal : normal;
    uvec2 request = uvec2(floatBitsToUint(gl_FragCoord.z), encodeNormalWord(facing, 0.0));
#if defined(SPEC_REQUESTS_TILED)
    // At the water's layer's place of the pixel's 2 x 2 block, as the transparent layers' requests
    // (AlphaCommon.glsl): with FULL_RES_SPEC the nearest layer asks at every pixel instead.
#if defined(FULL_RES_SPEC)
    const int firstTiled = 1;
#else
    const int firstTiled = 0;
#endif
    if (writesTiledRequest(layer, pixel, NUM_SPEC_LAYERS, firstTiled)) {
        imageStore(SpecRequestsTiled, pixel, uvec4(request, 0u, 0u));
    }
#endif
#if defined(FULL_RES_SPEC)
    if (layer == 0) {
        imageStore(SpecRequestsFullres, pixel, uvec4(request, 0u, 0u));
    }
#endif
#else
    vec2 uv = gl_FragCoord.xy * CameraDataUbo.inverseShadingResolution;
    vec3 view = normalize(inWorldPosition - CameraDataUbo.eyePosition);
    vec3 albedo = clamp(1.0 - water.absorption, 0.0, 1.0);

    // How deep the water is along the view ray, and how much light it absorbs on the way.
    vec3 below = opaquePosition(pixel, uv);
    float thickness = min(distance(below, inWorldPosition), 50.0);
    vec3 transmittance = exp(-water.absorption * thickness * 2.0);
    vec2 offset = normal.xz * 0.03 * min(thickness, 1.0);
    float caustics = texture(CausticsTex, below.xz * 0.5 + AlphaPassCommonParams.wind.w * 0.05).r;

    float cosine = clamp(dot(-view, normal), 0.0, 1.0);
    float fresnel = 0.02 + 0.98 * pow(1.0 - cosine, 5.0);
#if defined(SPECULAR_RESULT_BOUND) && WATER_REFLECTION_MODE == 3 && defined(FULL_RES_SPEC)
    vec3 reflection = textureLod(SpecularResult, uv, 0.0).rgb;
#elif defined(SPECULAR_RESULT_BOUND) && WATER_REFLECTION_MODE == 3
    // The water's layer's traced reflection in its 2 x 2 block.
    ivec2 traced = min(tiledReflectionPixel(pixel, REFLECTION_LAYER), textureSize(SpecularResult, 0) - 1);
    vec3 reflection = texelFetch(SpecularResult, traced, 0).rgb;
#else
    vec3 mirrored = reflect(view, normal);
    vec3 reflection = reflectedSky(mirrored) * skyVisibility(inEntity, mirrored);
#endif
    vec3 deepColour = albedo * 0.25 * sunLight();
#if defined(BLUE_NOISE_SAMPLER)
    float dither = (blueNoise(pixel) - 0.5) / 255.0;
#else
    float dither = 0.0;
#endif
#if defined(SINGLE_SHADING_PASS)
    // Premultiplied like the transparent layers: what the water adds, and what it lets through.
    ivec2 texel = layerTexel(pixel, uint(layer), tiledSize);
    vec3 unreflected = deepColour * (1.0 - transmittance) * (1.0 - fresnel);
#if defined(SPEC_REQUESTS_TILED)
    if (layer < min(NUM_SPEC_LAYERS, 4)) {
        // A reflective layer asks for its traced reflection, which the composite adds by the
        // Fresnel term kept in the alpha channel, as the transparent layers' (AlphaPass.glsl).
        if (writesTiledRequest(layer, pixel, NUM_SPEC_LAYERS, 0)) {
            vec3 facing = dot(normal, CameraDataUbo.eyePosition - inWorldPosition) < 0.0 ? -normal : normal;
            imageStore(SpecRequestsTiled, pixel,
                       uvec4(floatBitsToUint(gl_FragCoord.z), encodeNormalWord(facing, 0.0), 0u, 0u));
        }
        imageStore(AlphaShadingPerLayer, texel, vec4(unreflected + dither, fresnel));
    } else {
        imageStore(AlphaShadingPerLayer, texel, vec4(reflection * fresnel + unreflected + dither, 0.0));
    }
#else
    // Its reflection is in its light already (alpha 0: the composite adds none).
    imageStore(AlphaShadingPerLayer, texel, vec4(reflection * fresnel + unreflected + dither, 0.0));
#endif
    imageStore(TintColorPerLayer, texel, vec4(transmittance * (1.0 - fresnel), 1.0));
    imageStore(RefractionUvs, texel, vec4(offset, 0.0, 0.0));
#else
    vec3 scene = textureLod(SceneCurrentTex, clamp(uv + offset, vec2(0.0), vec2(1.0)), 0.0).rgb;
    scene *= 1.0 + water.caustics * (caustics - 0.4) * (1.0 - transmittance.b);
    vec3 refracted = scene * transmittance + deepColour * (1.0 - transmittance);
    vec3 colour = mix(refracted, reflection, fresnel);
    imageStore(CurrentSceneBuffer, pixel, vec4(colour + dither, 1.0));
#endif
#endif
}
#endif
