// The sky's light from around the sun: the cone of 25 degrees about the sun's direction, where the
// air's forward scattering makes the sky brightest. What hides the sun from a point (a house over
// the ground it shades) hides this cone with it, so the sunlight pass adds the cone's light under
// the sun's shadow and the sky box's light leaves it out of the rest of the sky, which the ambient
// occlusion darkens.
// circumsolarLight: the cone's light on a surface of world normal `n`, in the units of the sky
// box's diffuse level (the cosine-weighted mean radiance, irradiance over pi), read from the sky
// box's first pre-filtered level at seven points: the sun's direction for the cap to 12.5 degrees
// and a ring of six for the rest, each weighted by its solid angle and its cosine on the surface.

// The image-based light amount (r_giAmbientAmount) at its default setting: the sky's light is
// taken relative to it.
const float SkyLightDefaultAmount = 0.51;

vec3 circumsolarLight(samplerCube sky, vec3 sun, vec3 n)
{
    // Solid angles of the cap (2 pi (1 - cos 12.5)) and of each sixth of the ring out to 25
    // degrees; the ring's points lie at its middle by area (cos = the mean of the two cosines).
    const float CapSolidAngle = 0.14894;
    const float RingSolidAngle = 0.43975 / 6.0;
    const float RingCos = 0.94130;
    const float RingSin = 0.33757;
    const float Level = 1.0;
    const float Pi = 3.14159265;
    vec3 up = abs(sun.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 t = normalize(cross(up, sun));
    vec3 b = cross(sun, t);
    vec3 sum = textureLod(sky, sun, Level).rgb * (CapSolidAngle * max(dot(n, sun), 0.0));
    for (int i = 0; i < 6; ++i) {
        float phi = float(i) * 1.0471976;
        vec3 d = sun * RingCos + (t * cos(phi) + b * sin(phi)) * RingSin;
        sum += textureLod(sky, d, Level).rgb * (RingSolidAngle * max(dot(n, d), 0.0));
    }
    return sum / Pi;
}
