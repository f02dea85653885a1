// Sways one placed copy of an animated-vegetation model in the traced structures' vertex buffer
// ("VtxPositions", three floats per vertex), as the raster passes sway that model
// (VegetationSway.glsl): each vertex of the model (range.x on, range.y of them, in its model's
// space) is placed by the copy's transform, moved by the wind at its world position with its
// vertex colour ("VtxColors", four 16-bit unorm values in two words) and the model's vegetation
// parameters, and written back in the model's space (by inverseLinear) at the copy's vertex
// (range.z on). The structure over the copy is then refit.
#if defined(_COMPUTE_)
#include "../Frame/VegetationSway.glsl"

layout(local_size_x = 64) in;

layout(std430, set = 0, binding = 0) buffer VtxPositionsBlock
{
    float values[];
} VtxPositions;

layout(std430, set = 0, binding = 1) readonly buffer VtxColorsBlock
{
    uvec2 values[];
} VtxColors;

layout(set = 0, binding = 2) uniform sampler2D NoiseTexture;

layout(std140, set = 0, binding = 3) uniform VegetationTransformParamsBlock
{
    uvec4 range;
    mat4 transform;
    mat4 inverseLinear;
    vec4 vegetation;
    vec4 wind;
    vec4 scroll;
} VegetationTransformParams;

void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (i >= VegetationTransformParams.range.y) {
        return;
    }
    uint source = VegetationTransformParams.range.x + i;
    uint target = VegetationTransformParams.range.z + i;
    if (3u * max(source, target) + 2u >= uint(VtxPositions.values.length()) || source >= uint(VtxColors.values.length())) {
        return;
    }
    vec3 rest = vec3(VtxPositions.values[3u * source], VtxPositions.values[3u * source + 1u],
                     VtxPositions.values[3u * source + 2u]);
    mat4 transform = VegetationTransformParams.transform;
    vec3 world = (transform * vec4(rest, 1.0)).xyz;
    uvec2 packedColour = VtxColors.values[source];
    vec4 colour = vec4(unpackUnorm2x16(packedColour.x), unpackUnorm2x16(packedColour.y));
    vec3 offset = vegetationSway(NoiseTexture, transform[3].xyz, world, colour, VegetationTransformParams.vegetation,
                                 VegetationTransformParams.wind, VegetationTransformParams.scroll);
    vec3 moved = rest + mat3(VegetationTransformParams.inverseLinear) * offset;
    VtxPositions.values[3u * target] = moved.x;
    VtxPositions.values[3u * target + 1u] = moved.y;
    VtxPositions.values[3u * target + 2u] = moved.z;
}
#endif
