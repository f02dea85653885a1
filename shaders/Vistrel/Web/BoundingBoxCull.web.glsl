// The boxes of the web path's culling nodes, drawn under occlusion queries against a view's depth:
// only their passing samples count, so nothing is written. With DEBUG_DRAW the boxes are drawn in
// DebugColor instead, so they can be seen over the view.
layout(std140, set = 0, binding = 0) uniform ProjectionViewMatrixBlock
{
    mat4 matrix;
} ProjectionViewMatrix;

#if defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;

void main()
{
    gl_Position = ProjectionViewMatrix.matrix * vec4(inPosition, 1.0);
}
#endif

#if defined(_FRAGMENT_)
#if defined(DEBUG_DRAW)
layout(std140, set = 0, binding = 1) uniform DebugColorBlock
{
    vec4 value;
} DebugColor;

layout(location = 0) out vec4 outColor;
#endif

void main()
{
#if defined(DEBUG_DRAW)
    outColor = DebugColor.value;
#endif
}
#endif
