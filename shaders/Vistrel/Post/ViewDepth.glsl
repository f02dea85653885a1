// View-space positions from the depth buffer (reversed depth, perspective or orthographic)
// through the camera record's `depthToPos` and `xyToPos`, without a matrix inverse per texel.
// A perspective background (depth 0) lies at infinity: callers test it first. Include after
// CameraData.glsl.
float viewAxisDistance(float depth)
{
    vec2 d = CameraDataUbo.depthToPos;
    if (CameraDataUbo.projectionType == 1) {
        return d.x + d.y * depth;
    }
    return d.x / max(depth + d.y, 1e-30);
}

// The view-space position at texture coordinate `uv` (0 to 1 over the shaded image, its rows up
// from the bottom; the reconstruction constants' v runs down from the top).
vec3 viewPositionAt(vec2 uv, float depth)
{
    float distance = viewAxisDistance(depth);
    vec2 xy = vec2(uv.x, 1.0 - uv.y) * CameraDataUbo.xyToPos.xy + CameraDataUbo.xyToPos.zw;
    if (CameraDataUbo.projectionType == 1) {
        return vec3(xy, -distance);
    }
    return vec3(xy * distance, -distance);
}
