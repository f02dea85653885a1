// One meshlet seen orthographically along one axis. Pass 0 lays down the nearest depth of its
// triangles; pass 1 draws them again over that depth and counts, in AtomicCtr, every fragment
// that is still the nearest one of its pixel (the depth test runs before the shader), so that the
// count is the number of pixels the meshlet covers in this view, whatever the faces' order.
#if defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;
layout(std140, set = 0, binding = 0) uniform SurfaceAreaEstimationParamsBlock
{
    mat4 viewProjection;
    int pass;
}
SurfaceAreaEstimationParams;

void main()
{
    gl_Position = SurfaceAreaEstimationParams.viewProjection * vec4(inPosition, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(early_fragment_tests) in;
layout(std140, set = 0, binding = 0) uniform SurfaceAreaEstimationParamsBlock
{
    mat4 viewProjection;
    int pass;
}
SurfaceAreaEstimationParams;
layout(std430, set = 0, binding = 1) buffer AtomicCtrBlock
{
    uint count;
}
AtomicCtr;
layout(location = 0) out vec4 outColor;

void main()
{
    if (SurfaceAreaEstimationParams.pass == 1) {
        atomicAdd(AtomicCtr.count, 1u);
    }
    outColor = vec4(1.0);
}
#endif
