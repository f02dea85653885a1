// The diffuse indirect light onto the light buffer, added by the blend state where geometry was
// drawn (the stencil): the albedo that the metalness leaves (white with WHITE_MODE) times the
// filtered diffuse GI ("DiffuseGi", the mean incoming radiance around the normal).
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "../Frame/GBufferEncoding.glsl"
#include "../Lighting/SurfaceReflection.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D DiffuseGi;
layout(set = 0, binding = 2) uniform usampler2D AlbedoTex;
layout(set = 0, binding = 3) uniform usampler2D NormalTex;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    uint albedoWord = texelFetch(AlbedoTex, pixel, 0).r;
    uint normalWord = texelFetch(NormalTex, pixel, 0).r;
#if defined(WHITE_MODE)
    SurfaceReflection surface = surfaceReflection(vec3(1.0), 0.0, decodeNormalWordValue(normalWord));
#else
    SurfaceReflection surface =
        surfaceReflection(decodeAlbedo(albedoWord), decodeMetalness(albedoWord), decodeNormalWordValue(normalWord));
#endif
    vec3 indirect = texelFetch(DiffuseGi, pixel, 0).rgb;
    outColor = vec4(surface.diffuse * indirect, 0.0);
}
#endif
