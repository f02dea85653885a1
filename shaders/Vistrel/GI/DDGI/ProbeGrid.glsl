// The probe grid as every probe pass reads it: "GiProbeGridParams" (the grid's counts, its rays
// per probe, the spacing, the tuning values and this frame's rotation of the rays) and
// "GiProbeFrameParams" (where the grid stands: the world grid coordinate of its lowest probe this
// frame and last frame, and the light of the frame's hits).
// A probe with world grid coordinate w stands at w * probeSpacing (plus its relocation offset).
// The grid covers the counts' coordinates from its base on; the probe of coordinate w keeps the
// slot w mod counts, so that a probe that stays inside the grid while it follows the viewer keeps
// its slot and its history. Slot (x, y, z) is probe index x + X z + X Z y; its tile in the
// atlases is column x + X y, row z, and its texel of "ProbeOffsetStatus" the same.
// Atlas tiles: radiance 8 x 8 texels (6 x 6 inside a border of one), depth 16 x 16 (14 x 14
// inside), over the octahedral map of the directions.
layout(std140, set = 0, binding = 32) uniform GiProbeGridParamsBlock
{
    uvec3 numberOfProbes;
    uint numberOfProbeRays;
    vec3 probeSpacing;
    // The exponent of the visibility weight of the depth test.
    float depthSharpness;
    // The bias of a shaded point along its normal and towards the eye, in tenths of the smallest
    // spacing.
    float normalBias;
    float reserved36;
    float viewBias;
    float reserved44;
    vec4 probeRayRotation;
    // How much of a probe's value the next frame keeps.
    float hysteresis;
    float reserved68;
    // The share of a probe's rays that see back faces beyond which it lies inside geometry.
    float backfaceThreshold;
    // The nearest front face a probe keeps, in spacings: a nearer one pushes it away.
    float minFrontfaceDistance;
    float reserved80;
    uint reserved84;
    // The share of its diffuse albedo a probe ray's hit sends back (the albedo itself where the
    // hit's material is not known).
    float hitAlbedo;
} GiProbeGridParams;

layout(std140, set = 0, binding = 33) uniform GiProbeFrameParamsBlock
{
    ivec4 base;
    // w: 1 while the slots hold the probes of `previousBase`.
    ivec4 previousBase;
    // x: the image-based light amount; y: the normal offset into the sun's
    // shadow map; z: the rays' range.
    vec4 light;
} GiProbeFrameParams;

const int RadianceTile = 8;
const int DepthTile = 16;
// A probe moves no further than this share of the spacing.
const float MaxProbeOffset = 0.45;
// ProbeOffsetStatus's w: 0 active, 1 inactive.
const float ProbeInactive = 1.0;

ivec3 probeCounts()
{
    return ivec3(max(GiProbeGridParams.numberOfProbes, uvec3(1u)));
}

int probeCount()
{
    ivec3 n = probeCounts();
    return n.x * n.y * n.z;
}

ivec3 probeSlot(int index)
{
    ivec3 n = probeCounts();
    return ivec3(index % n.x, index / (n.x * n.z), (index % (n.x * n.z)) / n.x);
}

int probeIndex(ivec3 slot)
{
    ivec3 n = probeCounts();
    return slot.x + n.x * slot.z + n.x * n.z * slot.y;
}

// The probe's texel of "ProbeOffsetStatus", which is also its tile's column and row in the atlases.
ivec2 probeTexel(ivec3 slot)
{
    return ivec2(slot.x + probeCounts().x * slot.y, slot.z);
}

ivec3 positiveMod(ivec3 a, ivec3 n)
{
    return ((a % n) + n) % n;
}

// The world grid coordinate the slot holds with the grid based at `base`.
ivec3 slotCoordinate(ivec3 slot, ivec3 base)
{
    return base + positiveMod(slot - base, probeCounts());
}

vec3 probeGridPosition(ivec3 coordinate)
{
    return vec3(coordinate) * GiProbeGridParams.probeSpacing;
}

// Whether the slot held the same probe last frame.
bool probeKeptItsSlot(ivec3 slot)
{
    return GiProbeFrameParams.previousBase.w != 0
           && slotCoordinate(slot, GiProbeFrameParams.previousBase.xyz) == slotCoordinate(slot, GiProbeFrameParams.base.xyz);
}

vec3 rotateByQuaternion(vec3 v, vec4 q)
{
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}

// Ray `ray` of `count`: spread evenly over the sphere (a Fibonacci spiral), turned by this frame's
// rotation.
vec3 probeRayDirection(int ray, int count)
{
    const float GoldenAngle = 2.39996323;
    float z = 1.0 - (2.0 * float(ray) + 1.0) / float(max(count, 1));
    float r = sqrt(max(1.0 - z * z, 0.0));
    float phi = GoldenAngle * float(ray);
    return normalize(rotateByQuaternion(vec3(r * cos(phi), r * sin(phi), z), GiProbeGridParams.probeRayRotation));
}

vec2 signNotZero(vec2 v)
{
    return vec2(v.x >= 0.0 ? 1.0 : -1.0, v.y >= 0.0 ? 1.0 : -1.0);
}

// The octahedral map of a direction onto [-1, 1]^2, and back.
vec2 octEncode(vec3 d)
{
    vec2 p = d.xy / (abs(d.x) + abs(d.y) + abs(d.z));
    return d.z < 0.0 ? (1.0 - abs(p.yx)) * signNotZero(p) : p;
}

vec3 octDecode(vec2 e)
{
    vec3 d = vec3(e, 1.0 - abs(e.x) - abs(e.y));
    if (d.z < 0.0) {
        d.xy = (1.0 - abs(d.yx)) * signNotZero(d.xy);
    }
    return normalize(d);
}

// The atlas coordinate (in texels) of a direction in a probe's tile of `tile` texels.
vec2 probeTileTexel(ivec3 slot, vec3 direction, int tile)
{
    vec2 inside = (octEncode(direction) * 0.5 + 0.5) * float(tile - 2);
    return vec2(probeTexel(slot) * tile) + 1.0 + inside;
}
