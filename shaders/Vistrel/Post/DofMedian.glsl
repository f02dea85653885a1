// A 3 x 3 median of the gathered depth of field ("Source"), channel by channel, against the
// speckles of the sparse gather; tiles without blur ("CocTilesTex") pass through.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D Source;
layout(set = 0, binding = 2) uniform sampler2D CocTilesTex;

void sort2(inout vec4 a, inout vec4 b)
{
    vec4 low = min(a, b);
    b = max(a, b);
    a = low;
}

void main()
{
    ivec2 size = textureSize(Source, 0);
    ivec2 pixel = min(ivec2(gl_FragCoord.xy), size - 1);
    ivec2 tileSize = textureSize(CocTilesTex, 0);
    vec2 uv = (vec2(pixel) + 0.5) / vec2(size);
    float radius = texelFetch(CocTilesTex, min(ivec2(uv * vec2(tileSize)), tileSize - 1), 0).r;
    vec4 centre = texelFetch(Source, pixel, 0);
    if (radius < 0.5) {
        outColor = centre;
        return;
    }
    vec4 v[9];
    for (int i = 0; i < 9; ++i) {
        v[i] = texelFetch(Source, clamp(pixel + ivec2(i % 3 - 1, i / 3 - 1), ivec2(0), size - 1), 0);
    }
    // The median of nine by the exchange network of 19 comparisons.
    sort2(v[1], v[2]); sort2(v[4], v[5]); sort2(v[7], v[8]);
    sort2(v[0], v[1]); sort2(v[3], v[4]); sort2(v[6], v[7]);
    sort2(v[1], v[2]); sort2(v[4], v[5]); sort2(v[7], v[8]);
    sort2(v[0], v[3]); sort2(v[5], v[8]); sort2(v[4], v[7]);
    sort2(v[3], v[6]); sort2(v[1], v[4]); sort2(v[2], v[5]);
    sort2(v[4], v[7]); sort2(v[4], v[2]); sort2(v[6], v[4]);
    sort2(v[4], v[2]);
    outColor = v[4];
}
#endif
