// The distance along the view axis of a depth-buffer value (reversed depth, perspective or
// orthographic), through the camera's projection. A perspective background (depth 0) lies at
// infinity: callers test it first. Include after CameraData.glsl.
float viewAxisDistance(float depth)
{
    vec4 p = inverse(CameraDataUbo.projection) * vec4(0.0, 0.0, depth, 1.0);
    return abs(p.z / p.w);
}
