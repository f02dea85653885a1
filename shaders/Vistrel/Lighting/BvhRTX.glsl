// The hit and miss shaders of the scene's acceleration structure: the payload of a ray (location
// 0, a float) becomes the distance of its closest hit, or -1 when it hits nothing. Rays that
// skip the closest hit shader keep the value they were given whenever they hit.
#if defined(_CLOSEST_HIT_)
#extension GL_EXT_ray_tracing : require
layout(location = 0) rayPayloadInEXT float hitDistance;
void main()
{
    hitDistance = gl_HitTEXT;
}
#endif

#if defined(_MISS_)
#extension GL_EXT_ray_tracing : require
layout(location = 0) rayPayloadInEXT float hitDistance;
void main()
{
    hitDistance = -1.0;
}
#endif
