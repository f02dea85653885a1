// The full-resolution composite of depth of field: the sharp scene ("sceneColor") where the pixel
// is in focus, the half-resolution blur ("FilteredTex") where its own circle of confusion (from
// "DepthTex") or the gather's alpha ("alpha", blurred foreground spreading over it) asks for
// it; just out of focus the blur is taken from the lighter downsample ("DownSampledTex"). The
// half-resolution images are read depth-aware.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "DofCommon.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D sceneColor;
layout(set = 0, binding = 2) uniform sampler2D cocTiles;
layout(set = 0, binding = 3) uniform sampler2D FilteredTex;
layout(set = 0, binding = 4) uniform sampler2D DownSampledTex;
layout(set = 0, binding = 5) uniform sampler2D alpha;
layout(set = 0, binding = 6) uniform sampler2D DepthTex;

// The view distance at the centre of half-resolution texel `p`: the nearest of its 2 x 2 pixels,
// as the presort took it.
float texelDistance(ivec2 p)
{
    ivec2 depthSize = textureSize(DepthTex, 0);
    float nearest = -1.0;
    for (int y = 0; y <= 1; ++y) {
        for (int x = 0; x <= 1; ++x) {
            nearest = max(nearest, texelFetch(DepthTex, min(p * 2 + ivec2(x, y), depthSize - 1), 0).r);
        }
    }
    return viewDistance(nearest);
}

// The two blurred images at the pixel: bilinear over the four half-resolution texels around it,
// each weighted again by how close its distance lies to the pixel's, so that a sharp foreground
// gathered into a texel does not reach the background pixels beside it.
void blurredAt(vec2 uv, float distance, out vec3 filtered, out vec3 downsampled)
{
    ivec2 halfSize = textureSize(FilteredTex, 0);
    vec2 position = uv * vec2(halfSize) - 0.5;
    ivec2 base = ivec2(floor(position));
    vec2 f = position - vec2(base);
    filtered = vec3(0.0);
    downsampled = vec3(0.0);
    float weights = 0.0;
    for (int y = 0; y <= 1; ++y) {
        for (int x = 0; x <= 1; ++x) {
            ivec2 p = clamp(base + ivec2(x, y), ivec2(0), halfSize - 1);
            float bilinear = (x == 0 ? 1.0 - f.x : f.x) * (y == 0 ? 1.0 - f.y : f.y);
            float d = texelDistance(p);
            float similar = abs(d - distance) <= 0.05 * min(d, distance) + 1e-3 || (d > 1e29 && distance > 1e29) ? 1.0 : 1e-3;
            float w = bilinear * similar + 1e-6;
            filtered += w * texelFetch(FilteredTex, p, 0).rgb;
            downsampled += w * texelFetch(DownSampledTex, p, 0).rgb;
            weights += w;
        }
    }
    filtered /= weights;
    downsampled /= weights;
}

void main()
{
    ivec2 size = textureSize(sceneColor, 0);
    ivec2 pixel = min(ivec2(gl_FragCoord.xy), size - 1);
    vec2 uv = (vec2(pixel) + 0.5) / vec2(size);
    vec4 sharp = texelFetch(sceneColor, pixel, 0);
    ivec2 tileSize = textureSize(cocTiles, 0);
    float radius = texelFetch(cocTiles, min(ivec2(uv * vec2(tileSize)), tileSize - 1), 0).r;
    if (radius < 0.5) {
        outColor = sharp;
        return;
    }
    float depth = texelFetch(DepthTex, min(pixel, textureSize(DepthTex, 0) - 1), 0).r;
    float coc = abs(circleOfConfusion(depth));
    float own = clamp(coc - 0.5, 0.0, 1.0);
    float spread = textureLod(alpha, uv, 0.0).r;
    vec3 filtered;
    vec3 downsampled;
    blurredAt(uv, viewDistance(depth), filtered, downsampled);
    vec3 blurred = mix(downsampled, filtered, clamp(coc - 1.0, 0.0, 1.0));
    float a = max(own, spread);
    outColor = vec4(mix(sharp.rgb, blurred, a), sharp.a);
}
#endif
