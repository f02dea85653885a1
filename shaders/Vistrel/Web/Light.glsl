// The shading draw of the web path's lights of one type (POINTLIGHT, SPOTLIGHT or HEMILIGHT): one
// instance per light slot, its volume placed by the slot's volume transformation, its 12-byte
// record and its near-plane flag as per-instance inputs. Each covered pixel reads its surface
// from the G-buffer (the depth-normal cache and the albedo word) and adds the light of the
// instance's light, lit by the world's light model:
// - the inverse-square law smoothly faded to zero at the light's radius;
// - the cone of spot lights, and of hemispherical lights that emit from a point;
// - for emitting shapes other than a point, the shape's diffuse factor as seen from afar (the
//   emitter's area and facing, without its extent across the surface).
// LightParams.mode 0 draws the volumes that do not reach the camera's near plane, mode 1 only those
// that do: such a volume is turned inside out, so that its far side covers the pixels it holds
// behind the near plane. LightParams.value1 scales the light; value2 moves shadow lookups off their
// surface by that many texels of the map (1.5 when 0).
// Unless NO_SHADOWS is set, lights whose shadow map is drawn are shadowed by it: "ShadowMaps" is
// the type's map array (six faces per point light, six per pair of hemispherical lights, whose
// faces follow the light's own axes), "ShadowMapIds" the map per light slot and
// "ShadowMatrices" the map's matrix (four texels each), both one-dimensional arrays in 2D textures.
// The maps hold 1 - distance / radius of the nearest caster seen from the light.
#include "../Frame/CameraData.glsl"

layout(std140, set = 0, binding = 3) uniform LightParamsBlock
{
    int mode;
    float value1;
    float value2;
} LightParams;

#if defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inTransformation0;
layout(location = 2) in vec4 inTransformation1;
layout(location = 3) in vec4 inTransformation2;
layout(location = 4) in vec4 inTransformation3;
layout(location = 5) in uint inReachesNearPlane;
layout(location = 6) in uvec3 inLight;

layout(location = 0) flat out uvec3 outLight;
layout(location = 1) flat out vec4 outPositionRadius;
layout(location = 2) flat out vec3 outDirection;
layout(location = 3) flat out vec3 outU;
layout(location = 4) flat out vec3 outV;
layout(location = 5) flat out uint outSlot;

void main()
{
    bool nearVolume = inReachesNearPlane != 0u;
    float radiusSquared = unpackHalf2x16(inLight.y).y;
    if (nearVolume != (LightParams.mode == 1) || radiusSquared <= 0.0) {
        // Not this draw's volume, or an empty slot: outside the clip volume.
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    mat4 volume = mat4(inTransformation0, inTransformation1, inTransformation2, inTransformation3);
    vec3 local = inPosition;
    if (nearVolume) {
        // Mirrored across its own axis plane, the volume keeps its shape and shows its inside.
        local.y = -local.y;
    }
    gl_Position = CameraDataUbo.viewProjection * (volume * vec4(local, 1.0));
    outLight = inLight;
    outPositionRadius = vec4(inTransformation3.xyz, sqrt(radiusSquared));
    outDirection = normalize(inTransformation0.xyz);
    outU = normalize(inTransformation1.xyz);
    outV = normalize(inTransformation2.xyz);
    outSlot = uint(gl_InstanceIndex);
}
#endif

#if defined(_FRAGMENT_)
#include "../Frame/GBufferEncoding.glsl"
#include "../Post/ViewDepth.glsl"

layout(location = 0) flat in uvec3 inLight;
layout(location = 1) flat in vec4 inPositionRadius;
layout(location = 2) flat in vec3 inDirection;
layout(location = 3) flat in vec3 inU;
layout(location = 4) flat in vec3 inV;
layout(location = 5) flat in uint inSlot;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform usampler2D DepthNormals;
layout(set = 0, binding = 2) uniform usampler2D AlbedoTex;

#if !defined(NO_SHADOWS)
layout(set = 0, binding = 4) uniform usampler2D ShadowMapIds;
layout(set = 0, binding = 6) uniform sampler2DArrayShadow ShadowMaps;
#if !defined(POINTLIGHT)
layout(set = 0, binding = 5) uniform sampler2D ShadowMatrices;
#endif
#endif

#include "../Lighting/LightShapes.glsl"

// The diffuse factor of the emitting shape at a surface point seen from afar: `toLight` runs from
// the point to the emitter's centre.
float farShapeDiffuse(uint shape, vec2 dimensions, vec3 toLight, vec3 normal)
{
    float distanceSquared = max(dot(toLight, toLight), 0.001);
    vec3 l = toLight * inversesqrt(distanceSquared);
    float facing = max(0.0, dot(l, normal));
    if (shape == ShapePoint) {
        return facing / distanceSquared;
    }
    if (shape == ShapeLine) {
        return facing / (2.0 * Pi * distanceSquared);
    }
    float emitterFacing = abs(dot(l, normalize(cross(inU, inV))));
    if (shape == ShapeRect) {
        return emitterFacing * facing / (Pi * distanceSquared);
    }
    if (shape == ShapeDisc) {
        float discRadius = dimensions.x * 0.5;
        return emitterFacing * facing / (Pi * Pi * (distanceSquared + discRadius * discRadius));
    }
    return 0.0;
}

uint fetchLinear(usampler2D table, uint index)
{
    uint width = uint(textureSize(table, 0).x);
    return texelFetch(table, ivec2(index % width, index / width), 0).r;
}

#if !defined(NO_SHADOWS)
#if !defined(POINTLIGHT)
mat4 shadowMatrix(uint map)
{
    uint width = uint(textureSize(ShadowMatrices, 0).x);
    mat4 matrix;
    for (uint column = 0u; column < 4u; ++column) {
        uint texel = map * 4u + column;
        matrix[column] = texelFetch(ShadowMatrices, ivec2(texel % width, texel / width), 0);
    }
    return matrix;
}
#endif

// The layer (face) and texture coordinates of a direction in a cube of six layers, faces in the
// order +x, -x, +y, -y, +z, -z, as a cube map lays them out.
vec3 cubeFaceCoordinates(vec3 d)
{
    vec3 a = abs(d);
    float face;
    vec2 st;
    float major;
    if (a.x >= a.y && a.x >= a.z) {
        face = d.x >= 0.0 ? 0.0 : 1.0;
        st = vec2(d.x >= 0.0 ? -d.z : d.z, -d.y);
        major = a.x;
    } else if (a.y >= a.z) {
        face = d.y >= 0.0 ? 2.0 : 3.0;
        st = vec2(d.x, d.y >= 0.0 ? d.z : -d.z);
        major = a.y;
    } else {
        face = d.z >= 0.0 ? 4.0 : 5.0;
        st = vec2(d.z >= 0.0 ? d.x : -d.x, -d.y);
        major = a.z;
    }
    return vec3(0.5 * (st / major + 1.0), face);
}

// The share of the light that reaches the point (larger map values are nearer the light).
float lightShadow(vec3 position, vec3 normal, vec3 fromLight)
{
    uint map = fetchLinear(ShadowMapIds, inSlot);
    if (map == 65535u) {
        return 1.0;
    }
    float offsetTexels = LightParams.value2 > 0.0 ? LightParams.value2 : 1.5;
    // A cube face spans 90 degrees; a spot map the cone (its tangent below).
    float halfWidth = 1.0;
#if defined(SPOTLIGHT)
    float coneCosine = float((inLight.z >> 16) & 0xFFu) / 255.0;
    halfWidth = sqrt(max(1.0 - coneCosine * coneCosine, 0.0)) / max(coneCosine, 1e-3);
#endif
    float texel = 2.0 * halfWidth / float(textureSize(ShadowMaps, 0).x) * length(fromLight);
    position += normal * (offsetTexels * texel);
    fromLight = position - inPositionRadius.xyz;
    float reference = 1.0 - length(fromLight) / inPositionRadius.w;
#if defined(SPOTLIGHT)
    vec4 uv = shadowMatrix(map) * vec4(position, 1.0);
    if (uv.w <= 0.0) {
        return 1.0;
    }
    uv.xy /= uv.w;
    if (any(lessThan(uv.xy, vec2(0.0))) || any(greaterThan(uv.xy, vec2(1.0)))) {
        return 1.0;
    }
    return texture(ShadowMaps, vec4(uv.xy, float(map), reference));
#else
    uint cube = map;
#if defined(HEMILIGHT)
    // Two hemispherical lights share a cube (maps 2k and 2k + 1 in cube k), its faces along the
    // light's own axes, the odd light's turned half a turn about its z axis. Nothing behind the
    // light's base plane is lit by it.
    fromLight = mat3(shadowMatrix(map)) * fromLight;
    if (fromLight.x < 0.0) {
        return 0.0;
    }
    if ((map & 1u) != 0u) {
        fromLight.xy = -fromLight.xy;
    }
    cube = map >> 1;
#endif
    vec3 face = cubeFaceCoordinates(fromLight);
    return texture(ShadowMaps, vec4(face.xy, float(cube) * 6.0 + face.z, reference));
#endif
}
#endif

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    uvec2 depthNormal = texelFetch(DepthNormals, pixel, 0).rg;
    float depth = uintBitsToFloat(depthNormal.x);
    if (depth <= 0.0) {
        discard;
    }
    vec3 position = worldPositionAt(gl_FragCoord.xy / vec2(textureSize(DepthNormals, 0)), depth);
    vec3 normal = decodeNormalWord(depthNormal.y);

    vec3 toLight = inPositionRadius.xyz - position;
    float radius = inPositionRadius.w;
    float a = smoothDistanceAttenuation(dot(toLight, toLight), 1.0 / (radius * radius));
    uint shape = inLight.z >> 24;
#if defined(SPOTLIGHT) || defined(HEMILIGHT)
    bool cone = shape == ShapePoint;
#if defined(SPOTLIGHT)
    cone = true;
#endif
    if (cone) {
        float h = float((inLight.z >> 16) & 0xFFu) / 255.0;
        float t = (dot(inDirection, -normalize(toLight)) - h) / (1.0 - h);
        t = clamp(max(t, 0.0) * 1.5, 0.0, 1.0);
        a *= t * t * (3.0 - 2.0 * t);
    }
#endif
    vec2 dimensions = vec2(inLight.z & 0xFFu, (inLight.z >> 8) & 0xFFu) / 255.0 * 3.0;
    a *= farShapeDiffuse(shape, dimensions, toLight, normal);
#if !defined(NO_SHADOWS)
    if (a > 0.0) {
        a *= lightShadow(position, normal, -toLight);
    }
#endif
    if (a <= 0.0) {
        discard;
    }
    vec3 colour = vec3(inLight.x & 0xFFu, (inLight.x >> 8) & 0xFFu, (inLight.x >> 16) & 0xFFu) / 255.0;
    float intensity = unpackHalf2x16(inLight.y).x * intensityPerFlux(shape);
    vec3 albedo = decodeAlbedo(texelFetch(AlbedoTex, pixel, 0).r);
    outColor = vec4(albedo * colour * (a * intensity / Pi) * LightParams.value1, 0.0);
}
#endif
