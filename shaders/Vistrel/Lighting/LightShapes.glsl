// What the desktop and the web light shaders share of the world's light records: the intensity
// unit, the emitter shapes and the smooth end of a light's range.

// The world's light records keep the intensity in units of this many.
const float IntensityUnit = 30.6;
const float Pi = 3.14159265;

const uint ShapePoint = 1u;
const uint ShapeLine = 2u;
const uint ShapeRect = 3u;
const uint ShapeDisc = 4u;

float smoothDistanceAttenuation(float distanceSquared, float inverseRadiusSquared)
{
    float q = distanceSquared * inverseRadiusSquared;
    q *= q;
    float f = clamp(1.0 - q * q, 0.0, 1.0);
    return f * f;
}
