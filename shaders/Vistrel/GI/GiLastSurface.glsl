// Whether the previous frame showed a pixel's surface where it was taken to lie: shared by the
// diffuse history's reprojection and the reflections' temporal pass. The previous frame's record
// is its packed depth and normal word ("LastDepthNormals": the reversed depth as float bits, the
// G-buffer's shading-normal word, GBufferEncoding.glsl); a point's distance along the view axis is
// taken from a reversed depth with a view's depthToPos (projectionType 1: orthographic).
#include "../Frame/GBufferEncoding.glsl"

float giViewDepth(float depth, vec2 depthToPos, int projectionType)
{
    if (projectionType == 1) {
        return depthToPos.x + depthToPos.y * depth;
    }
    return depthToPos.x / max(depth + depthToPos.y, 1e-30);
}

// The least cosine between this frame's normal of a surface and the previous frame's.
const float GiSameSurfaceCosine = 0.9;

// Whether the previous frame's record `last` is of the surface expected there: one at the
// distance `expectedDepth` along the previous view's axis (3 % and 2 cm of leeway, as the
// reprojection lands within a pixel of the point, and `grazing` more where the view grazes the
// surface: giGrazingLeeway) facing the way `normal` (world space) does. False where the previous
// frame had no surface there (depth 0).
bool giSameSurface(uvec2 last, float expectedDepth, vec3 normal, vec2 lastDepthToPos, int projectionType,
                   float grazing)
{
    float depth = uintBitsToFloat(last.x);
    if (!(depth > 0.0) || expectedDepth <= 0.0) {
        return false;
    }
    float lastDepth = giViewDepth(depth, lastDepthToPos, projectionType);
    if (abs(lastDepth - expectedDepth) > 0.03 * expectedDepth + 0.02 + max(grazing, 0.0)) {
        return false;
    }
    return dot(decodeNormalWord(last.y), normal) >= GiSameSurfaceCosine;
}
