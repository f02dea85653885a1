// The displayed image of a view: the lit scene (with its bloom and glare) times the exposure, so
// that 1 is the brightest value the picture holds, through a filmic curve that rolls highlights
// off towards that white, then colour temperature, saturation, the shadow and highlight
// modification, vignetting, the sRGB transfer and dithering for the 8-bit target. LIGHTVIEW
// replaces the picture with false colours of the scene's luminance (cd/m2); DEBUG_HISTOGRAM draws
// the exposure's luminance histogram in the lower left corner.
layout(set = 0, binding = 1) uniform sampler2D ExposureTexture;
layout(std140, set = 0, binding = 4) uniform ToneMappingParamsBlock
{
    vec2 vignetteRadii;
    vec2 vignetteAspect;
    vec4 colorTemperature;
    vec2 shadowsHighlights;
    vec2 lightViewScale;
    float saturation;
    float ditherOffset;
    float lightViewExposure;
    float bloomBlendingFactor;
    float chromaticAberration;
} ToneMappingParams;

const vec3 LuminanceWeights = vec3(0.2126, 0.7152, 0.0722);
// The filmic curve reaches white at this input: exposed values are scaled so that 1 is white.
const float WhiteInput = 7.2364;
const float HalfMax = 65504.0;

// A fit of the filmic film response; 1 at WhiteInput.
vec3 filmic(vec3 x)
{
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

#if defined(_VERTEX_)
// The full-screen strip's vertices, as in FullScreen.glsl. They also hand on what is the same at
// every pixel, found at four vertices instead of at every pixel: the exposure, the colour
// temperature's tint and, with AUTO_CONTRAST, the display value of the metered luminance.
layout(location = 0) in vec3 inPosition;
layout(location = 0) out vec2 outUv;
layout(location = 1) flat out vec2 outExposureAndPivot;
layout(location = 2) flat out vec3 outTint;

void main()
{
    outUv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
    vec2 exposure = texelFetch(ExposureTexture, ivec2(0), 0).rg;
    float pivot = 0.18;
#if defined(AUTO_CONTRAST)
    float metered = exposure.g * exposure.r;
    pivot = metered > 0.0 ? filmic(vec3(metered * WhiteInput)).g : 0.18;
#endif
    outExposureAndPivot = vec2(exposure.r, pivot);
    vec3 temperature = ToneMappingParams.colorTemperature.rgb;
    outTint = temperature / max(dot(temperature, LuminanceWeights), 1e-4);
}
#endif

#if defined(_FRAGMENT_)
#include "../Frame/InterleavedGradientNoise.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 1) flat in vec2 inExposureAndPivot;
layout(location = 2) flat in vec3 inTint;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D Scene;
#if defined(BLOOM_SUNGLARE)
layout(set = 0, binding = 2) uniform sampler2D Bloom;
#endif
#if defined(DEBUG_HISTOGRAM)
layout(set = 0, binding = 3) uniform usampler2D Histogram;
#endif

vec3 sanitised(vec3 c)
{
    // Not-a-number shows black, infinities and overflow the largest half value.
    if (any(isnan(c))) {
        return vec3(0.0);
    }
    return clamp(c, vec3(0.0), vec3(HalfMax));
}

float exposure()
{
    return inExposureAndPivot.x;
}

vec3 sceneColour(vec2 uv)
{
#if defined(ABERRATION) && !defined(LIGHTVIEW)
    vec2 shift = (uv - 0.5) * ToneMappingParams.chromaticAberration;
    vec3 c = vec3(textureLod(Scene, uv + shift, 0.0).r, textureLod(Scene, uv, 0.0).g,
                  textureLod(Scene, uv - shift, 0.0).b);
#else
    vec3 c = textureLod(Scene, uv, 0.0).rgb;
#endif
    return sanitised(c);
}

vec3 encodeSrgb(vec3 linear)
{
    vec3 low = linear * 12.92;
    vec3 high = 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055;
    return mix(high, low, lessThanEqual(linear, vec3(0.0031308)));
}

#if defined(LIGHTVIEW)
// Blue (dark) over cyan, green and yellow to red (bright).
vec3 falseColour(float t)
{
    t = clamp(t, 0.0, 1.0);
    return clamp(vec3(1.5) - abs(vec3(t * 4.0) - vec3(3.0, 2.0, 1.0)), 0.0, 1.0);
}

vec3 lightView(vec3 scene)
{
    float luminance = max(dot(scene, LuminanceWeights), 1e-6);
    // Automatic ends: three decades up to the luminance the exposure shows as a bright grey.
    float high = ToneMappingParams.lightViewScale.y > 0.0 ? ToneMappingParams.lightViewScale.y
                                                           : ToneMappingParams.lightViewExposure / max(exposure(), 1e-12);
    float low = ToneMappingParams.lightViewScale.x > 0.0 ? ToneMappingParams.lightViewScale.x : high * 1e-3;
    float t = (log2(luminance) - log2(low)) / max(log2(high) - log2(low), 1e-3);
    return falseColour(t);
}
#endif

#if defined(DEBUG_HISTOGRAM)
// The histogram's 64 luminance counters as bars over the lower left corner; the 65th is the total.
bool histogramBar(vec2 uv, out vec3 colour)
{
    const vec2 Corner = vec2(0.02, 0.02);
    const vec2 Size = vec2(0.3, 0.2);
    vec2 p = (vec2(uv.x, 1.0 - uv.y) - Corner) / Size;
    if (any(lessThan(p, vec2(0.0))) || any(greaterThan(p, vec2(1.0)))) {
        return false;
    }
    uint largest = 1u;
    for (int i = 0; i < 64; ++i) {
        largest = max(largest, texelFetch(Histogram, ivec2(0, i), 0).r);
    }
    int bin = min(int(p.x * 64.0), 63);
    float height = float(texelFetch(Histogram, ivec2(0, bin), 0).r) / float(largest);
    colour = p.y <= height ? vec3(0.9) : vec3(0.05);
    return true;
}
#endif

void main()
{
    vec3 scene = sceneColour(inUv);
#if defined(LIGHTVIEW)
    vec3 display = lightView(scene);
#else
#if defined(BLOOM_SUNGLARE)
    // The bloom carries its weight already: the scene gives up that share of its light.
    vec3 bloom = sanitised(textureLod(Bloom, inUv, 0.0).rgb);
    scene = scene * (1.0 - ToneMappingParams.bloomBlendingFactor) + bloom;
#endif
    vec3 c = scene * exposure();

    c = mix(c, c * inTint, ToneMappingParams.colorTemperature.w);
    float grey = dot(c, LuminanceWeights);
    c = max(mix(vec3(grey), c, ToneMappingParams.saturation), 0.0);

    // Highlights: below zero compresses bright values (more of them stay below white), above
    // zero stretches them.
    float highlights = ToneMappingParams.shadowsHighlights.y;
    c = highlights < 0.0 ? c / (1.0 + (-highlights) * c) : c * (1.0 + highlights * c);
    vec3 display = filmic(c * WhiteInput);
    // Shadows: below zero lifts dark values, above zero deepens them; zero (the default) leaves
    // them, without the powers' cost.
    if (ToneMappingParams.shadowsHighlights.x != 0.0) {
        display = pow(display, vec3(exp2(0.5 * ToneMappingParams.shadowsHighlights.x)));
    }

#if defined(AUTO_CONTRAST)
    // Contrast stretched around the display value of the metered scene luminance.
    float pivot = inExposureAndPivot.y;
    display = clamp(pivot + (display - pivot) * 1.2, 0.0, 1.0);
#endif
#if defined(VIGNETTE)
    vec2 fromCentre = (inUv - 0.5) * 2.0 * ToneMappingParams.vignetteAspect;
    display *= 1.0 - smoothstep(ToneMappingParams.vignetteRadii.x, ToneMappingParams.vignetteRadii.y, length(fromCentre));
#endif
#endif

    vec3 encoded = encodeSrgb(clamp(display, 0.0, 1.0));
#if defined(DEBUG_HISTOGRAM)
    vec3 bar;
    if (histogramBar(inUv, bar)) {
        encoded = bar;
    }
#endif
#if defined(DITHERING)
    // Interleaved gradient noise, moved every frame: at most half a step of the 8-bit output.
    float noise = interleavedGradientNoise(gl_FragCoord.xy + ToneMappingParams.ditherOffset * vec2(47.0, 17.0));
    encoded = clamp(encoded + (noise - 0.5) / 255.0, 0.0, 1.0);
#endif
    outColor = vec4(encoded, 1.0);
}
#endif
