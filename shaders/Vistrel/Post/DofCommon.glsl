// What the depth-of-field passes share: the block "DofParams" (binding 10) and the circle of
// confusion of a depth. Include after CameraData.glsl.
//
// The circle of confusion is a radius in half-resolution pixels, signed by the side of the focal
// plane (negative in front of it), from the thin-lens formula: scale x (d - F) / (d x (F - f)),
// d the pixel's view distance, F the focal distance, f the focal length; limited to the largest
// radius. The background (no depth) lies at infinity.
#include "ViewDepth.glsl"

layout(std140, set = 0, binding = 10) uniform DofParamsBlock
{
    mat2 ringRotation[4];
    mat2 rotation2;
    mat2 rotation3;
    vec4 focal; // -F, scale, f, largest radius
    int accumulating;
} DofParams;

float viewDistance(float depth)
{
    return depth <= 0.0 && CameraDataUbo.projectionType != 1 ? 1e30 : viewAxisDistance(depth);
}

float circleOfConfusion(float depth)
{
    float focus = max(-DofParams.focal.x, 1e-3);
    float lens = DofParams.focal.z;
    float d = viewDistance(depth);
    float coc = DofParams.focal.y * (1.0 - focus / d) / max(focus - lens, 1e-3);
    return clamp(coc, -DofParams.focal.w, DofParams.focal.w);
}
