// The second eye's lit image rebuilt from the dominant eye's: each pixel with geometry is moved
// into the dominant eye's view and takes its light there when the dominant eye saw the same
// surface (its depth agrees); otherwise the eye's own last frame stands in.
#include "CameraData.glsl"
#define FULLSCREEN_WORLD_POSITIONS
#include "FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D Depth;
layout(set = 0, binding = 2) uniform sampler2D LastFrame;
layout(set = 0, binding = 3) uniform sampler2D DominantFrame;
layout(set = 0, binding = 4) uniform sampler2D DominantDepth;

layout(std140, set = 0, binding = 5) uniform StereoRecyclerParamsBlock
{
    mat4 currentViewToDominantUv;
    mat4 currentViewToDominantView;
} StereoRecyclerParams;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(Depth, pixel, 0).r;
    vec4 viewPosition = CameraDataUbo.view * vec4(fullScreenWorldPosition(depth), 1.0);

    vec4 dominant = StereoRecyclerParams.currentViewToDominantUv * viewPosition;
    vec3 dominantUvz = dominant.xyz / dominant.w;
    bool inside = all(greaterThanEqual(dominantUvz.xy, vec2(0.0))) && all(lessThanEqual(dominantUvz.xy, vec2(1.0)));
    if (inside) {
        // Reversed depth falls with the distance: the dominant eye saw this surface when its
        // depth there agrees with the reprojected one within 1 %.
        float seenDepth = textureLod(DominantDepth, dominantUvz.xy, 0.0).r;
        if (abs(seenDepth - dominantUvz.z) <= 0.01 * abs(dominantUvz.z)) {
            outColor = textureLod(DominantFrame, dominantUvz.xy, 0.0);
            return;
        }
    }
    outColor = textureLod(LastFrame, inUv, 0.0);
}
#endif
