// Where a maplet lies in its layer, from its index (layer in bits 0-15, Morton position in 16-23,
// level in 24-31): its column and row inside its level, and the layer-space square [0, 1]^2
// coordinates of a point given in the maplet's own coordinates.
uvec2 mapletColumnAndRow(uint index)
{
    uint p = (index >> 16) & 0xFFu;
    uint x = (p & 1u) | ((p >> 1) & 2u) | ((p >> 2) & 4u) | ((p >> 3) & 8u);
    uint y = ((p >> 1) & 1u) | ((p >> 2) & 2u) | ((p >> 3) & 4u) | ((p >> 4) & 8u);
    return uvec2(x, y);
}

uint mapletLevel(uint index)
{
    return index >> 24;
}

uint mapletLayer(uint index)
{
    return index & 0xFFFFu;
}

vec2 mapletToLayer(uint index, vec2 inside)
{
    return (vec2(mapletColumnAndRow(index)) + inside) / float(1u << mapletLevel(index));
}

// Two triangles over the maplet's square, as clip-space positions of a layer-sized viewport.
vec4 mapletCorner(uint index, int vertex)
{
    const vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0),
                                    vec2(0.0, 1.0));
    return vec4(mapletToLayer(index, corners[vertex % 6]) * 2.0 - 1.0, 0.0, 1.0);
}
