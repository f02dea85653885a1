// Fast approximate anti-aliasing of a display image ("textureSampler", texel size in
// "FXAAParams"): where the luminance contrast of a pixel's neighbourhood is high enough, the edge
// through the pixel is classified as horizontal or vertical, followed along its length in both
// directions until its ends, and the pixel is re-sampled across the edge by how far it lies from
// the nearer end (the coverage a straight edge would give it), or by the neighbourhood's
// sub-pixel contrast where that is larger.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D textureSampler;
layout(std140, set = 0, binding = 1) uniform FXAAParamsBlock
{
    vec2 texelSize;
} FXAAParams;

// Contrast below which nothing is done: absolute, and relative to the brightest neighbour.
const float EdgeThresholdMin = 0.0312;
const float EdgeThreshold = 0.125;
const float SubpixelQuality = 0.75;
const int SearchSteps = 12;
const float StepSizes[SearchSteps] = float[](1.0, 1.0, 1.0, 1.0, 1.0, 1.5, 2.0, 2.0, 2.0, 2.0, 4.0, 8.0);

float luma(vec3 c)
{
    return sqrt(max(dot(c, vec3(0.299, 0.587, 0.114)), 0.0));
}

float lumaAt(vec2 uv)
{
    return luma(textureLod(textureSampler, uv, 0.0).rgb);
}

// The luminance of the neighbour at a constant texel offset.
#define LUMA_AT_OFFSET(uv, offset) luma(textureLodOffset(textureSampler, uv, 0.0, offset).rgb)

void main()
{
    vec2 texel = FXAAParams.texelSize;
    vec2 uv = inUv;
    vec4 centre = textureLod(textureSampler, uv, 0.0);
    float m = luma(centre.rgb);
    float n = LUMA_AT_OFFSET(uv, ivec2(0, 1));
    float s = LUMA_AT_OFFSET(uv, ivec2(0, -1));
    float e = LUMA_AT_OFFSET(uv, ivec2(1, 0));
    float w = LUMA_AT_OFFSET(uv, ivec2(-1, 0));
    float highest = max(max(max(n, s), max(e, w)), m);
    float lowest = min(min(min(n, s), min(e, w)), m);
    float range = highest - lowest;
    if (range < max(EdgeThresholdMin, highest * EdgeThreshold)) {
        outColor = centre;
        return;
    }
    float ne = LUMA_AT_OFFSET(uv, ivec2(1, 1));
    float nw = LUMA_AT_OFFSET(uv, ivec2(-1, 1));
    float se = LUMA_AT_OFFSET(uv, ivec2(1, -1));
    float sw = LUMA_AT_OFFSET(uv, ivec2(-1, -1));

    // Horizontal edges change along y, vertical ones along x.
    float alongY = abs(nw + sw - 2.0 * w) + 2.0 * abs(n + s - 2.0 * m) + abs(ne + se - 2.0 * e);
    float alongX = abs(nw + ne - 2.0 * n) + 2.0 * abs(w + e - 2.0 * m) + abs(sw + se - 2.0 * s);
    bool horizontal = alongY >= alongX;

    // The side of the edge with the larger gradient.
    float before = horizontal ? s : w;
    float after = horizontal ? n : e;
    float gradientBefore = abs(before - m);
    float gradientAfter = abs(after - m);
    bool towardsBefore = gradientBefore >= gradientAfter;
    float gradient = 0.25 * max(gradientBefore, gradientAfter);
    float stepLength = horizontal ? texel.y : texel.x;
    float edgeLuma;
    if (towardsBefore) {
        stepLength = -stepLength;
        edgeLuma = 0.5 * (before + m);
    } else {
        edgeLuma = 0.5 * (after + m);
    }

    // Walk along the edge, half a pixel off the centre towards the other side.
    vec2 edgeUv = uv;
    if (horizontal) {
        edgeUv.y += 0.5 * stepLength;
    } else {
        edgeUv.x += 0.5 * stepLength;
    }
    vec2 direction = horizontal ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec2 uvNegative = edgeUv - direction;
    vec2 uvPositive = edgeUv + direction;
    float endNegative = lumaAt(uvNegative) - edgeLuma;
    float endPositive = lumaAt(uvPositive) - edgeLuma;
    bool doneNegative = abs(endNegative) >= gradient;
    bool donePositive = abs(endPositive) >= gradient;
    for (int i = 1; i < SearchSteps && !(doneNegative && donePositive); ++i) {
        if (!doneNegative) {
            uvNegative -= direction * StepSizes[i];
            endNegative = lumaAt(uvNegative) - edgeLuma;
            doneNegative = abs(endNegative) >= gradient;
        }
        if (!donePositive) {
            uvPositive += direction * StepSizes[i];
            endPositive = lumaAt(uvPositive) - edgeLuma;
            donePositive = abs(endPositive) >= gradient;
        }
    }

    float distanceNegative = horizontal ? uv.x - uvNegative.x : uv.y - uvNegative.y;
    float distancePositive = horizontal ? uvPositive.x - uv.x : uvPositive.y - uv.y;
    bool negativeNearer = distanceNegative < distancePositive;
    float nearest = min(distanceNegative, distancePositive);
    float edgeLength = distanceNegative + distancePositive;
    // Only the end where the edge's luminance turns the centre's way gives a blend.
    bool centreSmaller = m < edgeLuma;
    bool rightEnd = ((negativeNearer ? endNegative : endPositive) < 0.0) != centreSmaller;
    float edgeOffset = rightEnd ? 0.5 - nearest / max(edgeLength, 1e-8) : 0.0;

    // Sub-pixel aliasing: the centre against the mean of its whole neighbourhood.
    float mean = (2.0 * (n + s + e + w) + ne + nw + se + sw) / 12.0;
    float subpixel = clamp(abs(mean - m) / range, 0.0, 1.0);
    subpixel = smoothstep(0.0, 1.0, subpixel);
    float subpixelOffset = subpixel * subpixel * SubpixelQuality;

    float offset = max(edgeOffset, subpixelOffset);
    vec2 finalUv = uv;
    if (horizontal) {
        finalUv.y += offset * stepLength;
    } else {
        finalUv.x += offset * stepLength;
    }
    outColor = vec4(textureLod(textureSampler, finalUv, 0.0).rgb, centre.a);
}
#endif
