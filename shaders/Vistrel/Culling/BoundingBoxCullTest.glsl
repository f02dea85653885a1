// The occlusion test of the GPU culling: the listed instances' bounding boxes are drawn against
// the depth the caller filled (greater-or-equal, no depth write), and every fragment that passes
// marks its instance visible in the current visibility texture. Only the (at most three) faces
// facing the camera are drawn: 18 vertices per box, the triangles of a face not facing it
// collapse to nothing. DUMMY_DISCARD is the variant without colour output; with DEBUG_DRAW the boxes
// are drawn in colour instead.
#define USE_CULLING_PARAMS
#include "CullingCommon.glsl"

#if defined(_VERTEX_)
layout(location = 0) in uint inGlobalInstance;
layout(location = 0) flat out uint outGlobalInstance;

// Two triangles of a unit face: corners (u, v) of the face's square.
const vec2 FaceCorners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));

// The corner of the box on face `axis` at side `high` for face coordinates uv.
vec3 faceCorner(CullingBox box, int axis, bool high, vec2 uv)
{
    vec3 t;
    t[axis] = high ? 1.0 : 0.0;
    t[(axis + 1) % 3] = uv.x;
    t[(axis + 2) % 3] = uv.y;
    return mix(box.minimum, box.maximum, t);
}

vec4 toClip(mat4 transform, vec3 local)
{
    return CullingParamsBuffer.viewProjection * (transform * vec4(local, 1.0));
}

void main()
{
    outGlobalInstance = inGlobalInstance;
    CullingBox box = boxes[inGlobalInstance];
    mat4 transform = cullingTransform(box.entityIndex);
    int axis = gl_VertexIndex / 6;
    int corner = gl_VertexIndex % 6;

    // Which side of this axis faces the camera, if any.
    mat4 toLocal = inverse(transform);
#if defined(ORTHO)
    vec3 localView = mat3(toLocal) * CullingParamsBuffer.view;
    bool high = localView[axis] < 0.0;
    bool facing = localView[axis] != 0.0;
#else
    vec3 localEye = (toLocal * vec4(CullingParamsBuffer.position, 1.0)).xyz;
    bool high = localEye[axis] > box.maximum[axis];
    bool facing = high || localEye[axis] < box.minimum[axis];
#endif
    if (!facing) {
        gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    // The triangle's corners, ordered so that it faces the viewer whatever the transform's handedness.
    int first = corner < 3 ? 0 : 3;
    vec4 a = toClip(transform, faceCorner(box, axis, high, FaceCorners[first]));
    vec4 b = toClip(transform, faceCorner(box, axis, high, FaceCorners[first + 1]));
    vec4 c = toClip(transform, faceCorner(box, axis, high, FaceCorners[first + 2]));
    vec2 pa = a.xy / a.w;
    vec2 pb = b.xy / b.w;
    vec2 pc = c.xy / c.w;
    float turn = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    int index = corner - first;
    if (turn < 0.0 && index != 0) {
        index = 3 - index;
    }
    gl_Position = index == 0 ? a : (index == 1 ? b : c);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) flat in uint inGlobalInstance;

#if defined(DEBUG_DRAW)
layout(location = 0) out vec4 outColor;

void main()
{
    uint h = inGlobalInstance * 2654435761u;
    outColor = vec4(float(h & 0xFFu), float((h >> 8) & 0xFFu), float((h >> 16) & 0xFFu), 255.0) / 255.0;
}
#else
// Only fragments that pass the depth test may mark their instance.
layout(early_fragment_tests) in;
layout(set = 0, binding = 5, r8ui) uniform uimage2D CurrentVisibility;

void main()
{
    ivec2 size = imageSize(CurrentVisibility);
    if (insideVisibility(inGlobalInstance, size)) {
        imageStore(CurrentVisibility, visibilityTexel(inGlobalInstance, size), uvec4(1u));
    }
}
#endif
#endif
