// Directions of cube-map texels. Face order +X, -X, +Y, -Y, +Z, -Z; uv runs over a face from its
// first texel (0, 0) to its last (1, 1) in image order, as the device addresses cube faces.
// Coordinates outside 0..1 continue onto the neighbouring faces.
vec3 cubeDirection(int face, vec2 uv)
{
    vec2 c = uv * 2.0 - 1.0;
    if (face == 0) {
        return normalize(vec3(1.0, -c.y, -c.x));
    }
    if (face == 1) {
        return normalize(vec3(-1.0, -c.y, c.x));
    }
    if (face == 2) {
        return normalize(vec3(c.x, 1.0, c.y));
    }
    if (face == 3) {
        return normalize(vec3(c.x, -1.0, -c.y));
    }
    if (face == 4) {
        return normalize(vec3(c.x, -c.y, 1.0));
    }
    return normalize(vec3(-c.x, -c.y, -1.0));
}

vec2 hammersley(uint i, uint n)
{
    return vec2(float(i) / float(n), float(bitfieldReverse(i)) * 2.3283064e-10);
}
