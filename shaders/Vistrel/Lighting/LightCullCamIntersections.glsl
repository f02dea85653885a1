// Culls one light type's volumes against the camera, one invocation per light slot (along z).
// Each volume is bounded by a sphere around the light: a volume whose sphere reaches the part of
// the near plane that the view sees may hold the camera and has its command's instance count set
// to 1 in CamIntersectingCommandBuffer; any other volume whose sphere lies at least partly inside
// the frustum has it set to 1 in RegularCommandBuffer; every other count of the slot is set to 0.
// A blanked slot (zero transformation) is drawn by neither. With TILED_LIGHTING the frustum test
// allows for the tile binning's proxies, enlarged on screen by a tile (`halfTileSize` is half a
// tile in screen units), up to `maxScale` times their size. PROJECTION_TYPE is the camera's: 0
// perspective, 1 orthographic.
//
// The commands are the light data's 20-byte records (index count, instance count, first index,
// vertex offset, first instance); only the instance counts are written.
#if defined(_COMPUTE_)
#include "../Frame/CameraData.glsl"

#ifndef PROJECTION_TYPE
#define PROJECTION_TYPE 0
#endif

#ifndef COMPUTE_GROUP_SIZE_X
#define COMPUTE_GROUP_SIZE_X 1
#endif
#ifndef COMPUTE_GROUP_SIZE_Y
#define COMPUTE_GROUP_SIZE_Y 1
#endif
#ifndef COMPUTE_GROUP_SIZE_Z
#define COMPUTE_GROUP_SIZE_Z 64
#endif
layout(local_size_x = COMPUTE_GROUP_SIZE_X, local_size_y = COMPUTE_GROUP_SIZE_Y, local_size_z = COMPUTE_GROUP_SIZE_Z) in;

layout(std140, set = 0, binding = 1) uniform LightCullCamIntersectionsParamsBlock
{
    vec2 halfTileSize;
    float maxScale;
    int lightType;
    uint lightCount;
} LightCullCamIntersectionsParams;

layout(std430, set = 0, binding = 2) readonly buffer LightVolumeTransformations
{
    mat4 transformations[];
};
layout(std430, set = 0, binding = 3) buffer CamIntersectingCommandBuffer
{
    uint camIntersectingCommands[];
};
layout(std430, set = 0, binding = 4) buffer RegularCommandBuffer
{
    uint regularCommands[];
};

const int SpotLightType = 1;
const uint CommandWords = 5u;
const uint InstanceCountWord = 1u;

// How far a point lies on the inner side of a frustum plane; a degenerate plane (an infinite
// far plane) keeps everything.
float planeDistance(vec4 plane, vec3 point)
{
    float d = dot(plane.xyz, point) + plane.w;
    return isnan(d) || isinf(d) ? 3.4e38 : d;
}

bool sphereInFrustum(vec3 centre, float radius)
{
    for (int p = 0; p < 6; ++p) {
        if (planeDistance(CameraDataUbo.frustumPlanes[p], centre) < -radius) {
            return false;
        }
    }
    return true;
}

// Whether the sphere reaches the near plane's rectangle: the circle it cuts from the near plane
// against the rectangle's sides (each side plane's distance is at most the distance within the
// near plane, so the test keeps every circle that touches the rectangle).
bool sphereReachesNearPlane(vec3 centre, float radius)
{
    vec4 nearPlane = CameraDataUbo.frustumPlanes[4];
    float s = planeDistance(nearPlane, centre);
    if (abs(s) > radius) {
        return false;
    }
    vec3 onPlane = centre - nearPlane.xyz * s;
    float circle = sqrt(max(radius * radius - s * s, 0.0));
    for (int p = 0; p < 4; ++p) {
        if (planeDistance(CameraDataUbo.frustumPlanes[p], onPlane) < -circle) {
            return false;
        }
    }
    return true;
}

void main()
{
    uint i = gl_GlobalInvocationID.z;
    if (i >= LightCullCamIntersectionsParams.lightCount) {
        return;
    }
    mat4 m = transformations[i];
    // The slot rides in the first column's fourth value.
    vec3 axis = m[0].xyz;
    vec3 centre = m[3].xyz;
    float scale = max(length(axis), max(length(m[1].xyz), length(m[2].xyz)));
    // The volume meshes lie in the unit sphere, but for the spot cone, whose rim (radius 0.5 at
    // 1 along the axis) lies sqrt(1.25) from the apex.
    float radius = scale * (LightCullCamIntersectionsParams.lightType == SpotLightType ? 1.1181 : 1.0) * 1.001;
    bool blank = dot(axis, axis) == 0.0;

    bool intersecting = !blank && sphereReachesNearPlane(centre, radius);
#if defined(TILED_LIGHTING)
    // The tile binning grows each proxy on screen by a tile's diagonal, at most to `maxScale`
    // times its size: as much in the world at the light's distance (at any distance for an
    // orthographic camera).
    float ndcGrowth = 2.0 * length(LightCullCamIntersectionsParams.halfTileSize);
    float unitsPerNdc = 1.0 / max(min(abs(CameraDataUbo.projection[0][0]), abs(CameraDataUbo.projection[1][1])), 1e-6);
#if PROJECTION_TYPE == 0
    unitsPerNdc *= length(centre - CameraDataUbo.eyePosition);
#endif
    float testRadius = radius + min(ndcGrowth * unitsPerNdc, radius * max(LightCullCamIntersectionsParams.maxScale - 1.0, 0.0));
#else
    float testRadius = radius;
#endif
    bool regular = !blank && !intersecting && sphereInFrustum(centre, testRadius);

    camIntersectingCommands[i * CommandWords + InstanceCountWord] = intersecting ? 1u : 0u;
    regularCommands[i * CommandWords + InstanceCountWord] = regular ? 1u : 0u;
}
#endif
