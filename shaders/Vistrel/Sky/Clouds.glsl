// The low cloud layer, one field for the light (its shadows, the sun's occlusion) and for the sky
// that shows it: a slab between `bottom` and `bottom + thickness`, its cover over the ground a
// smooth noise field shifted by the layer's offset, denser where `density` is higher (none at 0,
// overcast at 1). A ray through the slab keeps exp(-cover * extinction * path length) of its light.
layout(std140, set = 0, binding = 8) uniform CloudLayerParamsBlock
{
    float bottom;
    float thickness;
    vec2 offset;
    float density;
    float variety;
    vec2 padding;
} CloudLayerParams;

const float CloudExtinction = 0.004;
// Ground units per period of the coarsest noise octave.
const float CloudFeatureSize = 3000.0;

float cloudHash(vec2 p)
{
    p = fract(p * vec2(0.1031, 0.1030));
    p += dot(p, p.yx + 33.33);
    return fract((p.x + p.y) * p.x);
}

float cloudValueNoise(vec2 p)
{
    vec2 cell = floor(p);
    vec2 f = fract(p);
    vec2 w = f * f * (3.0 - 2.0 * f);
    float a = cloudHash(cell);
    float b = cloudHash(cell + vec2(1.0, 0.0));
    float c = cloudHash(cell + vec2(0.0, 1.0));
    float d = cloudHash(cell + vec2(1.0, 1.0));
    return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}

// The share of the sky the clouds cover above a ground point, 0 to 1, as seen over a stretch of
// `width` ground units (a pixel's on the layer): octaves too fine for it give way to their mean, so
// that a far, wide pixel shows the field smoothed rather than its noise. Width 0: every octave.
float cloudCover(vec2 groundXz, float width)
{
    vec2 p = (groundXz + CloudLayerParams.offset) / CloudFeatureSize;
    float n = 0.0;
    float amplitude = 0.5;
    float roughness = mix(0.35, 0.6, clamp(CloudLayerParams.variety, 0.0, 1.0));
    float total = 0.0;
    float period = CloudFeatureSize;
    for (int octave = 0; octave < 4; ++octave) {
        float value = cloudValueNoise(p);
        // Whole while a period spans four widths, its mean from two down.
        float kept = clamp(2.0 - 4.0 * width / period, 0.0, 1.0);
        n += amplitude * (kept < 1.0 ? mix(0.5, value, kept) : value);
        total += amplitude;
        p = p * 2.03 + vec2(17.1, 5.7);
        period /= 2.03;
        amplitude *= roughness;
    }
    n /= total;
    // About a tenth of the sky at the default density of one half, overcast at 1.
    float density = clamp(CloudLayerParams.density, 0.0, 1.0);
    float threshold = 1.1 - 0.9 * density;
    return max(clamp((n - threshold) / 0.2, 0.0, 1.0), clamp((density - 0.9) * 10.0, 0.0, 1.0));
}

float cloudCover(vec2 groundXz)
{
    return cloudCover(groundXz, 0.0);
}

// The light the layer lets through along the ray towards the sun from a point below it.
float cloudTransmittance(vec3 position, vec3 towardsSun)
{
    if (towardsSun.y <= 1e-3) {
        return 1.0;
    }
    float middle = CloudLayerParams.bottom + 0.5 * CloudLayerParams.thickness;
    vec3 crossing = position + towardsSun * ((middle - position.y) / towardsSun.y);
    float path = CloudLayerParams.thickness / max(towardsSun.y, 0.05);
    return exp(-cloudCover(crossing.xz) * CloudExtinction * path);
}

// The point of the cloud shadow map's sun ray through `uv` in the middle of the cloud layer.
vec3 cloudLayerPointOfMapTexel(mat4 inverseShadowMatrix, vec2 uv)
{
    vec4 a = inverseShadowMatrix * vec4(uv, 0.0, 1.0);
    vec4 b = inverseShadowMatrix * vec4(uv, 1.0, 1.0);
    vec3 p0 = a.xyz / a.w;
    vec3 p1 = b.xyz / b.w;
    float middle = CloudLayerParams.bottom + 0.5 * CloudLayerParams.thickness;
    float dy = p1.y - p0.y;
    return mix(p0, p1, abs(dy) > 1e-6 ? (middle - p0.y) / dy : 0.0);
}
