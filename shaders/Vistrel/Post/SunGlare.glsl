// One lens ghost of the sun glare, added onto the bloom. The executor's four-vertex strip becomes
// a square sprite: on the axis from the sun through the middle of the screen at positionOnAxis
// (0 at the sun, 1 in the middle, 2 mirrored), or with FIXED_ROTATION on the sun itself. Its
// colour is the flare image times the ghost's colour, masked by the occluder image (placed on the
// axis at occluderPositionOnAxis, scaled by 1 / inverseOccluderScale), and weighted by how much of
// the sun disc is visible and how much of the sun the sky lets through.
layout(std140, set = 0, binding = 0) uniform SunGlareParamsBlock
{
    mat4 viewRotation;
    mat4 flatProjection;
    vec4 centerClip;
    vec4 sunClip;
    vec3 color;
    float positionOnAxis;
    vec3 sunDirection;
    float scale;
    float inverseOccluderScale;
    float occluderAxisOffset;
    float depthAspect;
} SunGlareParams;

vec2 toNdc(vec4 clip)
{
    return clip.w != 0.0 ? clip.xy / clip.w : vec2(0.0);
}

#if defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 0) out vec2 outUv;
layout(location = 1) out vec2 outOccluderUv;

void main()
{
    vec2 sun = toNdc(SunGlareParams.sunClip);
    vec2 centre = toNdc(SunGlareParams.centerClip);
    vec2 aspect = vec2(1.0, SunGlareParams.depthAspect);
#if defined(FIXED_ROTATION)
    vec2 ghost = sun;
    vec2 occluder = sun;
#else
    vec2 ghost = mix(sun, centre, SunGlareParams.positionOnAxis);
    vec2 occluder = mix(centre, sun, SunGlareParams.occluderAxisOffset);
#endif
    vec2 corner = inPosition.xy;
    vec2 position = ghost + corner * SunGlareParams.scale * aspect;
    outUv = corner * 0.5 + 0.5;
    float inverseOccluder = SunGlareParams.inverseOccluderScale;
    if (isinf(inverseOccluder) || isnan(inverseOccluder)) {
        inverseOccluder = 0.0;
    }
    outOccluderUv = (position - occluder) / max(SunGlareParams.scale, 1e-6) / aspect * inverseOccluder * 0.5 + 0.5;
    gl_Position = vec4(position, 0.5, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 1) in vec2 inOccluderUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D FlareTex;
layout(set = 0, binding = 2) uniform sampler2D OccluderTex;
layout(set = 0, binding = 3) uniform sampler2D GlareVisibility;
#if defined(SUN_OCCLUSION)
layout(set = 0, binding = 4) uniform sampler2D SunOcclusion;
#endif

void main()
{
    vec3 flare = texture(FlareTex, inUv).rgb;
    float occluder = texture(OccluderTex, inOccluderUv).r;
    float visibility = textureLod(GlareVisibility, vec2(0.5), 0.0).r;
    float sky = 1.0;
#if defined(SUN_OCCLUSION)
    sky = textureLod(SunOcclusion, vec2(0.5), 0.0).r;
#endif
    outColor = vec4(flare * occluder * SunGlareParams.color * visibility * sky, 0.0);
}
#endif
