// The debug view of the alpha occlusion: one sphere per sampled entity at its box centre, made
// from the vertex index ("segments" around and from pole to pole, two triangles each). Its colour
// is the entity's record in "ModelOcclusionData" (as the resolve writes it): red where every ray
// was blocked, white where all left the scene, brighter on the side of the open direction.
#include "../Frame/CameraData.glsl"
#include "../Transparency/AlphaOcclusion.glsl"

layout(std140, set = 0, binding = 2) uniform ParametersBlock
{
    vec3 center;
    int modelEntityIndex;
    float radius;
    int segments;
}
Parameters;

#if defined(_VERTEX_)
layout(location = 0) out vec3 outNormal;

const float Pi = 3.14159265;
const ivec2 Corners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));

void main()
{
    int quad = gl_VertexIndex / 6;
    ivec2 corner = Corners[gl_VertexIndex % 6];
    int ring = quad / Parameters.segments + corner.y;
    int around = quad % Parameters.segments + corner.x;
    float theta = Pi * float(ring) / float(Parameters.segments);
    float phi = 2.0 * Pi * float(around) / float(Parameters.segments);
    vec3 normal = vec3(sin(theta) * cos(phi), sin(theta) * sin(phi), cos(theta));
    outNormal = normal;
    gl_Position = CameraDataUbo.viewProjection * vec4(Parameters.center + Parameters.radius * normal, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(std430, set = 0, binding = 1) readonly buffer ModelOcclusionDataBlock
{
    float values[];
}
ModelOcclusionData;

layout(location = 0) in vec3 inNormal;
layout(location = 0) out vec4 outColor;

void main()
{
    uint base = uint(Parameters.modelEntityIndex) * 3u;
    float share = 0.0;
    vec2 encoded = vec2(0.0);
    if (base + 2u < uint(ModelOcclusionData.values.length())) {
        share = clamp(ModelOcclusionData.values[base], 0.0, 1.0);
        encoded = vec2(ModelOcclusionData.values[base + 1u], ModelOcclusionData.values[base + 2u]);
    }
    float facing = encoded == vec2(0.0) ? 0.5 : 0.5 + 0.5 * max(dot(normalize(inNormal), occlusionOpenDirection(encoded)), 0.0);
    vec3 colour = mix(vec3(0.8, 0.05, 0.05), vec3(1.0), share) * (0.5 + 0.5 * facing);
    outColor = vec4(colour, 1.0);
}
#endif
