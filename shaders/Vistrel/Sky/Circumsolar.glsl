// The sky's light from around the sun: the cone of 25 degrees about the sun's direction, where the
// air's forward scattering makes the sky brightest. What hides the sun from a point (a house over
// the ground it shades) hides much of this cone with it, so the sunlight pass adds the cone's light
// as far as the sun's casters leave the cone open (or else under the sun's own shadow) and the sky
// box's light leaves it out of the rest of the sky, which the ambient occlusion darkens.
// circumsolarLight: the cone's light on a surface of world normal `n`, in the units of the sky
// box's diffuse level (the cosine-weighted mean radiance, irradiance over pi), read from the sky
// box's first pre-filtered level at seven points: the sun's direction for the cap to 12.5 degrees
// and a ring of six for the rest, each weighted by its solid angle and its cosine on the surface.

// The image-based light amount (r_giAmbientAmount) at its default setting: the sky's light is
// taken relative to it.
const float SkyLightDefaultAmount = 0.51;

// The seven points the cone's light is read at: the sun's direction (i = 0), then the ring's six.
const int CircumsolarPoints = 7;
const float CircumsolarLevel = 1.0;

vec3 circumsolarPoint(vec3 sun, int i)
{
    if (i == 0) {
        return sun;
    }
    const float RingCos = 0.94130;
    const float RingSin = 0.33757;
    vec3 up = abs(sun.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 t = normalize(cross(up, sun));
    vec3 b = cross(sun, t);
    float phi = float(i - 1) * 1.0471976;
    return sun * RingCos + (t * cos(phi) + b * sin(phi)) * RingSin;
}

// Solid angles of the cap (2 pi (1 - cos 12.5)) and of each sixth of the ring out to 25 degrees;
// the ring's points lie at its middle by area (cos = the mean of the two cosines).
const float CircumsolarCapSolidAngle = 0.14894;
const float CircumsolarRingSolidAngle = 0.43975 / 6.0;
const float CircumsolarPi = 3.14159265;

// The cone's light on a surface of normal `n` from the sky box's radiances at the seven points.
vec3 circumsolarLightFrom(vec3 radiance[CircumsolarPoints], vec3 sun, vec3 n)
{
    vec3 sum = radiance[0] * (CircumsolarCapSolidAngle * max(dot(n, sun), 0.0));
    for (int i = 1; i < CircumsolarPoints; ++i) {
        sum += radiance[i] * (CircumsolarRingSolidAngle * max(dot(n, circumsolarPoint(sun, i)), 0.0));
    }
    return sum / CircumsolarPi;
}

vec3 circumsolarLight(samplerCube sky, vec3 sun, vec3 n)
{
    vec3 radiance[CircumsolarPoints];
    for (int i = 0; i < CircumsolarPoints; ++i) {
        radiance[i] = textureLod(sky, circumsolarPoint(sun, i), CircumsolarLevel).rgb;
    }
    return circumsolarLightFrom(radiance, sun, n);
}

// The same from the radiances and points the frame read once for its sun (CircumsolarSamples.glsl)
// into the uniform block at binding CIRCUMSOLAR_SAMPLES_BINDING: a pass over every pixel then
// loads values that are the same at every pixel instead of filtering the cube map seven times.
#if defined(CIRCUMSOLAR_SAMPLES_BINDING)
layout(std140, set = 0, binding = CIRCUMSOLAR_SAMPLES_BINDING) uniform CircumsolarSamplesBlock
{
    // xyz: the radiance at point i, the point's direction.
    vec4 radiance[CircumsolarPoints];
    vec4 direction[CircumsolarPoints];
} CircumsolarSamples;

vec3 circumsolarLightOfSamples(vec3 n)
{
    vec3 sum = CircumsolarSamples.radiance[0].rgb
               * (CircumsolarCapSolidAngle * max(dot(n, CircumsolarSamples.direction[0].xyz), 0.0));
    for (int i = 1; i < CircumsolarPoints; ++i) {
        sum += CircumsolarSamples.radiance[i].rgb
               * (CircumsolarRingSolidAngle * max(dot(n, CircumsolarSamples.direction[i].xyz), 0.0));
    }
    return sum / CircumsolarPi;
}
#endif
