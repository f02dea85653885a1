// The path-space filtering map: radiance samples of the GI paths stored by the cell of path
// space they were found in, so that paths through the same cell share their mean.
// A cell is the surface point's position quantised to a grid whose edge starts at
// 1 / gridResolution metres and doubles in levels as the point's distance from the camera grows
// (by distanceScale of the distance), together with the dominant direction of the surface's
// normal (six codes), so that both sides of a thin wall stay apart. The cell's key chains the
// three grid coordinates, the level and the normal code through PSF_HASH_FUNCTION for the slot
// and through PSF_FINGERPRINT_FUNCTION for the fingerprint (never 0, which marks a free slot).
// Collisions probe the next slots, at most probeSteps of them.
// A slot's payload sums the samples' radiance and counts them: as floats where the device adds
// floats atomically (HAS_ATOMIC_FLOAT_SUPPORT), else as fixed-point words of 1/PSF_FIXED_SCALE
// (a sample's components at most 2048, so that maxSamples of them fit a word). Include it before
// any declaration (it may enable an extension).
// The includer may move the three bindings (PSF_BINDING_PARAMS, _FINGERPRINTS, _PAYLOAD).
#if !defined(PSF_HASH_FUNCTION)
#define PSF_HASH_FUNCTION hash32_wang1
#endif
#if !defined(PSF_FINGERPRINT_FUNCTION)
#define PSF_FINGERPRINT_FUNCTION hash32_jenkins2
#endif
#if !defined(PSF_BINDING_PARAMS)
#define PSF_BINDING_PARAMS 24
#define PSF_BINDING_FINGERPRINTS 25
#define PSF_BINDING_PAYLOAD 26
#endif
#define PSF_FIXED_SCALE 1024.0
#if defined(HAS_ATOMIC_FLOAT_SUPPORT)
#extension GL_EXT_shader_atomic_float : require
#endif

uint hash32_dummy(uint x)
{
    return x;
}

uint hash32_wang1(uint x)
{
    x = (x ^ 61u) ^ (x >> 16);
    x *= 9u;
    x ^= x >> 4;
    x *= 0x27d4eb2du;
    return x ^ (x >> 15);
}

uint hash32_wang2(uint x)
{
    x = ~x + (x << 15);
    x ^= x >> 12;
    x += x << 2;
    x ^= x >> 4;
    x *= 2057u;
    return x ^ (x >> 16);
}

uint hash32_jenkins1(uint a)
{
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    return (a ^ 0xb55a4f09u) ^ (a >> 16);
}

// One byte at a time, lowest first.
uint hash32_jenkins2(uint x)
{
    uint h = 0u;
    for (int k = 0; k < 4; ++k) {
        h += (x >> (8 * k)) & 0xFFu;
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    return h + (h << 15);
}

uint hash32_xor1(uint x)
{
    x ^= x << 13;
    x ^= x >> 17;
    return x ^ (x << 5);
}

uint hash32_xor2(uint x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}

uint hash32_xor3(uint x)
{
    x ^= x >> 17;
    x *= 0xed5ad4bbu;
    x ^= x >> 11;
    x *= 0xac4c1b51u;
    x ^= x >> 15;
    x *= 0x31848babu;
    return x ^ (x >> 14);
}

layout(std140, set = 0, binding = PSF_BINDING_PARAMS) uniform PSFParamsBlock
{
    uint entryCount;
    uint gridResolution;
    uint maxSamples;
    uint frameCounter;
    float distanceScale;
    float jitterScale;
    float normalWeight;
    float temporalWeight;
    float minWeight;
    uint flags;
    uint probeSteps;
}
PSFParamsBuffer;
layout(std430, set = 0, binding = PSF_BINDING_FINGERPRINTS) buffer PSFHashMapFingerprintsBlock
{
    uint fingerprints[];
}
PSFHashMapFingerprints;
layout(std430, set = 0, binding = PSF_BINDING_PAYLOAD) buffer PSFHashMapPayloadBlock
{
#if defined(HAS_ATOMIC_FLOAT_SUPPORT)
    vec4 payload[];
#else
    uvec4 payload[];
#endif
}
PSFHashMapPayload;

struct PsfCell {
    uint slot;
    uint fingerprint;
};

// The cell of a surface point at `distance` from the camera.
PsfCell psfCell(vec3 position, vec3 normal, float distance)
{
    float base = 1.0 / float(max(PSFParamsBuffer.gridResolution, 1u));
    float grown = max(1.0 + PSFParamsBuffer.distanceScale * max(distance, 0.0), 1.0);
    uint level = uint(clamp(ceil(log2(grown)), 0.0, 31.0));
    float edge = base * exp2(float(level));
    ivec3 grid = ivec3(floor(position / edge));
    vec3 a = abs(normal);
    uint axis = a.x >= a.y && a.x >= a.z ? 0u : (a.y >= a.z ? 1u : 2u);
    uint code = axis * 2u + (normal[axis] < 0.0 ? 1u : 0u);
    uint seed = (level << 3) | code;
    uint slotKey = PSF_HASH_FUNCTION(uint(grid.x) ^ PSF_HASH_FUNCTION(uint(grid.y) ^ PSF_HASH_FUNCTION(uint(grid.z) ^ PSF_HASH_FUNCTION(seed))));
    uint fingerprint = PSF_FINGERPRINT_FUNCTION(
        uint(grid.x) ^ PSF_FINGERPRINT_FUNCTION(uint(grid.y) ^ PSF_FINGERPRINT_FUNCTION(uint(grid.z) ^ PSF_FINGERPRINT_FUNCTION(seed))));
    PsfCell cell;
    cell.slot = slotKey % max(PSFParamsBuffer.entryCount, 1u);
    cell.fingerprint = max(fingerprint, 1u);
    return cell;
}

// The slot that holds the cell (claimed for it when `claim` and a free one comes first), or
// 0xFFFFFFFF when none does within the probing steps.
uint psfFindSlot(PsfCell cell, bool claim)
{
    uint entries = max(PSFParamsBuffer.entryCount, 1u);
    for (uint step = 0u; step <= PSFParamsBuffer.probeSteps; ++step) {
        uint slot = (cell.slot + step) % entries;
        uint stored = claim ? atomicCompSwap(PSFHashMapFingerprints.fingerprints[slot], 0u, cell.fingerprint)
                            : PSFHashMapFingerprints.fingerprints[slot];
        if (stored == cell.fingerprint || (claim && stored == 0u)) {
            return slot;
        }
        if (stored == 0u) {
            break;
        }
    }
    return 0xFFFFFFFFu;
}

// Adds a radiance sample to its cell; false when the map has no room for the cell around its slot.
bool psfInsert(vec3 position, vec3 normal, float distance, vec3 radiance)
{
    uint slot = psfFindSlot(psfCell(position, normal, distance), true);
    if (slot == 0xFFFFFFFFu) {
        return false;
    }
    // A full cell takes no more samples (a few concurrent ones may still get in).
    if (uint(PSFHashMapPayload.payload[slot].w) >= PSFParamsBuffer.maxSamples) {
        return true;
    }
    radiance = max(radiance, vec3(0.0));
#if defined(HAS_ATOMIC_FLOAT_SUPPORT)
    atomicAdd(PSFHashMapPayload.payload[slot].x, radiance.r);
    atomicAdd(PSFHashMapPayload.payload[slot].y, radiance.g);
    atomicAdd(PSFHashMapPayload.payload[slot].z, radiance.b);
    atomicAdd(PSFHashMapPayload.payload[slot].w, 1.0);
#else
    uvec3 words = uvec3(min(radiance, vec3(2048.0)) * PSF_FIXED_SCALE + 0.5);
    atomicAdd(PSFHashMapPayload.payload[slot].x, words.r);
    atomicAdd(PSFHashMapPayload.payload[slot].y, words.g);
    atomicAdd(PSFHashMapPayload.payload[slot].z, words.b);
    atomicAdd(PSFHashMapPayload.payload[slot].w, 1u);
#endif
    return true;
}

// The mean radiance of the point's cell (rgb) and its sample count (a; 0: no samples).
vec4 psfLookup(vec3 position, vec3 normal, float distance)
{
    uint slot = psfFindSlot(psfCell(position, normal, distance), false);
    if (slot == 0xFFFFFFFFu) {
        return vec4(0.0);
    }
#if defined(HAS_ATOMIC_FLOAT_SUPPORT)
    vec4 sum = PSFHashMapPayload.payload[slot];
#else
    uvec4 words = PSFHashMapPayload.payload[slot];
    vec4 sum = vec4(vec3(words.rgb) / PSF_FIXED_SCALE, float(words.a));
#endif
    return sum.a > 0.0 ? vec4(sum.rgb / sum.a, sum.a) : vec4(0.0);
}
