// The high-performance path's full-screen passes over the pixels with a counted transparent
// fragment. BACKGROUND_PREPARATION: the background seen through the layers ("Background" moved by
// the nearest layer's refraction offset) into "CurrentSceneBuffer". Otherwise: the stored layers,
// from the farthest to the nearest, blended over the prepared background into the scene; without
// SKYBOX_REFLECTIONS a layer adds the reflection the GI pass traced for it ("SpecularResult", its
// tiled requests' place, AlphaCommon.glsl) by the Fresnel term its shading kept in the alpha
// channel (0 for the layers that reflect the sky already).
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(set = 0, binding = 1, rgba16f) uniform image2D CurrentSceneBuffer;
layout(set = 0, binding = 2, rgba16f) uniform readonly image2D Background;
#if defined(BACKGROUND_PREPARATION)
layout(set = 0, binding = 3, rg16f) uniform readonly image2D RefractionUvs;
#else
#include "../Frame/CameraData.glsl"
#include "AlphaCommon.glsl"
layout(set = 0, binding = 4) uniform usampler2D FragmentDepths;
layout(set = 0, binding = 5, rgba16f) uniform readonly image2D ShadingPerLayer;
layout(set = 0, binding = 6, rgba8) uniform readonly image2D TintColorPerLayer;
#if !defined(SKYBOX_REFLECTIONS)
layout(set = 0, binding = 7) uniform sampler2D SpecularResult;
#endif
#endif

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
#if defined(BACKGROUND_PREPARATION)
    // The nearest layer's offset (tile 0 sits at the origin of the tiled image).
    vec2 offset = imageLoad(RefractionUvs, pixel).rg;
    vec2 size = vec2(imageSize(Background));
    ivec2 source = clamp(pixel + ivec2(round(offset * size)), ivec2(0), ivec2(size) - 1);
    imageStore(CurrentSceneBuffer, pixel, vec4(imageLoad(Background, source).rgb, 1.0));
#else
    ivec2 tiledSize = textureSize(FragmentDepths, 0);
    int stored = 0;
    for (uint k = 0u; k < uint(MAX_DEPTHVALUES); ++k) {
        if (texelFetch(FragmentDepths, layerTexel(pixel, k, tiledSize), 0).r == 0u) {
            break;
        }
        ++stored;
    }
    vec3 colour = imageLoad(Background, pixel).rgb;
    for (int k = stored - 1; k >= 0; --k) {
        ivec2 texel = layerTexel(pixel, uint(k), tiledSize);
        vec4 shading = imageLoad(ShadingPerLayer, texel);
#if !defined(SKYBOX_REFLECTIONS)
        if (shading.a > 0.0) {
            ivec2 traced = min(tiledReflectionPixel(pixel, k), textureSize(SpecularResult, 0) - 1);
            shading.rgb += shading.a * max(texelFetch(SpecularResult, traced, 0).rgb, vec3(0.0));
        }
#endif
        colour = shading.rgb + colour * imageLoad(TintColorPerLayer, texel).rgb;
    }
    imageStore(CurrentSceneBuffer, pixel, vec4(colour, 1.0));
#endif
}
#endif
