// View-space positions from the depth buffer (reversed depth, perspective or orthographic)
// through the camera record's `depthToPos` and `xyToPos`, without a matrix inverse per texel.
// A perspective background (depth 0) lies at infinity: callers test it first. Include after
// CameraData.glsl.
#if !defined(VIEW_DEPTH_GLSL)
#define VIEW_DEPTH_GLSL
float viewAxisDistance(float depth)
{
    vec2 d = CameraDataUbo.depthToPos;
    if (CameraDataUbo.projectionType == 1) {
        return d.x + d.y * depth;
    }
    return d.x / max(depth + d.y, 1e-30);
}

// The view-space position at texture coordinate `uv` (0 to 1 over the shaded image, its rows up
// from the bottom: clip x and y are uv * 2 - 1) through the reconstruction constants `xyToPos`
// (the record's `xyToPos` for the jittered projection, `xyToPosUnjittered` for the unjittered
// one; their v runs down from the top). The depth's distance is the same for either projection.
vec3 viewPositionThrough(vec4 xyToPos, vec2 uv, float depth)
{
    float distance = viewAxisDistance(depth);
    vec2 xy = vec2(uv.x, 1.0 - uv.y) * xyToPos.xy + xyToPos.zw;
    if (CameraDataUbo.projectionType == 1) {
        return vec3(xy, -distance);
    }
    return vec3(xy * distance, -distance);
}

vec3 viewPositionAt(vec2 uv, float depth)
{
    return viewPositionThrough(CameraDataUbo.xyToPos, uv, depth);
}

// The world position at `uv` and `depth`: inverse(viewProjection) * (uv * 2 - 1, depth, 1).
vec3 worldPositionAt(vec2 uv, float depth)
{
    return (CameraDataUbo.inverseView * vec4(viewPositionAt(uv, depth), 1.0)).xyz;
}
#endif
