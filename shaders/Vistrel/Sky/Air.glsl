// The sky's air: a spherical atmosphere of air molecules (Rayleigh) and haze (Mie) over the
// planet; its constants ("AirConstants.glsl") are also rl::sky::atmosphere's on the CPU. The sky
// shader scatters the sunlight in it; what lights a surface from the sun is the sun's light
// through it (sunThroughTheAir).

#define AIR_NUMBER(name, value) const float name = value;
#define AIR_COLOUR(name, red, green, blue) const vec3 name = vec3(red, green, blue);
#include "AirConstants.glsl"
#undef AIR_NUMBER
#undef AIR_COLOUR

// Distance along the ray from origin to the far side of the sphere of this radius; negative when
// the ray misses it.
float sphereExit(vec3 origin, vec3 direction, float radius)
{
    float b = dot(origin, direction);
    float c = dot(origin, origin) - radius * radius;
    float discriminant = b * b - c;
    return discriminant < 0.0 ? -1.0 : -b + sqrt(discriminant);
}

// The air's relative density (molecules, haze) at a point.
vec2 densities(vec3 position)
{
    float height = max(length(position) - PlanetRadius, 0.0);
    return vec2(exp(-height / RayleighScaleHeight), exp(-height / MieScaleHeight));
}

// The share of the light that crosses an optical depth (molecules, haze).
vec3 extinction(vec2 opticalDepth)
{
    return exp(-(RayleighScattering * opticalDepth.x + MieExtinction * opticalDepth.y));
}

// The sun's light (of unit strength above the air, in its colour there) that reaches a point
// `height` metres above the ground towards the unit direction `sun`: none once the planet hides
// it. As rl::sky::sunTransmittance, in steps that grow with the square of the distance, as the air
// thins with height.
vec3 sunThroughTheAir(vec3 sun, float height)
{
    vec3 origin = vec3(0.0, PlanetRadius + height, 0.0);
    float b = dot(origin, sun);
    if (b < 0.0 && b * b - (dot(origin, origin) - PlanetRadius * PlanetRadius) >= 0.0) {
        return vec3(0.0);
    }
    const int Steps = 24;
    float exit = sphereExit(origin, sun, AtmosphereRadius);
    vec2 depth = vec2(0.0);
    for (int i = 0; i < Steps; ++i) {
        float start = exit * pow(float(i) / float(Steps), 2.0);
        float end = exit * pow(float(i + 1) / float(Steps), 2.0);
        depth += densities(origin + sun * (0.5 * (start + end))) * (end - start);
    }
    return SunColourAboveTheAir * extinction(depth);
}
