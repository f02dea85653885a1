// The web path's exposure: the scene metered on a grid of NUM_SAMPLES_SQRT x NUM_SAMPLES_SQRT
// samples (shifted by "Random" each frame), then moved from the last exposure towards the
// metered one, keeping EyeAdaptionSpeed of the last in log space (0 takes the new value at once,
// 1 holds the last). The metering is the mean log luminance of the samples, as a camera meters a
// picture; with the camera's automatic exposure off the exposure follows its aperture, shutter
// time and sensitivity. Texel: exposure, metered luminance (the sky included, as it shows).
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#if !defined(NUM_SAMPLES_SQRT)
#define NUM_SAMPLES_SQRT 6.0
#endif
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outExposure;

layout(set = 0, binding = 0) uniform sampler2D LastExposure;
layout(set = 0, binding = 1) uniform sampler2D Scene;
layout(std140, set = 0, binding = 4) uniform CameraSettingsBlock
{
    // f-stop, ISO, shutter time, automatic exposure (1 on).
    vec4 value;
} CameraSettings;
layout(std140, set = 0, binding = 5) uniform RandomBlock
{
    vec2 value;
} Random;
layout(std140, set = 0, binding = 6) uniform AutoExposureMultiplierBlock
{
    float value;
} AutoExposureMultiplier;
layout(std140, set = 0, binding = 7) uniform EyeAdaptionSpeedBlock
{
    float value;
} EyeAdaptionSpeed;

// The exposed value of the metered luminance at the multiplier 1 (the desktop path's key, with
// the multiplier's 0.6 that the caller applies).
const float Key = 0.04;
const float MinExposure = 7.9473e-7;
const float MaxExposure = 13.3333;

float manualExposure()
{
    float f = CameraSettings.value.x;
    float ev100 = log2(f * f * 100.0 / (CameraSettings.value.z * CameraSettings.value.y));
    return 1.0 / (exp2(ev100) * 1.2);
}

void main()
{
    int count = int(NUM_SAMPLES_SQRT);
    float sum = 0.0;
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < count; ++x) {
            vec2 uv = (vec2(x, y) + fract(Random.value + 0.5)) / float(count);
            vec3 colour = textureLod(Scene, uv, 0.0).rgb;
            float luminance = dot(colour, vec3(0.2126, 0.7152, 0.0722));
            sum += log2(max(luminance, 1e-6));
        }
    }
    float metered = exp2(sum / float(count * count));
    float measured = CameraSettings.value.w > 0.5 ? Key * AutoExposureMultiplier.value / metered : manualExposure();
    measured = clamp(measured, MinExposure, MaxExposure);
    float last = texelFetch(LastExposure, ivec2(0), 0).r;
    float exposure = measured;
    if (last > 0.0 && !isinf(last) && !isnan(last)) {
        float keep = clamp(EyeAdaptionSpeed.value, 0.0, 1.0);
        exposure = keep >= 1.0 ? last : exp2(mix(log2(measured), log2(last), keep));
    }
    outExposure = vec4(exposure, metered, 0.0, 0.0);
}
#endif
