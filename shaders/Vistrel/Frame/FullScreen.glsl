// The vertex stage of full-screen passes: the executor's full-screen triangle strip.
// With FULLSCREEN_WORLD_POSITIONS (defined before the include) the vertices also hand on the
// camera's clip-to-world transformation, inverted at four vertices instead of at every pixel:
// fullScreenWorldPosition(d) is the pixel's world position at reversed depth d. The transformation
// is linear: clip (x, y, d, 1) goes to the image of (x, y, 0, 1), linear across the screen (the
// strip lies at w = 1), plus d times its third column, the same at every pixel.
#if defined(FULLSCREEN_WORLD_POSITIONS)
#include "CameraData.glsl"
#endif

#if defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 0) out vec2 outUv;
#if defined(FULLSCREEN_WORLD_POSITIONS)
layout(location = 1) noperspective out vec4 outWorldAtDepthZero;
layout(location = 2) flat out vec4 outWorldPerDepth;
#endif

void main()
{
    outUv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
#if defined(FULLSCREEN_WORLD_POSITIONS)
    mat4 clipToWorld = inverse(CameraDataUbo.viewProjection);
    outWorldAtDepthZero = clipToWorld * vec4(inPosition.xy, 0.0, 1.0);
    outWorldPerDepth = clipToWorld[2];
#endif
}
#endif

#if defined(_FRAGMENT_) && defined(FULLSCREEN_WORLD_POSITIONS)
layout(location = 1) noperspective in vec4 inWorldAtDepthZero;
layout(location = 2) flat in vec4 inWorldPerDepth;

// The world position of this pixel (clip x and y: inUv * 2 - 1) at reversed depth `depth`.
vec3 fullScreenWorldPosition(float depth)
{
    vec4 world = inWorldAtDepthZero + depth * inWorldPerDepth;
    return world.xyz / world.w;
}
#endif
