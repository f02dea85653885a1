// The vertex stage of the lights' volumes drawn from their indirect commands: one instance per
// light slot, placed by the slot's volume transformation (locations 1 to 4, its columns); the
// slot rides in the first column's fourth value, goes to the fragments and is dropped from the
// matrix. The includer includes the camera record first.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inTransform0;
layout(location = 2) in vec4 inTransform1;
layout(location = 3) in vec4 inTransform2;
layout(location = 4) in vec4 inTransform3;
layout(location = 0) flat out uint outSlot;

void main()
{
    mat4 transform = mat4(vec4(inTransform0.xyz, 0.0), inTransform1, inTransform2, inTransform3);
    outSlot = floatBitsToUint(inTransform0.w);
    gl_Position = CameraDataUbo.viewProjection * (transform * vec4(inPosition, 1.0));
}
