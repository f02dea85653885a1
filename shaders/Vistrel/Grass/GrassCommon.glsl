// What the grass programs share: the blade buffers. The detailed blades fill the first half of
// the RASTER_SIZE entries and the simple ones the second half. A position entry holds the root
// of a blade and its turn about the vertical in radians; an attribute entry the blade's material
// slot (low 16 bits) and its height as a fraction of 1.5 x MAX_GRASS_HEIGHT (bits 16 to 23).
const uint HalfCapacity = uint(RASTER_SIZE) / 2u;

float grassHeight(uint bits)
{
    return float((bits >> 16) & 0xFFu) / 255.0 * 1.5 * MAX_GRASS_HEIGHT;
}

uint grassAttribute(uint material, float height)
{
    return (material & 0xFFFFu) | (uint(clamp(height / (1.5 * MAX_GRASS_HEIGHT), 0.0, 1.0) * 255.0) << 16);
}
