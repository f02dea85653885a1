// Where a view direction below the horizon meets the horizon plate's image. Its columns go once
// around the horizon, turned by `rotation` (in turns); its rows go from the horizon at the image's
// top down to the point below the viewer at its bottom, evenly in the sine of the angle below the
// horizon. Images are uploaded bottom row first: the horizon is the texture's last row.
vec2 horizonPlateUv(vec3 direction, float rotation)
{
    float angle = atan(direction.z, direction.x) / 6.2831853 + rotation;
    return vec2(fract(angle), 1.0 - clamp(-direction.y, 0.0, 1.0));
}
