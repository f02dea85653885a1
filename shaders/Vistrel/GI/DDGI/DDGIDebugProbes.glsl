// The probes as small spheres over the image, one instance a probe (its slot from the instance
// record), at the probe's place (with USE_RELOCATION its offset) and a tenth of the smallest
// spacing across. DEBUG_VIEW_MODE chooses the colour: 0 the probe's light in the direction of the
// sphere's normal ("ProbeRadianceMap"), 1 its mean distance to the surfaces that way
// ("ProbeDepthMap", over the spacing's length), any other value the sphere's normal. With
// SHOW_PROBE_CLASSIFICATION an inactive probe is drawn red.
#include "../../Frame/CameraData.glsl"
#include "ProbeGrid.glsl"
#if !defined(USE_RELOCATION) && defined(USE_CLASSIFICATION) && !defined(SHOW_PROBE_CLASSIFICATION)
#undef USE_CLASSIFICATION
#endif
#include "ProbeIrradiance.glsl"
#if !defined(DEBUG_VIEW_MODE)
#define DEBUG_VIEW_MODE 0
#endif

#if defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 1) in uvec3 inSlot;
layout(location = 0) out vec3 outNormal;
layout(location = 1) flat out ivec3 outSlot;

void main()
{
    ivec3 slot = ivec3(inSlot);
    ivec3 coordinate = slotCoordinate(slot, GiProbeFrameParams.base.xyz);
    vec3 spacing = GiProbeGridParams.probeSpacing;
    float radius = 0.1 * min(spacing.x, min(spacing.y, spacing.z));
    outNormal = inPosition;
    outSlot = slot;
    gl_Position = CameraDataUbo.viewProjection * vec4(probeWorldPosition(coordinate, slot) + inPosition * radius, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec3 inNormal;
layout(location = 1) flat in ivec3 inSlot;
layout(location = 0) out vec4 outColor;

void main()
{
    vec3 normal = normalize(inNormal);
    vec3 colour;
#if DEBUG_VIEW_MODE == 0
    vec2 size = vec2(textureSize(ProbeRadianceMap, 0));
    colour = textureLod(ProbeRadianceMap, probeAtlasUv(inSlot, normal, RadianceTile, size), 0.0).rgb;
#elif DEBUG_VIEW_MODE == 1
    vec2 size = vec2(textureSize(ProbeDepthMap, 0));
    float distance = textureLod(ProbeDepthMap, probeAtlasUv(inSlot, normal, DepthTile, size), 0.0).r;
    colour = vec3(distance / max(length(GiProbeGridParams.probeSpacing), 1e-4));
#else
    colour = normal * 0.5 + 0.5;
#endif
#if defined(SHOW_PROBE_CLASSIFICATION)
    if (!probeActive(inSlot)) {
        colour = vec3(1.0, 0.0, 0.0);
    }
#endif
    outColor = vec4(colour, 1.0);
}
#endif
