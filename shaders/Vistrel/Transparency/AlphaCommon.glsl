// What every program of the transparency pass shares: the common parameter block
// "AlphaPassCommonParams" (304 bytes, std140) and the addressing of the layer tiles. The stored
// layers lie side by side in one texture of tileGrid.x x tileGrid.y tiles of the render
// resolution; layer k (0 the nearest) is tile (k % tileGrid.x, k / tileGrid.x). A texel holds the
// bits of a stored depth (reversed depth: larger is nearer, so the bits order like the depths);
// 0 means no layer. The tiled reflection requests place each reflective layer at a pixel of its
// own in each 2 x 2 block (tiledRequestOffset).
layout(std140, set = 0, binding = 8) uniform AlphaPassCommonParamsBlock
{
    mat4 pixelProjection;
    mat4 worldToShadowMap;
    mat4 reprojection;
    vec4 sectionPlane;
    vec3 sunDirection;
    float textureLodBias;
    vec3 sunIntensity;
    float ambientAmount;
    vec2 subsampleRatio;
    vec2 padding0;
    vec4 wind;
    vec2 lastDepthToPos;
    vec2 inverseResolution;
    uvec2 tileGrid;
    float subsampleFactor;
    float padding1;
} AlphaPassCommonParams;

ivec2 layerTexel(ivec2 pixel, uint layer, ivec2 tiledSize)
{
    ivec2 tile = tiledSize / ivec2(AlphaPassCommonParams.tileGrid);
    uint columns = AlphaPassCommonParams.tileGrid.x;
    return pixel + ivec2(int(layer % columns), int(layer / columns)) * tile;
}

// The stored layer (0 the nearest) of `tiles` holding exactly `depth` at `pixel`, or -1.
int findStoredLayer(usampler2D tiles, ivec2 pixel, ivec2 tiledSize, float depth, uint layerCount)
{
    uint bits = floatBitsToUint(max(depth, 1.0e-30));
    for (uint k = 0u; k < layerCount; ++k) {
        uint stored = texelFetch(tiles, layerTexel(pixel, k, tiledSize), 0).r;
        if (stored == 0u) {
            return -1;
        }
        if (stored == bits) {
            return int(k);
        }
    }
    return -1;
}

// Where a reflective layer's request lies in its 2 x 2 pixels of the tiled request image (and its
// traced reflection in the result): layer l (0 the nearest, up to 3) at pixel (l & 1, l >> 1).
ivec2 tiledRequestOffset(int layer)
{
    return ivec2(layer & 1, (layer >> 1) & 1);
}

// Whether the fragment of stored layer `layer` at `pixel` writes its layer's tiled request: the
// reflective layers (the NUM_SPEC_LAYERS nearest, four at most, from `firstTiled` on) at their
// place in the pixel's 2 x 2 block.
bool writesTiledRequest(int layer, ivec2 pixel, int numSpecLayers, int firstTiled)
{
    return layer >= firstTiled && layer < min(numSpecLayers, 4) && all(equal(pixel & 1, tiledRequestOffset(layer)));
}

// The pixel of the tiled reflections that holds layer `layer`'s reflection near `pixel`.
ivec2 tiledReflectionPixel(ivec2 pixel, int layer)
{
    return (pixel & ~1) + tiledRequestOffset(layer);
}
