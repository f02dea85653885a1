// The grass blades of one view, instanced over the stored positions: the detailed blade mesh
// (isSimpleMesh 0) over the first half of the buffers, the crossed quads over the second. A blade
// stands at its root, turned and scaled to its height, and fades out (shrinks) towards the draw
// distance; blades outside the cells this frame's raster marked ("GrassSpecular") vanish.
// DEPTH_WRITE_ONLY: depth alone; otherwise the G-buffer words, the albedo the grass material's
// colour times the blade image of its grass texture type ("GrassNormalAlbedo": grass, carpet;
// its alpha cuts the blade's outline). ANIMATE_VEGETATION: the blade's tip sways along the wind,
// by the wind noise scrolled over the field; VELOCITY: the blade's own velocity, from this and
// the previous frame's wind.
#if defined(ANIMATE_VEGETATION)
#define USE_GBUFFER_PARAMS
#endif
#include "../Frame/CameraData.glsl"
#include "../Frame/GBufferEncoding.glsl"
#include "../Frame/SceneData.glsl"
#include "GrassCommon.glsl"

layout(std430, set = 0, binding = 2) readonly buffer MaterialsBuffer
{
    uint materialWords[];
};
layout(std140, set = 0, binding = 4) uniform GrassDrawParamsBlock
{
    mat4 worldToRasterUv;
    vec4 sectionPlane;
    float drawDistance;
    float pixelAngle;
    float drawShaderParam;
    uint isSimpleMesh;
} GrassDrawParams;
layout(std430, set = 0, binding = 5) readonly buffer GrassPositions
{
    vec4 positions[];
};
layout(std430, set = 0, binding = 6) readonly buffer GrassAttributes
{
    uint attributes[];
};
layout(set = 0, binding = 7) uniform sampler2D GrassNormalAlbedo[2];
layout(set = 0, binding = 8) uniform sampler2D GrassSpecular;
#if defined(ANIMATE_VEGETATION)
layout(set = 0, binding = 10) uniform sampler2D NoiseTexture;
#endif

// The material's grass texture type: 0 grass, 1 carpet.
uint grassTextureType(uint material)
{
    return min(materialWords[material * 6u + 4u] & 0xFFu, 1u);
}

#if defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;
layout(location = 3) in vec2 inUv;
layout(location = 4) in uint inNormal;
layout(location = 0) out vec3 outWorldPosition;
layout(location = 1) out vec3 outNormal;
layout(location = 2) out vec2 outUv;
layout(location = 3) flat out uint outMaterial;
#if defined(VELOCITY)
layout(location = 4) out vec4 outCurrentClip;
layout(location = 5) out vec4 outPreviousClip;
#endif

vec3 turned(vec3 v, float angle)
{
    float c = cos(angle);
    float s = sin(angle);
    return vec3(c * v.x + s * v.z, v.y, -s * v.x + c * v.z);
}

#if defined(ANIMATE_VEGETATION)
// How far the tip of a blade rooted at `root` leans: along the wind (xyz: direction times
// strength), more where the scrolled noise gusts, bent quadratically from the root up.
vec3 sway(vec3 root, vec3 local, vec4 wind, vec4 noiseOffset)
{
    vec3 gust = textureLod(NoiseTexture, root.xz * 0.05 + noiseOffset.xy, 0.0).rgb;
    float lean = clamp(wind.w, 0.0, 1.0) * (0.4 + 1.2 * gust.r);
    vec3 across = vec3(gust.g - 0.5, 0.0, gust.b - 0.5) * 0.3;
    vec3 direction = length(wind.xyz) > 0.0 ? normalize(wind.xyz) : vec3(0.0);
    return (direction + across) * lean * local.y * local.y;
}
#endif

void main()
{
    uint index = uint(gl_InstanceIndex) + (GrassDrawParams.isSimpleMesh != 0u ? HalfCapacity : 0u);
    vec4 blade = positions[index];
    uint bits = attributes[index];
    float reach = distance(blade.xyz, CameraDataUbo.eyePosition);
    // Only where this frame's raster found grass (the blade stays empty elsewhere).
    vec4 raster = GrassDrawParams.worldToRasterUv * vec4(blade.xyz, 1.0);
    float covered = textureLod(GrassSpecular, raster.xy / raster.w, 0.0).r > 0.5 ? 1.0 : 0.0;
    float fade = clamp((GrassDrawParams.drawDistance - reach) / max(GrassDrawParams.drawDistance * 0.2, 1e-3), 0.0, 1.0);
    float height = grassHeight(bits) * fade * covered;
    vec3 local = turned(inPosition * height, blade.w);
    vec3 world = blade.xyz + local;
    vec3 previous = world;
#if defined(ANIMATE_VEGETATION)
    world += sway(blade.xyz, inPosition, GBufferParams.wind, GBufferParams.windNoise) * height;
    previous += sway(blade.xyz, inPosition, GBufferParams.previousWind, GBufferParams.previousWindNoise) * height;
#endif
    outWorldPosition = world;
    outNormal = turned(decodeDirection(inNormal), blade.w);
    outUv = inUv;
    outMaterial = bits & 0xFFFFu;
    gl_Position = CameraDataUbo.viewProjection * vec4(world, 1.0);
#if defined(VELOCITY)
    outCurrentClip = CameraDataUbo.unjitteredProjection * CameraDataUbo.view * vec4(world, 1.0);
#if defined(ANIMATE_VEGETATION)
    outPreviousClip = GBufferParams.previousViewProjection * vec4(previous, 1.0);
#else
    vec4 previousUv = CameraDataUbo.viewToPreviousUv * (CameraDataUbo.view * vec4(previous, 1.0));
    outPreviousClip = vec4(previousUv.xy * 2.0 - previousUv.w, 0.0, previousUv.w);
#endif
#endif
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec3 inWorldPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUv;
layout(location = 3) flat in uint inMaterial;
#if defined(VELOCITY)
layout(location = 4) in vec4 inCurrentClip;
layout(location = 5) in vec4 inPreviousClip;
#endif
#if !defined(DEPTH_WRITE_ONLY)
layout(location = 0) out uint outAlbedoMaterial;
layout(location = 1) out uint outNormalWord;
layout(location = 2) out uint outGeometricNormal;
#if defined(VELOCITY)
layout(location = 3) out vec2 outVelocity;
#endif
#elif defined(VELOCITY)
layout(location = 0) out vec2 outVelocity;
#endif

void main()
{
#if defined(SECTION_PLANE)
    // The plane in world space (a x + b y + c z = d): the side beyond it is cut away.
    if (dot(GrassDrawParams.sectionPlane.xyz, inWorldPosition) > GrassDrawParams.sectionPlane.w) {
        discard;
    }
#endif
    vec4 texel = grassTextureType(inMaterial) == 0u ? texture(GrassNormalAlbedo[0], inUv) : texture(GrassNormalAlbedo[1], inUv);
    if (texel.a < 0.5) {
        discard;
    }
#if !defined(DEPTH_WRITE_ONLY)
    uint base = inMaterial * 6u;
    // sRGB-encoded colour and texture; the G-buffer takes linear albedo.
    vec3 albedo = srgbToLinear(unpackUnorm4x8(materialWords[base]).rgb) * srgbToLinear(texel.rgb);
#if defined(WHITE_MODE)
    albedo = vec3(0.9);
#endif
    uint materialType = (materialWords[base + 2u] >> 24) & 0xFFu;
    vec3 normal = normalize(inNormal);
    if (!gl_FrontFacing) {
        normal = -normal;
    }
    outAlbedoMaterial = encodeAlbedoMaterial(albedo, materialType, float(materialWords[base + 2u] & 0xFFu) / 255.0);
    outNormalWord = encodeNormalWord(normal, float(materialWords[base + 1u] >> 24) / 255.0);
    outGeometricNormal = encodeNormalWord(normal, 0.0);
#endif
#if defined(VELOCITY)
    outVelocity = (inCurrentClip.xy / inCurrentClip.w - inPreviousClip.xy / inPreviousClip.w) * 0.5;
#endif
}
#endif
