// Pre-filtering of a cube map for image-based lighting. MIP_0 copies the sharp image; MIP_1 to
// MIP_5 integrate a GGX lobe of roughness level / 5 around each direction (importance sampled,
// each sample read from the source level matching its solid angle); _DIFFUSE_ integrates the
// cosine-weighted hemisphere over the texels of a level 16 texels across. The source carries its
// full mip chain.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "CubeCommon.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform samplerCube Cubemap;
layout(std140, set = 0, binding = 1) uniform CubeFilterParamsBlock
{
    float mipLevel;
    int face;
} CubeFilterParams;

const float PI = 3.14159265;

void main()
{
    vec3 n = cubeDirection(CubeFilterParams.face, inUv);
#if defined(MIP_0)
    outColor = vec4(textureLod(Cubemap, n, 0.0).rgb, 1.0);
#else
    vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 t = normalize(cross(up, n));
    vec3 b = cross(n, t);
    float texels = float(textureSize(Cubemap, 0).x);
    float texelSolidAngle = 4.0 * PI / (6.0 * texels * texels);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
#if defined(_DIFFUSE_)
    // Every texel of the level with DiffuseSourceTexels texels across a face (or of the sharp
    // level, where that is smaller), weighted by its solid angle and its cosine: the sky's bright
    // parts, around the sun, count by the area they cover wherever they lie (a few dozen
    // directions drawn over the hemisphere met them or missed them by where the sun stood, and
    // the light a surface took from a low sun came out up to an eighth off).
    const float DiffuseSourceTexels = 16.0;
    int level = int(max(floor(log2(texels / DiffuseSourceTexels)), 0.0));
    float lod = float(level);
    int across = textureSize(Cubemap, level).x;
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < across; ++y) {
            for (int x = 0; x < across; ++x) {
                vec2 c = (vec2(x, y) + 0.5) / float(across);
                vec2 st = c * 2.0 - 1.0;
                vec3 l = cubeDirection(face, c);
                float cosine = dot(n, l);
                if (cosine > 0.0) {
                    // A texel's solid angle falls with the cube of its distance from the face's
                    // middle (its direction's length before normalising).
                    float w = cosine * pow(1.0 + dot(st, st), -1.5);
                    sum += textureLod(Cubemap, l, lod).rgb * w;
                    weight += w;
                }
            }
        }
    }
#else
    const uint count = 32u;
    float roughness = CubeFilterParams.mipLevel / 5.0;
    float a = roughness * roughness;
    for (uint i = 0u; i < count; ++i) {
        vec2 xi = hammersley(i, count);
        float phi = 2.0 * PI * xi.x;
        float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
        float sinTheta = sqrt(1.0 - cosTheta * cosTheta);
        vec3 h = (t * cos(phi) + b * sin(phi)) * sinTheta + n * cosTheta;
        vec3 l = 2.0 * dot(n, h) * h - n;
        float nDotL = dot(n, l);
        if (nDotL > 0.0) {
            float d = (a * a) / (PI * pow(cosTheta * cosTheta * (a * a - 1.0) + 1.0, 2.0));
            float pdf = d * 0.25;
            float sampleSolidAngle = 1.0 / (float(count) * pdf + 1e-4);
            float lod = max(0.5 * log2(sampleSolidAngle / texelSolidAngle) + 1.0, 0.0);
            sum += textureLod(Cubemap, l, lod).rgb * nDotL;
            weight += nDotL;
        }
    }
#endif
    outColor = vec4(sum / max(weight, 1e-4), 1.0);
#endif
}
#endif
