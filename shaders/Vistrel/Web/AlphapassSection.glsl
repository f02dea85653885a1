// The section plane of the web path's transparent surfaces (AlphaPassCommonParams.sectionPlane:
// a plane through the camera's space, none while its normal is zero): true for what it cuts away.
bool cutBySectionPlane(vec3 worldPosition)
{
    vec4 plane = AlphaPassCommonParams.sectionPlane;
    return dot(plane.xyz, plane.xyz) > 0.0 && dot(plane.xyz, worldPosition - CameraDataUbo.eyePosition) > plane.w;
}
