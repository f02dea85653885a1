// The three 32-bit G-buffer words, shared by every pass that writes or reads them:
// - albedo and material: albedo r, g, b as bytes 0 to 2 and the material type in byte 3;
// - shading normal with roughness, and geometric normal with metalness (encodeNormalWord): the
//   world-space direction in the octahedral encoding as two 11-bit fixed-point coordinates (bits 0
//   to 10 and 11 to 21), two bits kept at zero (22 and 23), and the surface value as a byte in
//   bits 24 to 31.
// encodeDirection/decodeDirection are the full 16-bit octahedral words of PackedUnitVec3 (vertex
// normals, light axes and the depth-normal cache).

uint encodeAlbedoMaterial(vec3 albedo, uint materialType)
{
    uvec3 bytes = uvec3(clamp(albedo, 0.0, 1.0) * 255.0 + 0.5);
    return bytes.r | (bytes.g << 8) | (bytes.b << 16) | ((materialType & 0xFFu) << 24);
}

vec3 decodeAlbedo(uint word)
{
    return vec3(word & 0xFFu, (word >> 8) & 0xFFu, (word >> 16) & 0xFFu) / 255.0;
}

uint decodeMaterialType(uint word)
{
    return word >> 24;
}

vec2 directionToOctahedral(vec3 v)
{
    v /= abs(v.x) + abs(v.y) + abs(v.z);
    vec2 p = v.xy;
    if (v.z <= 0.0) {
        p = (1.0 - abs(v.yx)) * vec2(v.x >= 0.0 ? 1.0 : -1.0, v.y >= 0.0 ? 1.0 : -1.0);
    }
    return p;
}

vec3 octahedralToDirection(vec2 p)
{
    float z = 1.0 - abs(p.x) - abs(p.y);
    if (z < 0.0) {
        p = (1.0 - abs(p.yx)) * vec2(p.x >= 0.0 ? 1.0 : -1.0, p.y >= 0.0 ? 1.0 : -1.0);
    }
    return normalize(vec3(p, z));
}

uint encodeDirection(vec3 v)
{
    return packSnorm2x16(directionToOctahedral(v));
}

vec3 decodeDirection(uint word)
{
    return octahedralToDirection(unpackSnorm2x16(word));
}

// An octahedral coordinate in [-1, 1] as 11 bits: 1024 is zero, 1 and 2047 the ends.
uint encodeOctahedral11(float c)
{
    return uint(round(clamp(c, -1.0, 1.0) * 1023.0) + 1024.0);
}

float decodeOctahedral11(uint bits)
{
    return clamp((float(bits) - 1024.0) / 1023.0, -1.0, 1.0);
}

uint encodeNormalWord(vec3 v, float value)
{
    vec2 p = directionToOctahedral(v);
    uint byteValue = uint(clamp(value, 0.0, 1.0) * 255.0 + 0.5);
    return encodeOctahedral11(p.x) | (encodeOctahedral11(p.y) << 11) | (byteValue << 24);
}

vec3 decodeNormalWord(uint word)
{
    return octahedralToDirection(vec2(decodeOctahedral11(word & 0x7FFu), decodeOctahedral11((word >> 11) & 0x7FFu)));
}

// The roughness of a shading-normal word, the metalness of a geometric-normal word.
float decodeNormalWordValue(uint word)
{
    return float(word >> 24) / 255.0;
}
