// Bins one light type's lights into screen tiles: one invocation per tile tests every light's
// sphere against the tile's piece of the view frustum (its pixels between the farthest and the
// nearest geometry depth of the tile), in the lights' order. It writes the tile's count of
// visible lights, the first 256 of their indices, and one bit per light of the tile's
// visibility words (bit i % 32 of word i / 32), which the overflow pass reads.
#if defined(_COMPUTE_)
#include "../Frame/CameraData.glsl"
#include "../Post/ViewDepth.glsl"

layout(local_size_x = 64) in;

layout(set = 0, binding = 1) uniform sampler2D DepthBoundsPerTile;
layout(std430, set = 0, binding = 3) readonly buffer LightPosRadiusBuffer
{
    vec4 positionRadius[];
};
layout(std430, set = 0, binding = 4) writeonly buffer LightCountPerTile
{
    uint lightCounts[];
};
layout(std430, set = 0, binding = 5) writeonly buffer VisibleLightIndicesPerTile
{
    uint lightIndices[];
};
layout(std430, set = 0, binding = 6) writeonly buffer TileVisibilityPerLight
{
    uint visibilityWords[];
};
layout(std140, set = 0, binding = 7) uniform LightFillTilesParamsBlock
{
    uvec2 tileGrid;
    uint lightCount;
    uint tileSize;
} LightFillTilesParams;

const uint MaxLightsPerTile = 256u;

vec3 worldCorner(vec2 pixel, float depth)
{
    return worldPositionAt(min(pixel * CameraDataUbo.inverseShadingResolution, vec2(1.0)), depth);
}

// A plane through a, b and c facing `inside`.
vec4 planeThrough(vec3 a, vec3 b, vec3 c, vec3 inside)
{
    vec3 n = cross(b - a, c - a);
    float len = length(n);
    if (len < 1e-12) {
        return vec4(0.0, 0.0, 0.0, 1.0); // degenerate: culls nothing
    }
    n /= len;
    if (dot(n, inside - a) < 0.0) {
        n = -n;
    }
    return vec4(n, -dot(n, a));
}

void main()
{
    uint tile = gl_GlobalInvocationID.x;
    uvec2 grid = LightFillTilesParams.tileGrid;
    if (tile >= grid.x * grid.y) {
        return;
    }
    uvec2 tileXY = uvec2(tile % grid.x, tile / grid.x);
    vec2 range = texelFetch(DepthBoundsPerTile, ivec2(tileXY), 0).rg;
    uint n = LightFillTilesParams.lightCount;
    uint words = (n + 31u) / 32u;
    bool geometry = range.y > 0.0;

    vec4 planes[6];
    if (geometry) {
        // Widened a little, so that a tile whose geometry lies at one depth keeps a piece of
        // some thickness.
        range = vec2(range.x * 0.9999, min(range.y * 1.0001, 1.0));
        vec2 p0 = vec2(tileXY * LightFillTilesParams.tileSize);
        vec2 p1 = p0 + vec2(LightFillTilesParams.tileSize);
        // Corners: near (the nearest geometry) and far, each in pixel order 00, 10, 01, 11.
        vec3 n00 = worldCorner(p0, range.y);
        vec3 n10 = worldCorner(vec2(p1.x, p0.y), range.y);
        vec3 n01 = worldCorner(vec2(p0.x, p1.y), range.y);
        vec3 n11 = worldCorner(p1, range.y);
        vec3 f00 = worldCorner(p0, range.x);
        vec3 f10 = worldCorner(vec2(p1.x, p0.y), range.x);
        vec3 f01 = worldCorner(vec2(p0.x, p1.y), range.x);
        vec3 f11 = worldCorner(p1, range.x);
        vec3 centre = (n00 + n10 + n01 + n11 + f00 + f10 + f01 + f11) * 0.125;
        planes[0] = planeThrough(n00, n01, f00, centre);
        planes[1] = planeThrough(n10, n11, f10, centre);
        planes[2] = planeThrough(n00, n10, f00, centre);
        planes[3] = planeThrough(n01, n11, f01, centre);
        planes[4] = planeThrough(n00, n10, n01, centre);
        planes[5] = planeThrough(f00, f10, f01, centre);
    }

    uint count = 0u;
    for (uint w = 0u; w < words; ++w) {
        uint bits = 0u;
        for (uint b = 0u; b < 32u && geometry; ++b) {
            uint i = w * 32u + b;
            if (i >= n) {
                break;
            }
            vec4 sphere = positionRadius[i];
            if (sphere.w <= 0.0) {
                continue;
            }
            bool inside = true;
            for (int p = 0; p < 6; ++p) {
                if (dot(planes[p].xyz, sphere.xyz) + planes[p].w < -sphere.w) {
                    inside = false;
                    break;
                }
            }
            if (inside) {
                bits |= 1u << b;
                if (count < MaxLightsPerTile) {
                    lightIndices[tile * MaxLightsPerTile + count] = i;
                }
                ++count;
            }
        }
        visibilityWords[tile * words + w] = bits;
    }
    lightCounts[tile] = count;
}
#endif
