// The frame ("SceneTexture") under the anti-aliased highlight image ("HighlightTexture",
// premultiplied by its alpha).
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D SceneTexture;
layout(set = 0, binding = 1) uniform sampler2D HighlightTexture;

void main()
{
    const vec4 scene = textureLod(SceneTexture, inUv, 0.0);
    const vec4 highlight = textureLod(HighlightTexture, inUv, 0.0);
    outColor = vec4(scene.rgb * (1.0 - highlight.a) + highlight.rgb, scene.a);
}
#endif
