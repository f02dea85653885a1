// Copies maplets inside one maplet array: per instance a (source, target) pair of maplet indices
// (layer in bits 0-15, Morton position in 16-23, level in 24-31); two triangles cover the target's
// square of the layer-sized viewport, and each fragment writes its target texel with the source
// texel that covers the same place of the source's square (nearest texel: a packed word cannot be
// blended). A larger target repeats source texels, a smaller one takes every n-th.
#include "MapletFormat.glsl"

uvec2 mapletColumnAndRow(uint index)
{
    uint p = (index >> 16) & 0xFFu;
    uint x = (p & 1u) | ((p >> 1) & 2u) | ((p >> 2) & 4u) | ((p >> 3) & 8u);
    uint y = ((p >> 1) & 1u) | ((p >> 2) & 2u) | ((p >> 3) & 4u) | ((p >> 4) & 8u);
    return uvec2(x, y);
}

uint mapletLevel(uint index)
{
    return index >> 24;
}

#if defined(_VERTEX_)
layout(location = 0) in uint inSource;
layout(location = 1) in uint inTarget;
layout(location = 0) flat out uint outSource;
layout(location = 1) flat out uint outTarget;

void main()
{
    const vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0),
                                    vec2(0.0, 1.0));
    float scale = 1.0 / float(1u << mapletLevel(inTarget));
    vec2 place = (vec2(mapletColumnAndRow(inTarget)) + corners[gl_VertexIndex % 6]) * scale;
    gl_Position = vec4(place * 2.0 - 1.0, 0.0, 1.0);
    outSource = inSource;
    outTarget = inTarget;
}
#endif

#if defined(_FRAGMENT_)
#if MAPLETFORMAT == 3
#define MAPLET_ARRAY uimage2DArray
#else
#define MAPLET_ARRAY image2DArray
#endif
layout(location = 0) flat in uint inSource;
layout(location = 1) flat in uint inTarget;
layout(set = 0, binding = 0, MAPLET_IMAGE_FORMAT) uniform readonly MAPLET_ARRAY SourceMaplets;
layout(set = 0, binding = 1, MAPLET_IMAGE_FORMAT) uniform writeonly MAPLET_ARRAY TargetMaplets;

void main()
{
    uint layerEdge = uint(imageSize(TargetMaplets).x);
    uint targetEdge = layerEdge >> mapletLevel(inTarget);
    uint sourceEdge = layerEdge >> mapletLevel(inSource);
    uvec2 texel = uvec2(gl_FragCoord.xy);
    uvec2 targetOrigin = mapletColumnAndRow(inTarget) * targetEdge;
    uvec2 local = min(texel - targetOrigin, uvec2(targetEdge - 1u));
    uvec2 sourceOrigin = mapletColumnAndRow(inSource) * sourceEdge;
    uvec2 from = sourceOrigin + (local * sourceEdge) / targetEdge;
    MAPLET_TEXEL value = imageLoad(SourceMaplets, ivec3(ivec2(from), int(inSource & 0xFFFFu)));
    imageStore(TargetMaplets, ivec3(ivec2(texel), int(inTarget & 0xFFFFu)), value);
}
#endif
