// What the diffuse history's reprojection and the traces share to find a pixel's surface again.

// The view-space point a view shows at `at` (pixels of its shaded part of size `shading`, counted
// as the view's rows lie) at the (reversed) depth `depth`, by the view's reconstruction terms
// (xyToPos, depthToPos; projectionType 1: orthographic).
vec3 giViewPoint(vec2 at, vec2 shading, float depth, vec4 xyToPos, vec2 depthToPos, int projectionType)
{
    vec2 uv = at / max(shading, vec2(1.0));
    uv.y = 1.0 - uv.y;
    vec2 xy = uv * xyToPos.xy + xyToPos.zw;
    if (projectionType == 1) {
        return vec3(xy, -(depthToPos.x + depthToPos.y * depth));
    }
    float linear = depthToPos.x / max(depth + depthToPos.y, 1e-30);
    return vec3(xy * linear, -linear);
}

// Whether a distance from an eye stored for a pixel (0: no surface) is that of the surface
// expected there.
bool sameDistance(float stored, float expected)
{
    return stored > 0.0 && abs(stored - expected) <= 0.03 * expected + 0.02;
}
