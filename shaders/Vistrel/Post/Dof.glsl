// The half-resolution gather of depth of field. Each pixel gathers the downsampled scene
// ("DownsampledColor") over up to three rings within its tile's largest radius ("CocTilesTex"),
// 8, 16 and 24 samples, each ring turned by its rotation of "DofParams" (so the pattern changes
// with every sample of the still image). A sample counts where its own circle of confusion
// ("PresortTex") reaches the pixel; a sample behind the pixel counts no farther than the pixel's
// own circle reaches, so that a sharp foreground keeps its edge. Attachment 0 the gathered
// colour; attachment 1 how much the full-resolution composite takes of it: the pixel's own blur,
// or the share of blurred foreground that spreads over it.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "DofCommon.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outAlpha;

layout(set = 0, binding = 1) uniform sampler2D DownsampledColor;
layout(set = 0, binding = 2) uniform sampler2D CocTilesTex;
layout(set = 0, binding = 3) uniform sampler2D PresortTex;

void main()
{
    ivec2 size = textureSize(PresortTex, 0);
    ivec2 pixel = min(ivec2(gl_FragCoord.xy), size - 1);
    vec2 texel = 1.0 / vec2(size);
    vec2 uv = (vec2(pixel) + 0.5) * texel;
    vec4 centrePresort = texelFetch(PresortTex, pixel, 0);
    float centreCoc = abs(centrePresort.r);
    float centreDistance = centrePresort.g;
    vec3 centreColour = texelFetch(DownsampledColor, pixel, 0).rgb;
    ivec2 tileSize = textureSize(CocTilesTex, 0);
    vec4 tile = texelFetch(CocTilesTex, min(ivec2(uv * vec2(tileSize)), tileSize - 1), 0);
    float radius = tile.r;
    if (radius < 0.5) {
        outColor = vec4(centreColour, 1.0);
        outAlpha = vec4(0.0);
        return;
    }
    vec3 sum = centreColour;
    float weights = 1.0;
    float nearWeight = 0.0;
    float nearCount = 0.0;
    for (int ring = 1; ring <= 3; ++ring) {
        float r = radius * float(ring) / 3.0;
        int count = ring * 8;
        mat2 turn = DofParams.ringRotation[ring] * (ring == 1 ? DofParams.rotation2 : DofParams.rotation3);
        for (int i = 0; i < count; ++i) {
            float a = 6.2831853 * (float(i) + 0.5 * float(ring & 1)) / float(count);
            vec2 offset = turn * vec2(cos(a), sin(a)) * r;
            vec2 sampleUv = uv + offset * texel;
            vec4 presort = textureLod(PresortTex, sampleUv, 0.0);
            float sampleCoc = abs(presort.r);
            bool behind = presort.g > centreDistance;
            float reach = behind ? min(sampleCoc, centreCoc) : sampleCoc;
            float w = clamp(reach - r + 1.0, 0.0, 1.0);
            sum += w * textureLod(DownsampledColor, sampleUv, 0.0).rgb;
            weights += w;
            if (!behind && presort.r < 0.0) {
                nearWeight += w;
                nearCount += 1.0;
            }
        }
    }
    float own = clamp(centreCoc - 0.5, 0.0, 1.0);
    float spread = nearCount > 0.0 ? clamp(2.0 * nearWeight / nearCount, 0.0, 1.0) : 0.0;
    outColor = vec4(sum / weights, 1.0);
    outAlpha = vec4(max(own, spread));
}
#endif
