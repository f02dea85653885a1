// The direct light of one light type (POINTLIGHT, SPOTLIGHT or HEMILIGHT) added into lightmaps:
// each meshlet's triangles are drawn at their maplet coordinates into its maplet's square, and
// every texel they cover receives the irradiance of the meshlet's listed lights of that type
// (MeshletLightLists and LightIndices), by the world's light model at the texel's surface point,
// with CAST_SHADOWS shadowed by the lights' maps. The light accumulates over the passes of the
// three types. Without a light type the draw only marks the texels it covers as written.
// The largest irradiance component of a maplet's texels is kept in MaxIntensityPerMaplet (as
// the float's bits, which order as the floats do for values of 0 and above).
// MAPLETFORMAT 3 keeps a texel as shared-exponent rgb (9 bits a channel, 5 for the exponent
// biased by 15); a written texel's exponent is never 0, so that black light still differs from
// the cleared word 0. The float formats keep rgb and 1 in alpha.
#include "MapletFormat.glsl"
#include "MapletPlacement.glsl"

#if defined(POINTLIGHT) || defined(SPOTLIGHT) || defined(HEMILIGHT)
#define LIGHTMAP_LIGHTS
#endif

#if defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 3) in vec2 inMapletUv;
layout(location = 5) in uint inOrdinal;
layout(std430, set = 0, binding = 0) readonly buffer MapletIndicesBlock
{
    uint indices[];
}
MapletIndices;
layout(location = 0) out vec3 outPosition;
layout(location = 1) out vec3 outNormal;
layout(location = 2) flat out uint outOrdinal;
layout(location = 3) flat out uint outMaplet;

void main()
{
    uint maplet = MapletIndices.indices[inOrdinal];
    gl_Position = vec4(mapletToLayer(maplet, inMapletUv) * 2.0 - 1.0, 0.0, 1.0);
    outPosition = inPosition;
    outNormal = inNormal;
    outOrdinal = inOrdinal;
    outMaplet = maplet;
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) flat in uint inOrdinal;
layout(location = 3) flat in uint inMaplet;

layout(set = 0, binding = 1, MAPLET_IMAGE_FORMAT) uniform MAPLET_ARRAY TargetMapletArray;
layout(std430, set = 0, binding = 9) buffer MaxIntensityBlock
{
    uint values[];
}
MaxIntensityPerMaplet;

#if defined(LIGHTMAP_LIGHTS)
#include "../Frame/GBufferEncoding.glsl"
#if !defined(AREA_LIGHT_MODE)
#define AREA_LIGHT_MODE 0
#endif
#include "../Lighting/LightModel.glsl"

// Per meshlet: first index and count of its point, spot and hemispherical lights, two spare words.
struct MeshletLightList {
    uvec2 point;
    uvec2 spot;
    uvec2 hemispherical;
    uvec2 reserved;
};
layout(std430, set = 0, binding = 2) readonly buffer MeshletLightListsBlock
{
    MeshletLightList lists[];
}
MeshletLightLists;
layout(std430, set = 0, binding = 5) readonly buffer LightIndicesBlock
{
    uint indices[];
}
LightIndices;

uvec2 lightRange(MeshletLightList list)
{
#if defined(POINTLIGHT)
    return list.point;
#elif defined(SPOTLIGHT)
    return list.spot;
#else
    return list.hemispherical;
#endif
}
#endif

#if MAPLETFORMAT == 3
vec3 decodeTexel(uvec4 texel)
{
    return decodeMapletLightWord(texel.x);
}

uvec4 encodeTexel(vec3 c)
{
    const float largest = 511.0 / 512.0 * 65536.0;
    c = clamp(c, vec3(0.0), vec3(largest));
    float peak = max(c.r, max(c.g, c.b));
    int exponent = max(-16, int(floor(log2(max(peak, 1e-30))))) + 16;
    exponent = max(exponent, 1);
    float scale = exp2(float(exponent - 24));
    if (floor(peak / scale + 0.5) >= 512.0) {
        exponent += 1;
        scale *= 2.0;
    }
    uvec3 m = uvec3(min(floor(c / scale + 0.5), vec3(511.0)));
    return uvec4(m.r | (m.g << 9) | (m.b << 18) | (uint(exponent) << 27), 0u, 0u, 0u);
}
#else
vec3 decodeTexel(vec4 texel)
{
    return texel.a > 0.0 ? texel.rgb : vec3(0.0);
}

vec4 encodeTexel(vec3 c)
{
    return vec4(c, 1.0);
}
#endif

void main()
{
    ivec3 texel = ivec3(ivec2(gl_FragCoord.xy), int(mapletLayer(inMaplet)));
    vec3 light = decodeTexel(imageLoad(TargetMapletArray, texel));
#if defined(LIGHTMAP_LIGHTS)
    vec3 normal = normalize(inNormal);
    uvec2 range = lightRange(MeshletLightLists.lists[inOrdinal]);
    for (uint k = 0u; k < range.y; ++k) {
        // shadeLight answers what a white diffuse surface sends back: the irradiance over pi.
        light += shadeLight(LightIndices.indices[range.x + k], inPosition, normal) * Pi;
    }
#endif
    MAPLET_TEXEL stored = encodeTexel(light);
    imageStore(TargetMapletArray, texel, stored);
    vec3 written = decodeTexel(stored);
    atomicMax(MaxIntensityPerMaplet.values[inOrdinal], floatBitsToUint(max(written.r, max(written.g, written.b))));
}
#endif
