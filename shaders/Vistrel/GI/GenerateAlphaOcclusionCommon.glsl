// What both variants of the alpha occlusion's rays share: one point of the batch traces its ray
// count of directions spread evenly over the sphere (a spherical Fibonacci set, turned about the
// vertical by a hash of the point's index so that neighbours differ) and writes its unresolved
// record of ten floats:
//   0-2 the sum of the directions that reach "rayLength" unblocked, 3 their number,
//   4-6 the sum of the blocked directions, 7 their number,
//   8 the sum of the blocked rays' hit distances, 9 the number of rays counted.
// A point on a face (its normal in "SampleFaces") measures what that face sees: only the rays of
// the hemisphere in front of its more open side count. So a pane set in a wall is not darkened
// by the wall behind it or the room through it, while the ground before it and a canopy over it
// still take their share of its sky.

struct SamplePoint {
    float x;
    float y;
    float z;
    uint entityIndexAndRays;
};

layout(std430, set = 0, binding = 0) readonly buffer SamplePointsBlock
{
    SamplePoint points[];
}
SamplePoints;
layout(std140, set = 0, binding = 1) uniform ParametersBlock
{
    uint firstPoint;
    uint pointCount;
    float rayLength;
    // The hierarchy's root node, for the compute variant.
    uint root;
}
Parameters;
layout(std430, set = 0, binding = 2) writeonly buffer UnresolvedOcclusionDataBlock
{
    float values[];
}
UnresolvedOcclusionData;
// Each point's face normal (either side), or zero for a point that stands for a volume.
layout(std430, set = 0, binding = 4) readonly buffer SampleFacesBlock
{
    vec4 normals[];
}
SampleFaces;

const float Pi = 3.14159265;
const uint RecordFloats = 10u;

uint hashIndex(uint x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

vec3 fibonacciDirection(uint i, uint count, float turn)
{
    float z = 1.0 - (2.0 * float(i) + 1.0) / float(count);
    float r = sqrt(max(1.0 - z * z, 0.0));
    float phi = float(i) * 2.39996323 + turn;
    return vec3(cos(phi) * r, sin(phi) * r, z);
}

// The open and blocked rays of one side of a point, as its record holds them.
struct SideRays {
    vec3 open;
    vec3 blocked;
    float openCount;
    float blockedCount;
    float distances;
};

void countRay(inout SideRays side, vec3 direction, float hitDistance)
{
    if (hitDistance < 0.0) {
        side.open += direction;
        side.openCount += 1.0;
    } else {
        side.blocked += direction;
        side.blockedCount += 1.0;
        side.distances += hitDistance;
    }
}

// Traces the directions of the batch's point `launch`; occlusionHitDistance (the includer's)
// casts one ray and answers the distance to what it meets, or a negative value.
void generatePoint(uint launch)
{
    if (launch >= Parameters.pointCount) {
        return;
    }
    uint index = Parameters.firstPoint + launch;
    uint base = index * RecordFloats;
    if (index >= uint(SamplePoints.points.length()) || base + 9u >= uint(UnresolvedOcclusionData.values.length())) {
        return;
    }
    SamplePoint point = SamplePoints.points[index];
    vec3 origin = vec3(point.x, point.y, point.z);
    uint rays = point.entityIndexAndRays >> 24;
    float turn = float(hashIndex(index) & 0xFFFFu) / 65536.0 * 2.0 * Pi;
    vec3 face = index < uint(SampleFaces.normals.length()) ? SampleFaces.normals[index].xyz : vec3(0.0);
    bool onFace = dot(face, face) > 0.25;
    SideRays none = SideRays(vec3(0.0), vec3(0.0), 0.0, 0.0, 0.0);
    SideRays sides[2] = SideRays[2](none, none);
    for (uint i = 0u; i < rays; ++i) {
        vec3 direction = fibonacciDirection(i, rays, turn);
        float hitDistance = occlusionHitDistance(origin, direction, Parameters.rayLength);
        countRay(sides[onFace && dot(direction, face) < 0.0 ? 1 : 0], direction, hitDistance);
    }
    // The side with more open rays is the face's open one.
    SideRays kept = sides[1].openCount > sides[0].openCount ? sides[1] : sides[0];
    float keptRays = kept.openCount + kept.blockedCount;
    UnresolvedOcclusionData.values[base + 0u] = kept.open.x;
    UnresolvedOcclusionData.values[base + 1u] = kept.open.y;
    UnresolvedOcclusionData.values[base + 2u] = kept.open.z;
    UnresolvedOcclusionData.values[base + 3u] = kept.openCount;
    UnresolvedOcclusionData.values[base + 4u] = kept.blocked.x;
    UnresolvedOcclusionData.values[base + 5u] = kept.blocked.y;
    UnresolvedOcclusionData.values[base + 6u] = kept.blocked.z;
    UnresolvedOcclusionData.values[base + 7u] = kept.blockedCount;
    UnresolvedOcclusionData.values[base + 8u] = kept.distances;
    UnresolvedOcclusionData.values[base + 9u] = keptRays;
}
