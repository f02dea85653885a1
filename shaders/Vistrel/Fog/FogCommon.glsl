// What both fog passes share: the world position of a pixel from the reversed depth and the
// camera, and the length of the view ray that the fog covers.

// The world position of the surface behind a pixel; far-plane pixels (depth 0) answer the point
// on the far plane.
vec3 fogWorldPosition(vec2 uv, float depth)
{
    vec4 world = inverse(CameraDataUbo.viewProjection) * vec4(uv * 2.0 - 1.0, depth, 1.0);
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
