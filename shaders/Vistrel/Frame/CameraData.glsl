// The camera record "CameraDataUbo" (864 bytes, std140), written by world::CameraUbo.
#if !defined(CAMERA_DATA_GLSL)
#define CAMERA_DATA_GLSL
layout(std140, set = 0, binding = 0) uniform CameraDataBlock
{
    mat4 view;
    mat4 inverseView;
    mat4 projection;
    mat4 unjitteredProjection;
    mat4 uvProjection;
    mat4 viewToPreviousUv;
    mat4 previousViewToView;
    mat4 viewProjection;
    mat4 uvViewProjection;
    vec4 frustumPlanes[6];
    vec4 nearCornersX;
    vec4 nearCornersY;
    vec4 nearCornersZ;
    vec2 shadingResolution;
    vec2 subsampleRatio;
    vec2 upsampleFactor;
    vec2 jitterOffset;
    vec4 xyToPos;
    vec4 xyToPosUnjittered;
    vec4 previousXyToPosUnjittered;
    vec2 depthToPos;
    vec2 clipPlanes;
    vec3 eyePosition;
    int projectionType;
    vec2 inverseShadingResolution;
    uint randomSeed;
    uint frameSampleIndex;
    vec2 previousDepthToPos;
} CameraDataUbo;
#endif
