// Artificial lights of one type from the lights binned into each pixel's screen tile, added
// into the light buffer with the same light model as the deferred light pass (LightModel.glsl).
// The first pass shades the tile's list of at most 256 lights; with OVERFLOW_PASS the second
// shades the visible lights beyond those 256, read from the tile's visibility words. With
// AREA_LIGHT_MODE 1 area emitters also add their reflection (LightModel.glsl).
#if defined(_COMPUTE_)
#include "../Frame/CameraData.glsl"
#include "../Post/ViewDepth.glsl"
#include "../Frame/GBufferEncoding.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1) uniform usampler2D DepthNormals;
layout(set = 0, binding = 2) uniform usampler2D AlbedoTex;
layout(std140, set = 0, binding = 5) uniform LightsTiledShadingParamsBlock
{
    uvec2 tileGrid;
    uint lightCount;
    float nearClip;
    float brightness;
} LightsTiledShadingParams;
layout(set = 0, binding = 9, rgba16f) uniform image2D LightBuffer;
layout(std430, set = 0, binding = 10) readonly buffer LightCountPerTile
{
    uint lightCounts[];
};
#if defined(OVERFLOW_PASS)
layout(std430, set = 0, binding = 11) readonly buffer TileVisibilityPerLight
{
    uint visibilityWords[];
};
#else
layout(std430, set = 0, binding = 11) readonly buffer VisibleLightIndicesPerTile
{
    uint lightIndices[];
};
#endif

#include "LightModel.glsl"

const uint MaxLightsPerTile = 256u;

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    // The part of the light buffer this frame shades (a subsampled frame shades less than all):
    // its pixels see the view through uv 0 to 1 over that part.
    vec2 shaded = min(CameraDataUbo.shadingResolution, vec2(imageSize(LightBuffer)));
    if (any(greaterThanEqual(pixel, ivec2(shaded)))) {
        return;
    }
    uvec2 depthNormal = texelFetch(DepthNormals, pixel, 0).rg;
    float depth = uintBitsToFloat(depthNormal.x);
    if (depth <= 0.0) {
        return;
    }
    uvec2 tileXY = min(uvec2(pixel) / uint(TILE_SIZE), LightsTiledShadingParams.tileGrid - 1u);
    uint tile = tileXY.y * LightsTiledShadingParams.tileGrid.x + tileXY.x;
    uint count = lightCounts[tile];
#if defined(OVERFLOW_PASS)
    if (count <= MaxLightsPerTile) {
        return;
    }
#endif
    vec3 position = worldPositionAt((vec2(pixel) + 0.5) / shaded, depth);
    vec3 normal = decodeNormalWord(depthNormal.y);
    vec3 light = vec3(0.0);
    vec3 reflection = vec3(0.0);
#if defined(AREA_LIGHT_SURFACE)
    float roughness = decodeNormalWordValue(depthNormal.y);
    AreaSurface surface = areaSurface(normal, normalize(CameraDataUbo.eyePosition - position), roughness);
#define SHADE(i) shadeLight(i, position, normal, surface, reflection)
#else
#define SHADE(i) shadeLight(i, position, normal)
#endif
#if defined(OVERFLOW_PASS)
    uint n = LightsTiledShadingParams.lightCount;
    uint words = (n + 31u) / 32u;
    uint rank = 0u;
    for (uint w = 0u; w < words; ++w) {
        uint bits = visibilityWords[tile * words + w];
        while (bits != 0u) {
            int b = findLSB(bits);
            bits &= bits - 1u;
            if (rank >= MaxLightsPerTile) {
                light += SHADE(w * 32u + uint(b));
            }
            ++rank;
        }
    }
#else
    uint listed = min(count, MaxLightsPerTile);
    for (uint k = 0u; k < listed; ++k) {
        light += SHADE(lightIndices[tile * MaxLightsPerTile + k]);
    }
#endif
    vec3 albedo = decodeAlbedo(texelFetch(AlbedoTex, pixel, 0).r);
    vec4 previous = imageLoad(LightBuffer, pixel);
    imageStore(LightBuffer, pixel,
               previous + vec4((albedo * light + reflection) * LightsTiledShadingParams.brightness, 0.0));
}
#endif
