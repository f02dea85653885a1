// Places of the GI passes' views, shared by the traces, the diffuse history's reprojection and the
// reflections' temporal pass: a view's frustum (xyToPos: the view-space x and y at one unit
// before the eye over the view's [0, 1] coordinates; depthToPos: reversed depth to view distance)
// and projection (1: orthographic).

// The view-space point a view shows at `at` (pixels of its shaded part `shading`, rows from the
// top) at the reversed depth `depth`.
vec3 giViewPosition(vec2 at, float depth, vec2 shading, vec4 xyToPos, vec2 depthToPos, int projectionType)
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

// Where a view-space point lies over its view (rows from the top, in [0, 1)); false behind the
// view or outside it.
bool giViewUv(vec3 v, vec4 xyToPos, int projectionType, out vec2 uv)
{
    uv = vec2(0.0);
    if (v.z >= 0.0 && projectionType != 1) {
        return false;
    }
    vec2 xy = projectionType == 1 ? v.xy : v.xy / -v.z;
    uv = (xy - xyToPos.zw) / xyToPos.xy;
    uv.y = 1.0 - uv.y;
    return all(greaterThanEqual(uv, vec2(0.0))) && all(lessThan(uv, vec2(1.0)));
}

// Whether a distance a view stored for its surface (0: none) is the one expected of a point.
bool sameDistance(float stored, float expected)
{
    return stored > 0.0 && abs(stored - expected) <= 0.03 * expected + 0.02;
}
