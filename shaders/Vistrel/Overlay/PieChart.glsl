// The angle display's pie over the whole target: a disc sector about the target's middle from its
// +u direction through "PieChartParams"' angle (degrees; a positive angle turns toward +v, a whole
// turn or more fills the disc, none draws nothing) in its colour, the rest see-through in the same
// hue (so that the mip chain keeps the pie's colour at its rim). The disc lies well inside the
// square, within the rings of the gizmo showing it.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(std140, set = 0, binding = 0) uniform PieChartParamsBlock
{
    vec4 colour;
    float angle;
} PieChartParams;

// Of the square's half side.
const float Radius = 0.32;

void main()
{
    vec2 p = inUv * 2.0 - 1.0;
    float sweep = clamp(PieChartParams.angle, -360.0, 360.0);
    float along = mod(degrees(atan(p.y, p.x)) * (sweep < 0.0 ? -1.0 : 1.0), 360.0);
    float r = length(p);
    // The rim softened over about a texel.
    float edge = max(fwidth(r), 1e-4);
    float inDisc = 1.0 - smoothstep(Radius - edge, Radius + edge, r);
    float inSector = abs(sweep) > 0.0 && along <= abs(sweep) ? 1.0 : 0.0;
    outColor = vec4(PieChartParams.colour.rgb, PieChartParams.colour.a * inDisc * inSector);
}
#endif
