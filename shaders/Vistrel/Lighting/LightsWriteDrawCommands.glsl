// The lights' volume meshes, one instance per light slot, its transformation from the volume
// transformations (the slot rides in the first column's fourth value and is dropped from the
// matrix).
//
// DRAWCOMMANDS, the occlusion step of the light culling: every fragment of a volume that passes
// the pipeline's depth test against the scene (tested before the fragment runs) sets the
// instance count of its slot's command in "DrawCommands" to 1. Nothing else is written.
//
// DEBUG_DRAW, the debug views: drawn in the block's colour. DEBUG_TILED enlarges each proxy on
// screen by one tile, up to `maxScale` times its size, as the tile binning sees it. Mode 2 (the
// second pass of the filled volumes) adds the colour weighted by its alpha.
#if !defined(DEBUG_DRAW) && !defined(DRAWCOMMANDS)
#error "The light volumes are drawn from this file for the culling (DRAWCOMMANDS) or the debug views (DEBUG_DRAW)"
#endif
#include "../Frame/CameraData.glsl"

#if defined(DRAWCOMMANDS)
#if defined(_VERTEX_)
#include "LightVolumeVertex.glsl"
#endif

#if defined(_FRAGMENT_)
layout(early_fragment_tests) in;
layout(location = 0) flat in uint inSlot;

layout(std430, set = 0, binding = 1) buffer DrawCommands
{
    uint drawCommands[];
};

void main()
{
    // Word 1 of the slot's 20-byte command: its instance count.
    drawCommands[inSlot * 5u + 1u] = 1u;
}
#endif
#else
layout(std140, set = 0, binding = 1) uniform LightsWriteDrawCommandsParamsBlock
{
    vec4 colour;
    vec2 halfTile;
    float maxScale;
    float padding;
    int lightType;
    int mode;
} LightsWriteDrawCommandsParams;

#if defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inTransform0;
layout(location = 2) in vec4 inTransform1;
layout(location = 3) in vec4 inTransform2;
layout(location = 4) in vec4 inTransform3;

void main()
{
    mat4 transform = mat4(vec4(inTransform0.xyz, 0.0), inTransform1, inTransform2, inTransform3);
    vec4 clip = CameraDataUbo.viewProjection * (transform * vec4(inPosition, 1.0));
#if defined(DEBUG_TILED)
    vec4 centre = CameraDataUbo.viewProjection * vec4(inTransform3.xyz, 1.0);
    if (centre.w > 0.0 && clip.w > 0.0) {
        vec2 centreNdc = centre.xy / centre.w;
        vec2 offset = clip.xy / clip.w - centreNdc;
        float distance = length(offset);
        if (distance > 0.0) {
            float grown = min(distance + 2.0 * length(LightsWriteDrawCommandsParams.halfTile),
                              distance * max(LightsWriteDrawCommandsParams.maxScale, 1.0));
            clip.xy = (centreNdc + offset * (grown / distance)) * clip.w;
        }
    }
#endif
    gl_Position = clip;
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) out vec4 outColor;

void main()
{
    vec4 colour = LightsWriteDrawCommandsParams.colour;
    outColor = LightsWriteDrawCommandsParams.mode == 2 ? vec4(colour.rgb * colour.a, colour.a) : colour;
}
#endif
#endif
