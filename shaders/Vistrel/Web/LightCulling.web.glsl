// The light volumes of one light type (POINTLIGHT, SPOTLIGHT or HEMILIGHT), one instance per light
// slot, placed by the slot's volume transformation. Without DEBUG_DRAW only the stencil is
// written (the pass marks the pixels whose surface lies behind a volume's front faces); with it
// the volumes are drawn in the type's colour so they can be seen.
#include "../Frame/CameraData.glsl"

#if defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inTransformation0;
layout(location = 2) in vec4 inTransformation1;
layout(location = 3) in vec4 inTransformation2;
layout(location = 4) in vec4 inTransformation3;

void main()
{
    const mat4 volume = mat4(inTransformation0, inTransformation1, inTransformation2, inTransformation3);
    gl_Position = CameraDataUbo.viewProjection * (volume * vec4(inPosition, 1.0));
}
#endif

#if defined(_FRAGMENT_)
#if defined(DEBUG_DRAW)
layout(location = 0) out vec4 outColor;
#endif

void main()
{
#if defined(DEBUG_DRAW)
#if defined(POINTLIGHT)
    outColor = vec4(1.0, 0.6, 0.1, 0.35);
#elif defined(SPOTLIGHT)
    outColor = vec4(0.1, 0.6, 1.0, 0.35);
#else
    outColor = vec4(0.3, 1.0, 0.3, 0.35);
#endif
#endif
}
#endif
