// The corners of the structure's faces for its hit shaders: "Indices", three vertex indices per
// face in the order of the faces (the instance's custom index, its first face, plus the
// primitive).
#ifndef BVH_FACE_CORNERS_GLSL
#define BVH_FACE_CORNERS_GLSL

layout(std430, set = 0, binding = 52) readonly buffer IndicesBlock
{
    uint corners[];
} Indices;

// The corners of `face`; false where the face, or one of its corners among `vertexCount`
// vertices, lies past its buffer.
bool bvhFaceCorners(uint face, uint vertexCount, out uvec3 corners)
{
    corners = uvec3(0u);
    if (3u * face + 2u >= uint(Indices.corners.length())) {
        return false;
    }
    corners = uvec3(Indices.corners[3u * face], Indices.corners[3u * face + 1u], Indices.corners[3u * face + 2u]);
    return all(lessThan(corners, uvec3(vertexCount)));
}

#endif
