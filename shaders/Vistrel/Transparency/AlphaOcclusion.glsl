// The directional occlusion of transparent and water entities, traced through the GI structure:
// each model entity's record of three floats holds the share of its sample points' rays that left
// the scene unblocked and the mean direction of those rays, octahedrally encoded ((0, 0) for
// none). USE_ALPHA_OCCLUSION declares the records as "OcclusionDirections"; without it every
// direction is open. An entity the generator has not reached yet has the open record (1, 0, 0).
// The includer may move the records' binding (ALPHA_OCCLUSION_BINDING).
#if !defined(ALPHA_OCCLUSION_BINDING)
#define ALPHA_OCCLUSION_BINDING 24
#endif
#if defined(USE_ALPHA_OCCLUSION)
layout(std430, set = 0, binding = ALPHA_OCCLUSION_BINDING) readonly buffer OcclusionDirectionsBlock
{
    float values[];
}
OcclusionDirections;
#endif

// Passed by the programs that draw no model entity of their own: every direction is open.
const uint NoOcclusionRecord = 0xFFFFFFFFu;

vec3 occlusionOpenDirection(vec2 encoded)
{
    vec3 n = vec3(encoded, 1.0 - abs(encoded.x) - abs(encoded.y));
    if (n.z < 0.0) {
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    }
    return normalize(n);
}

// The share of the sky seen towards `direction` by an entity whose record is `record`: its open
// share, raised towards its open direction and lowered away from it, so that a fully open or a
// fully shut entity sees the same in every direction. A record outside its ranges (never written,
// or not a number) counts as open.
float occlusionVisibility(vec3 record, vec3 direction)
{
    float share = record.x;
    if (!(share >= 0.0 && share <= 1.0) || !(abs(record.y) <= 1.0 && abs(record.z) <= 1.0)) {
        return 1.0;
    }
    float lean = 0.0;
    if (record.yz != vec2(0.0) && dot(direction, direction) > 0.0) {
        lean = dot(normalize(direction), occlusionOpenDirection(record.yz));
    }
    return clamp(share * (1.0 + 2.0 * (1.0 - share) * lean), 0.0, 1.0);
}

float skyVisibility(uint entity, vec3 direction)
{
#if defined(USE_ALPHA_OCCLUSION)
    uint base = entity * 3u;
    if (entity == NoOcclusionRecord || entity > 0x55555554u || base + 2u >= uint(OcclusionDirections.values.length())) {
        return 1.0;
    }
    return occlusionVisibility(
        vec3(OcclusionDirections.values[base], OcclusionDirections.values[base + 1u], OcclusionDirections.values[base + 2u]),
        direction);
#else
    return 1.0;
#endif
}
