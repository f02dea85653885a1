// One level of the height quad tree: each texel's alpha becomes the highest height of the
// texels below it in the next larger level (two by two; the last column or row of an odd-sized
// level also takes the third).
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "HeightmapSource.glsl"

layout(location = 0) out vec4 outColor;

layout(std140, set = 0, binding = 0) uniform HeightmapGenQuadTreeParamsBlock
{
    vec2 texelSize;
    float layer;
    int sourceLevel;
} HeightmapGenQuadTreeParams;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    ivec2 size = sourceSize();
    ivec2 destinationSize = ivec2(round(1.0 / HeightmapGenQuadTreeParams.texelSize));
    ivec2 first = min(texel * 2, size - 1);
    ivec2 last = min(texel * 2 + 1, size - 1);
    if (texel.x == destinationSize.x - 1) {
        last.x = size.x - 1;
    }
    if (texel.y == destinationSize.y - 1) {
        last.y = size.y - 1;
    }
    float highest = 0.0;
    for (int y = first.y; y <= last.y; ++y) {
        for (int x = first.x; x <= last.x; ++x) {
            highest = max(highest, fetchSource(ivec2(x, y), HeightmapGenQuadTreeParams.layer).a);
        }
    }
    outColor = vec4(0.0, 0.0, 0.0, highest);
}
#endif
