// The depth buffer in blocks of 4 x 4 texels, each block's sixteen values row by row, one after the
// other, and the blocks row by row: the sixteen values fill one cache line, so that lookups near one
// another in both directions share lines. `width`: the depth buffer's width in texels.
int depthBlockIndex(ivec2 pixel, int width)
{
    int block = (pixel.y >> 2) * ((width + 3) >> 2) + (pixel.x >> 2);
    return (block << 4) + ((pixel.y & 3) << 2) + (pixel.x & 3);
}
