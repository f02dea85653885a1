// What the three culling shaders share: the culling parameter block, the per-entity instance
// records, the model-space bounding boxes of the global instances, the view-volume test with the
// level-of-detail selection, and the texel of an instance in a visibility texture.
#ifndef FORCE_LOD
#define FORCE_LOD -1
#endif
#ifndef LOD_TRANSITION1
#define LOD_TRANSITION1 0.75
#endif
#ifndef LOD_TRANSITION2
#define LOD_TRANSITION2 0.25
#endif

#define NO_INSTANCE 0xFFFFFFFFu
#define ENTITY_INDEX_MASK 0xFFFFFFu
#define FULLY_VISIBLE 255u

struct CullingBox
{
    vec3 minimum;
    uint entityIndex;
    vec3 maximum;
    // Low level in bits 0-7, high level in bits 16-23.
    uint levelOfDetail;
};

// One 128-byte record per model entity (the model render manager's instance record); the
// culling reads the first three rows of the transform only.
struct CullingInstance
{
    vec4 transformRows[3];
    vec4 rest[5];
};

#if defined(USE_CULLING_PARAMS)
layout(std140, set = 0, binding = 0) uniform CullingParamsBlock
{
    mat4 viewProjection;
    // Left, right, top, bottom, near, far; normals point inwards.
    vec4 planes[6];
    vec3 view;
    float farClip;
    vec3 position;
    float yProjectionFactor;
    float forceLod;
    uint boxCount;
} CullingParamsBuffer;

layout(std430, set = 0, binding = 1) readonly buffer InstanceDataBuffer
{
    CullingInstance cullingInstances[];
};

mat4 cullingTransform(uint entity)
{
    CullingInstance data = cullingInstances[entity];
    return transpose(mat4(data.transformRows[0], data.transformRows[1], data.transformRows[2], vec4(0.0, 0.0, 0.0, 1.0)));
}

layout(std430, set = 0, binding = 2) readonly buffer BoundingBoxDataBuffer
{
    CullingBox boxes[];
};

// The eight world-space corners of an instance's box.
void worldCorners(CullingBox box, mat4 transform, out vec3 corners[8])
{
    for (int i = 0; i < 8; ++i) {
        vec3 local = vec3((i & 1) != 0 ? box.maximum.x : box.minimum.x, (i & 2) != 0 ? box.maximum.y : box.minimum.y,
                          (i & 4) != 0 ? box.maximum.z : box.minimum.z);
        corners[i] = (transform * vec4(local, 1.0)).xyz;
    }
}

// True when all corners lie on the outer side of one frustum plane.
bool outsideFrustum(vec3 corners[8])
{
    for (int p = 0; p < 6; ++p) {
        vec4 plane = CullingParamsBuffer.planes[p];
        bool allOutside = true;
        for (int i = 0; i < 8; ++i) {
            if (dot(plane.xyz, corners[i]) + plane.w > 0.0) {
                allOutside = false;
                break;
            }
        }
        if (allOutside) {
            return true;
        }
    }
    return false;
}

// True when the box leaves a sphere around the camera of the far clip distance (and, for the
// hemisphere, lies wholly behind the camera).
bool outsideVolume(vec3 corners[8])
{
    vec3 low = corners[0];
    vec3 high = corners[0];
    bool anyInFront = false;
    for (int i = 0; i < 8; ++i) {
        low = min(low, corners[i]);
        high = max(high, corners[i]);
        anyInFront = anyInFront || dot(CullingParamsBuffer.view, corners[i] - CullingParamsBuffer.position) >= 0.0;
    }
    vec3 nearest = clamp(CullingParamsBuffer.position, low, high);
    if (distance(nearest, CullingParamsBuffer.position) > CullingParamsBuffer.farClip) {
        return true;
    }
#if defined(HEMISPHERE_VOLUME)
    return !anyInFront;
#else
    return false;
#endif
}

// The detail level the instance is shown with here: forced, or from the share of the view height
// its box covers.
uint detailLevel(vec3 corners[8])
{
#if FORCE_LOD >= 0
    return uint(FORCE_LOD);
#else
    vec3 low = corners[0];
    vec3 high = corners[0];
    for (int i = 1; i < 8; ++i) {
        low = min(low, corners[i]);
        high = max(high, corners[i]);
    }
    float radius = 0.5 * length(high - low);
#if defined(ORTHO)
    float share = radius / max(CullingParamsBuffer.yProjectionFactor, 1e-6);
#else
    float distanceToBox = max(distance(0.5 * (low + high), CullingParamsBuffer.position), 1e-6);
    float share = radius / (distanceToBox * max(CullingParamsBuffer.yProjectionFactor, 1e-6));
#endif
    return share > LOD_TRANSITION1 ? 0u : (share > LOD_TRANSITION2 ? 1u : 2u);
#endif
}

// The view test of one global instance: its box in the view volume and at a detail level it has.
bool passesViewTest(CullingBox box, mat4 transform, out vec3 corners[8])
{
    worldCorners(box, transform, corners);
#if defined(SPHERE_VOLUME) || defined(HEMISPHERE_VOLUME)
    if (outsideVolume(corners)) {
        return false;
    }
#else
    if (outsideFrustum(corners)) {
        return false;
    }
#endif
    uint level = detailLevel(corners);
    return level >= (box.levelOfDetail & 0xFFu) && level <= ((box.levelOfDetail >> 16) & 0xFFu);
}
#endif

// The texel of global instance g: (g mod width, g div width).
ivec2 visibilityTexel(uint g, ivec2 size)
{
    return ivec2(int(g % uint(size.x)), int(g / uint(size.x)));
}

bool insideVisibility(uint g, ivec2 size)
{
    return g / uint(size.x) < uint(size.y);
}
