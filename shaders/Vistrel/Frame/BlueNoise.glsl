// The screen-space blue-noise sampler's tables (rl::BlueNoiseSampler binds them by name) at the
// bindings the includer defines (BLUE_NOISE_SOBOL, _SCRAMBLING and _RANKING_BINDING), and a
// pixel's sample from them.
#if defined(BLUE_NOISE_SAMPLER)
layout(std430, set = 0, binding = BLUE_NOISE_SOBOL_BINDING) readonly buffer SobolBuffer
{
    int sobol[];
};
layout(std430, set = 0, binding = BLUE_NOISE_SCRAMBLING_BINDING) readonly buffer ScramblingTileBuffer
{
    int scramblingTile[];
};
layout(std430, set = 0, binding = BLUE_NOISE_RANKING_BINDING) readonly buffer RankingTileBuffer
{
    int rankingTile[];
};
#endif

// Sample `sampleIndex` of dimension `dimension` for the pixel, in (0, 1): the Sobol sequence,
// its order ranked and its values scrambled per pixel so that the error of a pixel's estimate is
// blue noise across the screen. The sequence holds 256 samples: each further 256 take the tiles
// shifted anew, so that a long accumulation never takes a pixel's numbers twice. 0.5 without the
// sampler.
float blueNoise(ivec2 pixel, int sampleIndex, int dimension)
{
#if defined(BLUE_NOISE_SAMPLER)
    uint lap = uint(sampleIndex) >> 8;
    if (lap != 0u) {
        lap = (lap ^ (lap >> 16)) * 0x7feb352du;
        lap = (lap ^ (lap >> 15)) * 0x846ca68bu;
        pixel += ivec2(lap & 127u, (lap >> 16) & 127u);
    }
    int tile = ((pixel.x & 127) + (pixel.y & 127) * 128) * 8 + (dimension & 7);
    int ranked = (sampleIndex & 255) ^ rankingTile[tile];
    int value = sobol[(dimension & 255) + (ranked & 255) * 256] ^ scramblingTile[tile];
    return (0.5 + float(value & 255)) / 256.0;
#else
    return 0.5;
#endif
}
