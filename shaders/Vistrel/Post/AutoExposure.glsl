// This frame's exposure from the luminance histogram and the last exposure. The metered
// luminance is the mean of the histogram's log luminance between its 10th and 90th percentile: the
// average of the picture, as a camera meters it, without its deepest shadows and its brightest
// highlights (the sun, its glints), so that a sunlit scene with shaded faces and a bright sky shows
// the sunlit surfaces in the middle of the range and the shade above black; with the camera's automatic exposure on, the measured
// exposure shows it as a mid grey brightened by the camera's multiplier, else the exposure follows
// the camera's aperture, shutter time and sensitivity. The exposure moves from the last one
// towards the measured one in log space, keeping keepFactor of the last (keepFactorFast when the
// scene got brighter, so that it does not glare for long). Texel: exposure, metered luminance, 1,
// measured exposure; the linear exposure texture holds the exposure alone.
#if defined(_COMPUTE_)
layout(local_size_x = 1, local_size_y = 1) in;

layout(set = 0, binding = 0) uniform sampler2D LastExposure;
layout(set = 0, binding = 1) uniform usampler2D Histogram;
layout(set = 0, binding = 2, rgba32f) uniform writeonly image2D ExposureLevelsTex;
layout(set = 0, binding = 3, r16f) uniform writeonly image2D LinearExposureTex;
layout(std140, set = 0, binding = 4) uniform AutoexposureParametersBlock
{
    float keepFactor;
    float keepFactorFast;
    float autoExposure;
    float autoExposureMultiplier;
    float fStop;
    float iso;
    float shutterTime;
} AutoexposureParameters;

const int Bins = 64;
const float MinLog2 = -10.0;
const float BinsPerStop = 2.0;
const float LowPercentile = 0.1;
const float HighPercentile = 0.9;
// The exposed value of the metered luminance at the multiplier 1 (1 is white): at the default
// exposure setting (multiplier 2.29) the picture's average, its sky included, shows at half of
// white before the sRGB curve (three quarters after it), a little below what photography's
// sunny-16 rule gives a sunlit scene: sunlit surfaces sit high in the range, the sky's light keeps
// the shade above black, and the sky near the horizon stays below white.
const float Key = 0.024;
// Exposures of EV100 20 (bright sun on snow) and -4 (a moonless night).
const float MinExposure = 7.9473e-7;
const float MaxExposure = 13.3333;

float manualExposure()
{
    float f = AutoexposureParameters.fStop;
    float ev100 = log2(f * f * 100.0 / (AutoexposureParameters.shutterTime * AutoexposureParameters.iso));
    return 1.0 / (exp2(ev100) * 1.2);
}

// The mean log2 luminance of the counted points between the two percentiles; false when nothing
// was counted.
bool meteredLog2(out float metered)
{
    float total = float(texelFetch(Histogram, ivec2(0, Bins), 0).r);
    if (total < 1.0) {
        return false;
    }
    float low = total * LowPercentile;
    float high = total * HighPercentile;
    float below = 0.0;
    float weight = 0.0;
    float sum = 0.0;
    for (int i = 0; i < Bins; ++i) {
        float count = float(texelFetch(Histogram, ivec2(0, i), 0).r);
        float inWindow = max(min(below + count, high) - max(below, low), 0.0);
        sum += inWindow * (MinLog2 + (float(i) + 0.5) / BinsPerStop);
        weight += inWindow;
        below += count;
    }
    if (weight <= 0.0) {
        return false;
    }
    metered = sum / weight;
    return true;
}

void main()
{
    float last = texelFetch(LastExposure, ivec2(0), 0).r;
    bool lastValid = last > 0.0 && !isinf(last) && !isnan(last);
    float metered = 0.0;
    float luminance = 0.0;
    float measured;
    if (AutoexposureParameters.autoExposure < 0.5) {
        measured = manualExposure();
    } else if (meteredLog2(metered)) {
        luminance = exp2(metered);
        measured = Key * AutoexposureParameters.autoExposureMultiplier / luminance;
    } else {
        measured = lastValid ? last : manualExposure();
    }
    measured = clamp(measured, MinExposure, MaxExposure);

    float exposure = measured;
    if (lastValid) {
        float keep = measured < last ? AutoexposureParameters.keepFactorFast : AutoexposureParameters.keepFactor;
        exposure = keep >= 1.0 ? last : exp2(mix(log2(measured), log2(last), keep));
    }
    imageStore(ExposureLevelsTex, ivec2(0), vec4(exposure, luminance, 1.0, measured));
    imageStore(LinearExposureTex, ivec2(0), vec4(exposure));
}
#endif
