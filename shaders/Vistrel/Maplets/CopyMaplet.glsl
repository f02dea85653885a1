// Copies maplets inside one maplet array: per instance a (source, target) pair of maplet indices
// (layer in bits 0-15, Morton position in 16-23, level in 24-31); two triangles cover the target's
// square of the layer-sized viewport, and each fragment writes its target texel with the source
// texel that covers the same place of the source's square (nearest texel: a packed word cannot be
// blended). A larger target repeats source texels, a smaller one takes every n-th.
#include "MapletFormat.glsl"
#include "MapletPlacement.glsl"

#if defined(_VERTEX_)
layout(location = 0) in uint inSource;
layout(location = 1) in uint inTarget;
layout(location = 0) flat out uint outSource;
layout(location = 1) flat out uint outTarget;

void main()
{
    gl_Position = mapletCorner(inTarget, gl_VertexIndex);
    outSource = inSource;
    outTarget = inTarget;
}
#endif

#if defined(_FRAGMENT_)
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
    MAPLET_TEXEL value = imageLoad(SourceMaplets, ivec3(ivec2(from), int(mapletLayer(inSource))));
    imageStore(TargetMaplets, ivec3(ivec2(texel), int(mapletLayer(inTarget))), value);
}
#endif
