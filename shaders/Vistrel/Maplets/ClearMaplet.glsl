// Clears maplets: per instance one maplet index; two triangles cover its square of the
// layer-sized viewport and every fragment writes the empty texel (0 in every encoding: the packed
// word 0, or transparent black) into the maplet's layer.
#include "MapletFormat.glsl"
#include "MapletPlacement.glsl"

#if defined(_VERTEX_)
layout(location = 0) in uint inMaplet;
layout(location = 0) flat out uint outMaplet;

void main()
{
    gl_Position = mapletCorner(inMaplet, gl_VertexIndex);
    outMaplet = inMaplet;
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) flat in uint inMaplet;
layout(set = 0, binding = 0, MAPLET_IMAGE_FORMAT) uniform writeonly MAPLET_ARRAY TargetMapletArray;

void main()
{
    imageStore(TargetMapletArray, ivec3(ivec2(gl_FragCoord.xy), int(mapletLayer(inMaplet))), MAPLET_TEXEL(0));
}
#endif
