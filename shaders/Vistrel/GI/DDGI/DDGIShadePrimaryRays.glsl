// The first bounce of diffuse light from the probe grid for every G-buffer pixel of the shaded
// size ("GiShadePrimaryRaysParams"): the surface seen there ("DepthTexture", "NormalTexture")
// receives the grid's light around its normal (ProbeIrradiance.glsl) into "GiResult" (rgb, in the
// units of the traced diffuse light: the mean incoming radiance of the cosine-weighted
// hemisphere; a: 1 where a probe reached the surface). Pixels without geometry, or that no probe
// of the grid reaches, receive 0. 32 x 16 pixels a work group.
#if defined(_COMPUTE_)
#include "../../Frame/CameraData.glsl"
#include "../../Frame/GBufferEncoding.glsl"
#include "ProbeGrid.glsl"
#include "ProbeIrradiance.glsl"
layout(local_size_x = 32, local_size_y = 16) in;

layout(std140, set = 0, binding = 1) uniform GiShadePrimaryRaysParamsBlock
{
    uvec2 size;
} GiShadePrimaryRaysParams;
layout(set = 0, binding = 2) uniform sampler2D DepthTexture;
layout(set = 0, binding = 3) uniform usampler2D NormalTexture;
layout(set = 0, binding = 4) uniform usampler2D AlbedoTexture;
layout(set = 0, binding = 5, rgba32f) uniform writeonly image2D GiResult;

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    // The part of the G-buffer this frame shaded (a subsampled frame shades less than all): its
    // pixels see the view through uv 0 to 1 over that part.
    uvec2 size = max(min(GiShadePrimaryRaysParams.size, uvec2(CameraDataUbo.shadingResolution)), uvec2(1u));
    if (any(greaterThanEqual(uvec2(pixel), size))) {
        return;
    }
    float depth = texelFetch(DepthTexture, pixel, 0).r;
    if (depth <= 0.0) {
        imageStore(GiResult, pixel, vec4(0.0));
        return;
    }
    vec2 uv = (vec2(pixel) + 0.5) / vec2(size);
    uv.y = 1.0 - uv.y;
    vec2 xy = uv * CameraDataUbo.xyToPos.xy + CameraDataUbo.xyToPos.zw;
    vec3 viewPosition;
    if (CameraDataUbo.projectionType == 1) {
        viewPosition = vec3(xy, -(CameraDataUbo.depthToPos.x + CameraDataUbo.depthToPos.y * depth));
    } else {
        float linear = CameraDataUbo.depthToPos.x / max(depth + CameraDataUbo.depthToPos.y, 1e-30);
        viewPosition = vec3(xy * linear, -linear);
    }
    vec3 position = (CameraDataUbo.inverseView * vec4(viewPosition, 1.0)).xyz;
    vec3 normal = decodeNormalWord(texelFetch(NormalTexture, pixel, 0).r);
    vec3 toEye = normalize(CameraDataUbo.eyePosition - position);
    vec4 light = probeIrradiance(position, normal, toEye);
    imageStore(GiResult, pixel, vec4(light.rgb, light.a > 0.0 ? 1.0 : 0.0));
}
#endif
