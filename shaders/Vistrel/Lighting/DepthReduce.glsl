// What the camera really sees, reduced in steps of 4 x 4 texels: "FrustumBounds" holds the
// light-space rectangle (min x, max x, min y, max y) of the visible points of its block and
// "DepthBounds" their nearest and farthest view depth divided by the range compression (so that
// far depths fit half floats). FIRST_PASS reads the G-buffer's reversed depth over the shading
// resolution; the later passes reduce the previous pass's two textures. A block without geometry
// holds an empty range (minimum above maximum).
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) out vec4 outFrustumBounds;
layout(location = 1) out vec2 outDepthBounds;

#if defined(FIRST_PASS)
layout(set = 0, binding = 1) uniform sampler2D DepthTexture;
#else
layout(set = 0, binding = 1) uniform sampler2D FrustumBounds;
layout(set = 0, binding = 2) uniform sampler2D DepthBounds;
#endif
layout(std140, set = 0, binding = 3) uniform DepthReduceParamsBlock
{
    mat4 lightFromView;
    vec4 xyToPos;
    vec4 shadingResolutionSubSampleRatio;
    vec2 depthToPos;
    float rangeCompression;
    int projectionType;
} DepthReduceParams;

const float Empty = 60000.0;

void main()
{
    ivec2 origin = ivec2(gl_FragCoord.xy) * 4;
    vec4 rectangle = vec4(Empty, -Empty, Empty, -Empty);
    vec2 depths = vec2(Empty, -Empty);
#if defined(FIRST_PASS)
    vec2 shading = DepthReduceParams.shadingResolutionSubSampleRatio.xy;
    ivec2 size = min(ivec2(shading), textureSize(DepthTexture, 0));
#else
    ivec2 size = textureSize(FrustumBounds, 0);
#endif
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            ivec2 texel = origin + ivec2(x, y);
            if (any(greaterThanEqual(texel, size))) {
                continue;
            }
#if defined(FIRST_PASS)
            float depth = texelFetch(DepthTexture, texel, 0).r;
            if (depth <= 0.0) {
                continue;
            }
            // The reconstruction constants' v runs down from the top, the image's rows up from
            // the bottom.
            vec2 screen = (vec2(texel) + 0.5) / shading;
            screen.y = 1.0 - screen.y;
            vec2 plane = screen * DepthReduceParams.xyToPos.xy + DepthReduceParams.xyToPos.zw;
            float linear;
            vec3 view;
            if (DepthReduceParams.projectionType == 0) {
                linear = DepthReduceParams.depthToPos.x / (depth + DepthReduceParams.depthToPos.y);
                view = vec3(plane * linear, -linear);
            } else {
                linear = DepthReduceParams.depthToPos.x + DepthReduceParams.depthToPos.y * depth;
                view = vec3(plane, -linear);
            }
            vec2 light = (DepthReduceParams.lightFromView * vec4(view, 1.0)).xy;
            rectangle = vec4(min(rectangle.x, light.x), max(rectangle.y, light.x), min(rectangle.z, light.y),
                             max(rectangle.w, light.y));
            float compressed = linear / DepthReduceParams.rangeCompression;
            depths = vec2(min(depths.x, compressed), max(depths.y, compressed));
#else
            vec4 block = texelFetch(FrustumBounds, texel, 0);
            vec2 blockDepths = texelFetch(DepthBounds, texel, 0).rg;
            rectangle = vec4(min(rectangle.x, block.x), max(rectangle.y, block.y), min(rectangle.z, block.z),
                             max(rectangle.w, block.w));
            depths = vec2(min(depths.x, blockDepths.x), max(depths.y, blockDepths.y));
#endif
        }
    }
    outFrustumBounds = rectangle;
    outDepthBounds = depths;
}
#endif
