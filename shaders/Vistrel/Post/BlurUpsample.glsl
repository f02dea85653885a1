// One step up the bloom chain: the level below, widened by a tent filter ("BlurSource"), and this
// level ("BlendSource") averaged with the weight of one level among the levels gathered so far
// (passWeight = 1 / (pass + 1)), so the last step holds the mean of all five levels. The last step
// (ADD_LENSFLARE) scales the bloom by bloomFactor and adds the lens flare: ghosts of the
// smallest level mirrored through the middle of the image, masked by the lens star image turned
// with the camera. Only light far brighter than the picture makes ghosts, as in a lens: what the
// smallest level holds above FlareThreshold times its mean luminance (the sun, its glints, lamps),
// so that a sunlit house under a bright sky shows no streaks when the sun is outside the view.
// That threshold is the same for every pixel: the vertex stage finds it once per vertex and
// hands it on unchanged, with the brightest texel of the smallest level. Where none lies above
// the threshold (no light stands out: most views), no ghost can show, since a filtered read
// mixes texels and is no brighter than the brightest of them: the pixels skip the ghosts' reads.
#if !defined(ADD_LENSFLARE)
#include "../Frame/FullScreen.glsl"
#endif

layout(std140, set = 0, binding = 4) uniform BlurUpsampleParamsBlock
{
    mat4 lensStarMatrix;
    float lensFlareAmount;
    float passWeight;
    float bloomFactor;
} BlurUpsampleParams;

#if defined(ADD_LENSFLARE)
layout(set = 0, binding = 3) uniform sampler2D LensFlareSource;

const float FlareThreshold = 16.0;
const vec3 LuminanceWeights = vec3(0.2126, 0.7152, 0.0722);

// The mean luminance of the smallest level, from a 4 x 4 grid of its texels.
float meanLuminance()
{
    float sum = 0.0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            sum += dot(textureLod(LensFlareSource, (vec2(x, y) + 0.5) / 4.0, 0.0).rgb, LuminanceWeights);
        }
    }
    return sum / 16.0;
}

// The largest luminance of a texel of the smallest level.
float brightestLuminance()
{
    ivec2 size = textureSize(LensFlareSource, 0);
    float brightest = 0.0;
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            brightest = max(brightest, dot(texelFetch(LensFlareSource, ivec2(x, y), 0).rgb, LuminanceWeights));
        }
    }
    return brightest;
}
#endif

#if defined(ADD_LENSFLARE) && defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 0) out vec2 outUv;
layout(location = 1) flat out float outFlareThreshold;
layout(location = 2) flat out float outBrightest;

void main()
{
    outUv = inPosition.xy * 0.5 + 0.5;
    outFlareThreshold = FlareThreshold * meanLuminance();
    outBrightest = brightestLuminance();
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D BlendSource;
layout(set = 0, binding = 1) uniform sampler2D BlurSource;
#if defined(ADD_LENSFLARE)
layout(location = 1) flat in float inFlareThreshold;
layout(location = 2) flat in float inBrightest;
layout(set = 0, binding = 2) uniform sampler2D LensStar;
#endif

// The tent of weights 1, 2, 1 in each axis over bilinear taps one texel apart: in each axis that
// is texels i - 1 to i + 2 weighted (1 - f, 2 - f, 1 + f, f) / 4 (f the fraction of the position
// past texel i), so one bilinear tap across each pair of texels (i - 1 and i, i + 1 and i + 2)
// gives it, four taps in all instead of nine. Clamping to the edge acts on the same texels.
vec3 tent(sampler2D source, vec2 uv)
{
    vec2 size = vec2(textureSize(source, 0));
    vec2 position = uv * size - 0.5;
    vec2 first = floor(position);
    vec2 f = position - first;
    vec2 lowWeight = (3.0 - 2.0 * f) * 0.25;
    vec2 highWeight = (1.0 + 2.0 * f) * 0.25;
    vec2 low = (first - 1.0 + (2.0 - f) / (3.0 - 2.0 * f) + 0.5) / size;
    vec2 high = (first + 1.0 + f / (1.0 + 2.0 * f) + 0.5) / size;
    return (textureLod(source, vec2(low.x, low.y), 0.0).rgb * (lowWeight.x * lowWeight.y)
            + textureLod(source, vec2(high.x, low.y), 0.0).rgb * (highWeight.x * lowWeight.y)
            + textureLod(source, vec2(low.x, high.y), 0.0).rgb * (lowWeight.x * highWeight.y)
            + textureLod(source, vec2(high.x, high.y), 0.0).rgb * (highWeight.x * highWeight.y));
}

#if defined(ADD_LENSFLARE)
const int GhostCount = 4;
const float GhostSpacing = 0.35;

// The light of a texel above the threshold, in its colour.
vec3 aboveThreshold(vec3 colour, float threshold)
{
    float luminance = dot(colour, LuminanceWeights);
    return luminance > threshold ? colour * ((luminance - threshold) / luminance) : vec3(0.0);
}

vec3 lensFlare(vec2 uv)
{
    float threshold = inFlareThreshold;
    vec2 mirrored = vec2(1.0) - uv;
    vec2 towardsCentre = (vec2(0.5) - mirrored) * GhostSpacing;
    vec3 ghosts = vec3(0.0);
    for (int i = 0; i < GhostCount; ++i) {
        vec2 at = mirrored + towardsCentre * float(i);
        float edgeFade = 1.0 - smoothstep(0.0, 0.75, length(vec2(0.5) - at) / 0.7071);
        ghosts += aboveThreshold(textureLod(LensFlareSource, at, 0.0).rgb, threshold) * edgeFade;
    }
    vec2 starUv = (vec3(uv, 1.0) * mat3(BlurUpsampleParams.lensStarMatrix)).xy;
    float star = textureLod(LensStar, starUv, 0.0).r;
    return ghosts * star * BlurUpsampleParams.lensFlareAmount;
}
#endif

void main()
{
    vec3 blur = tent(BlurSource, inUv);
    vec3 blend = textureLod(BlendSource, inUv, 0.0).rgb;
    vec3 colour = mix(blur, blend, BlurUpsampleParams.passWeight);
#if defined(ADD_LENSFLARE)
    colour *= BlurUpsampleParams.bloomFactor;
    // A margin of a thousandth for the rounding of the filtered reads.
    if (!(inBrightest < 0.999 * inFlareThreshold)) {
        colour += lensFlare(inUv);
    }
#endif
    outColor = vec4(colour, 1.0);
}
#endif
