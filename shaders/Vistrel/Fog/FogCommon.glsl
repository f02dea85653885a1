// What both fog passes share: the world position of a pixel from the reversed depth and the
// camera, the length of the view ray that the fog covers, and where the horizon plate ends a ray.

// The inverse of the camera's view-projection, inverted once for the pass.
layout(std140, set = 0, binding = 8) uniform FogViewParametersBlock
{
    mat4 inverseViewProjection;
} FogViewParameters;

// The world position of the surface behind a pixel; far-plane pixels (depth 0) answer the point
// on the far plane.
vec3 fogWorldPosition(vec2 uv, float depth)
{
    vec4 world = FogViewParameters.inverseViewProjection * vec4(uv * 2.0 - 1.0, depth, 1.0);
    return world.xyz / world.w;
}

// The optical depth of exponential height fog between two points: the integral of
// density * exp(-falloff * (y - ground)) along the segment.
float fogOpticalDepth(vec3 from, vec3 to, float density, float falloff, float ground)
{
    float len = length(to - from);
    float startExponent = clamp(-falloff * (from.y - ground), -80.0, 80.0);
    float rise = falloff * (to.y - from.y);
    float factor = abs(rise) > 1e-4 ? (1.0 - exp(-rise)) / rise : 1.0 - 0.5 * rise;
    return density * len * exp(startExponent) * factor;
}

#if defined(HORIZONPLATE)
#include "../Sky/HorizonPlate.glsl"

// The horizon plate lies on the ground around the scene, below the sky. A ray that leaves the
// scene downwards (a far-plane pixel) ends on the ground where the plate's image covers its
// direction: `coverage` is the image's alpha there (mapped around the horizon as the composite
// pass maps it), and the answer is the point where the ray meets the ground, or `target` when
// the ray does not reach the ground before it.
vec3 horizonPlateEnd(sampler2D plate, float rotation, vec3 origin, vec3 target, float ground, out float coverage)
{
    coverage = 0.0;
    vec3 direction = normalize(target - origin);
    if (direction.y >= 0.0 || origin.y <= ground) {
        return target;
    }
    vec2 uv = horizonPlateUv(direction, rotation);
    float distanceToGround = (ground - origin.y) / direction.y;
    if (distanceToGround >= length(target - origin)) {
        return target;
    }
    coverage = textureLod(plate, uv, 0.0).a;
    return origin + direction * distanceToGround;
}
#endif
