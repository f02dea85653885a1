// What the desktop and the web light shaders share of the world's light records: the emitter
// shapes, the share of a light's flux its shape sends per unit solid angle and the smooth end of a
// light's range.

const float Pi = 3.14159265;

const uint ShapePoint = 1u;
const uint ShapeLine = 2u;
const uint ShapeRect = 3u;
const uint ShapeDisc = 4u;

// A record's intensity is in the renderer's light unit, the unit the sun's illuminance is given
// in. A point light's is its luminous flux, which a point emitter sends evenly over the whole
// sphere: its intensity is the flux over 4 pi. A spot or hemisphere light from a point is given by
// its luminous intensity along its axis, as the objects window sets a spot's candela. A rectangle
// or a disc is a Lambertian panel lit on both faces, each sending half the flux (a hemisphere
// light's record gathers the whole flux onto its one face); the disc's diffuse factor takes a
// face's flux over pi. A line's factor takes the flux as it is.
float intensityPerFlux(uint shape)
{
    if (shape == ShapeRect) {
        return 0.5;
    }
    if (shape == ShapeDisc) {
        return 0.5 * Pi;
    }
#if defined(POINTLIGHT)
    return shape == ShapePoint ? 1.0 / (4.0 * Pi) : 1.0;
#else
    return 1.0;
#endif
}

float smoothDistanceAttenuation(float distanceSquared, float inverseRadiusSquared)
{
    float q = distanceSquared * inverseRadiusSquared;
    q *= q;
    float f = clamp(1.0 - q * q, 0.0, 1.0);
    return f * f;
}
