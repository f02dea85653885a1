// The clear coat of opaque clear-coat surfaces (material type code 2 in the G-buffer's albedo
// word), reflected like one more layer of the transparency pass.
// - SPEC_REQUEST_PASS: every clear-coat pixel writes a reflection request (its depth bits and its
//   shading normal word with the coat's roughness, as the transparent surfaces and the water do) into "SpecRequestsTiled" (one
//   request per 2 x 2 pixels) and, with FULL_RES_SPEC, into "SpecRequestsFullres"; other pixels
//   are discarded, so the stencil counts the coat of the kept ones.
// - otherwise (composite): the traced reflection ("SpecularResult") is added over the clear-coat
//   pixels of "CurrentSceneBuffer", weighted by the coat's Fresnel term.
#include "../Frame/CameraData.glsl"
#if !defined(SPEC_REQUEST_PASS)
#define FULLSCREEN_WORLD_POSITIONS
#endif
#include "../Frame/FullScreen.glsl"
#include "../Frame/GBufferEncoding.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(set = 0, binding = 1) uniform usampler2D NormalsMaterialType;
// The material type code lives in the albedo word.
layout(set = 0, binding = 2) uniform usampler2D AlbedoMaterialType;
layout(set = 0, binding = 3) uniform sampler2D GBufferDepth;
layout(std140, set = 0, binding = 4) uniform AlphaLayerParamBlock
{
    uvec2 tileGrid;
} AlphaLayerParam;
#if defined(SPEC_REQUEST_PASS)
layout(set = 0, binding = 5, rg32ui) uniform writeonly uimage2D SpecRequestsTiled;
#if defined(FULL_RES_SPEC)
layout(set = 0, binding = 6, rg32ui) uniform writeonly uimage2D SpecRequestsFullres;
#endif
#else
layout(set = 0, binding = 7) uniform sampler2D SpecularResult;
layout(set = 0, binding = 8, rgba16f) uniform image2D CurrentSceneBuffer;
#endif

const uint ClearCoatType = 2u;
// The coat's reflectance at normal incidence (a varnish of refractive index 1.5) and its
// roughness (a polished varnish: nearly a mirror).
const float CoatF0 = 0.04;
const float CoatRoughness = 0.02;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    if (decodeMaterialType(texelFetch(AlbedoMaterialType, pixel, 0).r) != ClearCoatType) {
        discard;
    }
    vec3 normal = decodeNormalWord(texelFetch(NormalsMaterialType, pixel, 0).r);
#if defined(SPEC_REQUEST_PASS)
    float depth = texelFetch(GBufferDepth, pixel, 0).r;
    // As the transparent surfaces ask: the depth bits and the shading normal word with the
    // roughness, which the tracer reads.
    uvec2 request = uvec2(floatBitsToUint(depth), encodeNormalWord(normal, CoatRoughness));
    ivec2 tile = pixel / 2;
    if (all(lessThan(tile, imageSize(SpecRequestsTiled)))) {
        imageStore(SpecRequestsTiled, tile, uvec4(request, 0u, 0u));
    }
#if defined(FULL_RES_SPEC)
    imageStore(SpecRequestsFullres, pixel, uvec4(request, 0u, 0u));
#endif
#else
    vec4 world = CameraDataUbo.inverseView * vec4(0.0, 0.0, 0.0, 1.0);
    float depth = texelFetch(GBufferDepth, pixel, 0).r;
    vec3 toEye = normalize(world.xyz - fullScreenWorldPosition(depth));
    float cosine = clamp(dot(normal, toEye), 0.0, 1.0);
    float fresnel = CoatF0 + (1.0 - CoatF0) * pow(1.0 - cosine, 5.0);
    vec3 reflection = textureLod(SpecularResult, inUv, 0.0).rgb;
    vec4 scene = imageLoad(CurrentSceneBuffer, pixel);
    imageStore(CurrentSceneBuffer, pixel, vec4(scene.rgb + reflection * fresnel, scene.a));
#endif
}
#endif
