// The tiles' velocities of motion blur in RGBA_8: x and y in pixels over the largest radius,
// mapped from [-1, 1] to [0, 1].
vec2 encodeTileVelocity(vec2 pixels, float maximumRadius)
{
    return clamp(pixels / max(maximumRadius, 1e-4), vec2(-1.0), vec2(1.0)) * 0.5 + 0.5;
}

vec2 decodeTileVelocity(vec2 stored, float maximumRadius)
{
    // The byte nearest 0.5 is 128/255: values within half a step of it are no motion.
    vec2 v = stored * 2.0 - 1.0;
    v = mix(v, vec2(0.0), lessThan(abs(v), vec2(1.5 / 255.0)));
    return v * maximumRadius;
}
