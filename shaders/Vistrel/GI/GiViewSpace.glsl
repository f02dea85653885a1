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

// The unit direction from a view-space point towards the view (orthographic, projectionType 1:
// the view's axis).
vec3 giTowardsEye(vec3 v, int projectionType)
{
    return projectionType == 1 || dot(v, v) <= 0.0 ? vec3(0.0, 0.0, 1.0) : normalize(-v);
}

// How much the distance to a surface may differ between two frames' records of one point of it
// beyond the relative leeway: a record lies up to two pixels beside the point on the surface (the
// reprojection lands within a pixel of it, and each frame's jitter moves its samples within their
// pixels), and where the view grazes the surface (`cosine`: of the angle between the direction to
// the eye and the surface's normal) a pixel's step along it changes the distance by the pixel's
// width there times the angle's tangent: at the far ground near the horizon many times the
// relative leeway. Pixels of a view of frustum `xyToPos` over its shaded part `shading`, at the
// distance `distance`.
float giGrazingLeeway(float distance, float cosine, vec4 xyToPos, vec2 shading, int projectionType)
{
    vec2 unit = abs(xyToPos.xy) / max(shading, vec2(1.0));
    float pixel = max(unit.x, unit.y) * (projectionType == 1 ? 1.0 : distance);
    float c = clamp(abs(cosine), 0.01, 1.0);
    return 2.0 * pixel * sqrt(1.0 - c * c) / c;
}

// Whether a distance a view stored for its surface (0: none) is the one expected of a point, with
// `leeway` beyond the relative one (giGrazingLeeway).
bool sameDistance(float stored, float expected, float leeway)
{
    return stored > 0.0 && abs(stored - expected) <= 0.03 * expected + 0.02 + leeway;
}

bool sameDistance(float stored, float expected)
{
    return sameDistance(stored, expected, 0.0);
}
