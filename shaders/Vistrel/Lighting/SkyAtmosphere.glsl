// The sky's colour for each pixel's view direction: single scattering of sunlight by air
// molecules (Rayleigh) and haze (Mie) in a spherical atmosphere, integrated along the view ray
// with the sun's transmittance to each sample, and the light the air scatters more than once:
// each sample's scattering coefficient for even light times the table "SkyMultipleScattering" (radiance
// scattered on per unit of scattering coefficient, over the height and the sun's zenith cosine
// at the sample, built on the CPU by rl::sky::MultipleScattering). Below the horizon the ray ends on the ground, lit
// by the sun and the sky and seen through the haze in front of it, so that the ground meets the
// horizon without a dark band. That ground is the land beyond the model, whose own ground covers
// what lies near the viewer: it is seen as from LandViewHeight above it, so that the land a
// degree below the horizon lies kilometres away and fades into the horizon's haze (seen from the
// viewer's two metres it would lie a hundred metres away, an unhazed band up to the horizon).
// The sun that lights the scene's surfaces crosses the same air (rl::sky::sunTransmittance).
//
// With LOW_CLOUDS the low cloud layer whose shadows fall on the land ("Clouds.glsl", the same
// cover field at the same place) stands in the sky above the horizon: lit by the sun through the
// air (brighter towards it, darker at the base where the layer is thick), by the sky's light
// around it and by the moon, hiding what lies behind it as its cover and the slant path through
// the slab make it opaque, and seen through the air in front of it.
//
// High above, the thin cirrus streaks (`cirrusAmount`, carried by the wind with `cirrusOffset`;
// with CIRRUS_TEXTURE read from the grey of "CirrusTex", repeated over the layer, otherwise from
// streaky noise of their own) and NUM_PLANES airplane contrails, which drift along their tracks with `contrailTime`: lit by
// the sun through the air and by the sky around them, seen through the air in front of them.
//
// The view comes with the parameters (a screen or a face of the sky box). SKY_SCREEN without
// FULL_SKY_UPDATE writes only one 4 x 4 block of every 16 x 16, the one at `updateCoordinate`
// (every pixel when it has all bits set): a software device shades whole 4 x 4 blocks, so one
// pixel of each would cost nearly the whole sky. SKIP_COVERED (a whole screen sky the size of the
// frame's depth "CoverDepth", reversed, 0 where nothing was drawn) gives the pixels whose 3 x 3
// neighbourhood the frame's geometry covers the sky box's sky ("CoverSkybox", its sharp level,
// as the sky cache takes it where it knows no better) instead of tracing the air: the frame shows
// none of them, and a neighbour that its sub-pixel jitter uncovers is within a pixel of the sky
// traced.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(std140, set = 0, binding = 1) uniform SkyAtmosphereParamsBlock
{
    mat4 inverseViewProjection;
    vec3 eyePosition;
    float sunIntensity;
    vec3 sunDirection;
    float viewerHeight;
    vec3 groundAlbedo;
    float contrailTime;
    vec2 upsampleStep;
    uvec2 updateCoordinate;
} SkyAtmosphereParams;

#include "../Sky/Air.glsl"
// The haze's share in the light scattered more than once, which arrives evenly from all sides: it
// scatters (1 - g) of its coefficient evenly, the rest going on unscattered; so that light, on its
// way to the viewer, loses to the haze only what it scatters evenly (and what it absorbs).
const float EvenHazeScattering = (1.0 - MieAnisotropy) * MieScattering;
const float EvenHazeExtinction = MieExtinction - MieAnisotropy * MieScattering;

// The share of even light that crosses an optical depth (molecules, haze).
vec3 evenExtinction(vec2 opticalDepth)
{
    return exp(-(RayleighScattering * opticalDepth.x + EvenHazeExtinction * opticalDepth.y));
}

const int ViewSteps = 16;
const int SunSteps = 6;
const float Pi = 3.14159265;
// The multiple-scattering table's rows (heights at the squares of even steps up to the top of the
// air) and columns (the sun's zenith cosine from -1 to 1).
const int MultipleHeights = 8;
const int MultipleSunCosines = 32;

layout(std140, set = 0, binding = 2) uniform SkyMultipleScatteringBlock
{
    vec4 texels[MultipleHeights * MultipleSunCosines];
} SkyMultipleScattering;
// The night sky, shown once the sun has set (faded in while it sinks the first degrees below the
// horizon): the stars, fixed in the frame that turns with the sun (`skyRotation`), and the moon's
// disc in `moonDirection` (w: its angular radius), lit by the sun from below the horizon. Both in
// the renderer's light units, seen through the air of the view ray.
layout(std140, set = 0, binding = 3) uniform NightSkyParamsBlock
{
    mat4 skyRotation;
    vec4 moonDirection;
    float starBrightness;
    float moonPower;
    float cirrusAmount;
    float padding0;
    vec2 cirrusOffset;
    vec2 padding1;
} NightSkyParams;

#if !defined(NUM_PLANES)
#define NUM_PLANES 0
#endif

#if defined(SKIP_COVERED)
layout(set = 0, binding = 5) uniform sampler2D CoverDepth;
layout(set = 0, binding = 6) uniform samplerCube CoverSkybox;

// Whether the frame's geometry covers the pixel and every pixel around it.
bool coveredAround(ivec2 pixel)
{
    ivec2 last = textureSize(CoverDepth, 0) - 1;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            if (texelFetch(CoverDepth, clamp(pixel + ivec2(x, y), ivec2(0), last), 0).r <= 0.0) {
                return false;
            }
        }
    }
    return true;
}
#endif

#if defined(CIRRUS_TEXTURE)
layout(set = 0, binding = 4) uniform sampler2D CirrusTex;
#endif

// Star cells on each face of a cube around the viewer; one in 50 holds a star.
const float StarCells = 320.0;
const float StarShare = 0.02;
// A star's radiance at brightness 1 (before r_starBrightness' factor of 5), and its core's size
// in cells. Where a pixel is wider than its core a star is shown a pixel wide, as the eye sees a
// point of light, with the light it sends: its core widened to the pixel and its radiance lowered
// by the square of the widening, so that a coarse picture (a reduced resolution, a face of the
// sky box) shows no more starlight than a sharp one. Kept at the core's radiance it would fill
// the coarse pixels' sky with bright dots, and the sky box's light at night with stars many
// times their light.
const float StarRadiance = 0.005;
const float StarCore = 0.12;
// The full moon's radiance at g_moonPower 1, and the dark side's share of it (earthshine).
const float MoonRadiance = 2.0;
const float Earthshine = 0.02;

vec3 hash3(vec3 p)
{
    p = fract(p * vec3(0.1031, 0.1030, 0.0973));
    p += dot(p, p.yxz + 33.33);
    return fract((p.xxy + p.yxx) * p.zyx);
}

// The stars' radiance in a direction of the stars' frame; `footprint` is the pixel's width in the
// same units as a face's coordinates.
vec3 stars(vec3 direction, float footprint)
{
    vec3 a = abs(direction);
    float major = max(a.x, max(a.y, a.z));
    vec2 uv;
    float face;
    if (major == a.x) {
        uv = direction.yz / a.x;
        face = direction.x > 0.0 ? 0.0 : 1.0;
    } else if (major == a.y) {
        uv = direction.xz / a.y;
        face = direction.y > 0.0 ? 2.0 : 3.0;
    } else {
        uv = direction.xy / a.z;
        face = direction.z > 0.0 ? 4.0 : 5.0;
    }
    vec2 grid = (uv * 0.5 + 0.5) * StarCells;
    vec2 cell = floor(grid);
    vec3 h = hash3(vec3(cell, face * 977.0 + 13.0));
    if (h.x > StarShare) {
        return vec3(0.0);
    }
    vec2 centre = cell + 0.2 + 0.6 * hash3(h * 57.0 + 1.7).xy;
    float pixel = footprint * 0.5 * StarCells;
    float core = clamp(max(StarCore, 0.5 * pixel), StarCore, 0.5);
    vec2 offset = grid - centre;
    float falloff = exp(-dot(offset, offset) / (2.0 * core * core)) * (StarCore * StarCore) / (core * core);
    // Few bright stars, many faint ones; some bluish, some reddish.
    float magnitude = pow(h.y, 8.0) * 4.0 + 0.15;
    vec3 tint = mix(vec3(1.0, 0.85, 0.7), vec3(0.8, 0.9, 1.0), h.z);
    return tint * (StarRadiance * magnitude * falloff);
}

// The moon's radiance in a direction; `footprint` is the pixel's width in radians.
vec3 moon(vec3 direction, vec3 sun, float footprint)
{
    vec3 towards = NightSkyParams.moonDirection.xyz;
    float radius = NightSkyParams.moonDirection.w;
    if (radius <= 0.0 || NightSkyParams.moonPower <= 0.0) {
        return vec3(0.0);
    }
    // A disc narrower than the pixel spreads its light over the pixel.
    float shown = max(radius, 0.5 * footprint);
    float spread = (radius * radius) / (shown * shown);
    vec3 e1 = normalize(abs(towards.y) < 0.99 ? cross(towards, vec3(0.0, 1.0, 0.0)) : cross(towards, vec3(1.0, 0.0, 0.0)));
    vec3 e2 = cross(e1, towards);
    vec2 p = vec2(dot(direction, e1), dot(direction, e2)) / shown;
    float r2 = dot(p, p);
    if (dot(direction, towards) <= 0.0 || r2 >= 1.0) {
        return vec3(0.0);
    }
    vec3 normal = e1 * p.x + e2 * p.y - towards * sqrt(1.0 - r2);
    float lit = max(dot(normal, sun), 0.0);
    float edge = clamp((1.0 - sqrt(r2)) * shown / max(footprint, 1e-6), 0.0, 1.0);
    return vec3(1.0, 0.97, 0.9) * (MoonRadiance * NightSkyParams.moonPower * spread * edge * (lit + Earthshine));
}

// The height of the cirrus and of the contrails above the viewer, and the size of a cirrus cell.
const float HighCloudHeight = 9000.0;
const float CirrusCell = 6000.0;
// The width of the high cloud layer that the cirrus image covers once (its mip level follows a
// pixel's footprint on the layer).
const float CirrusTile = 36000.0;
// The share of the light crossing them that the high clouds scatter where they cover the view
// wholly: ice veils a few tenths of an optical depth thick.
const float HighCloudScattering = 0.35;
// The integral over the sphere of the cirrus' phase shape 0.6 + 2 max(cos, 0)^8: 0.6 * 4 pi + 4 pi / 9.
const float CirrusPhaseIntegral = 0.6 * 4.0 * Pi + 4.0 * Pi / 9.0;
// Contrails: tracks within this distance of the viewer, this long behind their planes, their
// width at the plane and how fast they spread (metres per metre behind it).
const float ContrailReach = 25000.0;
const float ContrailLength = 45000.0;
const float ContrailWidth = 40.0;
const float ContrailSpread = 0.012;

float valueNoise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash3(vec3(i, 1.0)).x;
    float b = hash3(vec3(i + vec2(1.0, 0.0), 1.0)).x;
    float c = hash3(vec3(i + vec2(0.0, 1.0), 1.0)).x;
    float d = hash3(vec3(i + vec2(1.0, 1.0), 1.0)).x;
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

// Streaky noise in [0, 1]: octaves stretched along one direction, as the high wind draws cirrus.
float cirrusNoise(vec2 p)
{
    vec2 q = vec2(p.x * 0.3 + p.y * 0.15, p.y * 1.4 - p.x * 0.4);
    float sum = 0.0;
    float weight = 0.5;
    for (int i = 0; i < 5; ++i) {
        sum += weight * valueNoise(q);
        q = mat2(1.6, 1.2, -1.2, 1.6) * q + vec2(3.1, 1.7);
        weight *= 0.5;
    }
    return sum / 0.96875;
}

// The share of the view that the high clouds cover in a direction above the horizon, at the point
// (relative to the viewer) where the view crosses their height; `footprint` is the pixel's width
// in radians.
float highClouds(vec3 direction, float footprint, out vec3 point)
{
    float up = max(direction.y, 0.03);
    point = direction * (HighCloudHeight / up);
    float cover = 0.0;
    float amount = NightSkyParams.cirrusAmount;
    if (amount > 0.0) {
#if defined(CIRRUS_TEXTURE)
        // A pixel's width on the layer in texels gives the level: the draws that write one pixel
        // of a block have no neighbours to take derivatives from.
        float texelsAcross = footprint * length(point) / up * float(textureSize(CirrusTex, 0).x) / CirrusTile;
        float n = textureLod(CirrusTex, (point.xz + NightSkyParams.cirrusOffset) / CirrusTile,
                             log2(max(texelsAcross, 1.0))).r;
#else
        float n = cirrusNoise((point.xz + NightSkyParams.cirrusOffset) / CirrusCell);
#endif
        float threshold = 1.0 - 0.75 * amount;
        cover = smoothstep(threshold, threshold + 0.3, n) * (0.35 + 0.4 * amount);
    }
#if NUM_PLANES > 0
    float distance = length(point);
    // A pixel's width where the view crosses the contrails' height.
    float pixelWidth = footprint * distance / up;
    for (int i = 0; i < NUM_PLANES; ++i) {
        vec3 h = hash3(vec3(float(i) * 7.31 + 0.5, 3.7, 11.3));
        float angle = h.x * 6.2831853;
        vec2 along = vec2(cos(angle), sin(angle));
        vec2 across = vec2(-along.y, along.x);
        float offset = (h.y * 2.0 - 1.0) * ContrailReach;
        // The plane's place on its track: the tracks take their turns, one flight each.
        float head = (fract(SkyAtmosphereParams.contrailTime * 0.02 + h.z) * 2.0 - 1.0) * (ContrailReach + ContrailLength);
        float behind = head - dot(point.xz, along);
        if (behind < 0.0 || behind > ContrailLength) {
            continue;
        }
        float width = ContrailWidth + ContrailSpread * behind;
        float shown = max(width, pixelWidth);
        float d = (dot(point.xz, across) - offset) / shown;
        float trail = exp(-d * d) * (width / shown) * (1.0 - behind / ContrailLength) * min(behind / 300.0, 1.0);
        cover = max(cover, 0.8 * trail);
    }
#endif
    // Faded out towards the horizon, where the layer lies far away in the haze.
    return cover * smoothstep(0.03, 0.15, direction.y);
}

// A little more than the dip of the land's horizon seen from LandViewHeight, the height above the
// land from which the sky's ground is seen (at least the viewer's): sqrt(2 h / R), radians.
const float LandDip = 1.02 * sqrt(2.0 * LandViewHeight / PlanetRadius);

float hitsGround(vec3 origin, vec3 direction)
{
    float b = dot(origin, direction);
    float c = dot(origin, origin) - PlanetRadius * PlanetRadius;
    return (b < 0.0 && b * b - c >= 0.0) ? 1.0 : 0.0;
}

// Distance along the ray to the ground; negative when the ray does not reach it.
float groundDistance(vec3 origin, vec3 direction)
{
    float b = dot(origin, direction);
    float c = dot(origin, origin) - PlanetRadius * PlanetRadius;
    float discriminant = b * b - c;
    return (b < 0.0 && discriminant >= 0.0) ? -b - sqrt(discriminant) : -1.0;
}

vec3 multipleTexel(int row, int column)
{
    return SkyMultipleScattering.texels[row * MultipleSunCosines + column].rgb;
}

// The radiance scattered on per unit of scattering coefficient at a point of the air.
vec3 multipleScattering(vec3 position, vec3 sun)
{
    float height = length(position) - PlanetRadius;
    float row = sqrt(clamp(height / (AtmosphereRadius - PlanetRadius), 0.0, 1.0)) * float(MultipleHeights - 1);
    float column = (clamp(dot(normalize(position), sun), -1.0, 1.0) + 1.0) * 0.5 * float(MultipleSunCosines - 1);
    int r0 = min(int(row), MultipleHeights - 2);
    int c0 = min(int(column), MultipleSunCosines - 2);
    float fr = row - float(r0);
    float fc = column - float(c0);
    vec3 low = mix(multipleTexel(r0, c0), multipleTexel(r0, c0 + 1), fc);
    vec3 high = mix(multipleTexel(r0 + 1, c0), multipleTexel(r0 + 1, c0 + 1), fc);
    return mix(low, high, fr);
}

// The optical depth (Rayleigh, Mie) of a stretch of `stretch` metres whose ends stand `low` and
// `high` metres over the ground, the height taken as rising evenly along it: for each density,
// which falls off exponentially with height, the exact integral over the stretch.
vec2 stretchDepth(float low, float high, float stretch)
{
    vec2 scaleHeight = vec2(RayleighScaleHeight, MieScaleHeight);
    vec2 near = exp(-vec2(max(low, 0.0)) / scaleHeight);
    vec2 far = exp(-vec2(max(high, 0.0)) / scaleHeight);
    float rise = max(high, 0.0) - max(low, 0.0);
    vec2 level = 0.5 * stretch * (near + far);
    vec2 rising = stretch * scaleHeight * (near - far) / (abs(rise) > 0.0 ? rise : 1.0);
    return mix(rising, level, lessThan(vec2(abs(rise)), 1e-3 * scaleHeight));
}

// Optical depth (Rayleigh, Mie) from a point to the top of the atmosphere towards the sun, in
// steps that grow with the square of the distance, each integrated exactly as the density falls
// off over it (the density at the middle of even steps misses most of the haze near the ground).
vec2 sunOpticalDepth(vec3 position, vec3 sun)
{
    float sunLength = sphereExit(position, sun, AtmosphereRadius);
    vec2 sunDepth = vec2(0.0);
    float start = 0.0;
    float low = length(position) - PlanetRadius;
    for (int j = 1; j <= SunSteps; ++j) {
        float end = sunLength * pow(float(j) / float(SunSteps), 2.0);
        float high = length(position + sun * end) - PlanetRadius;
        sunDepth += stretchDepth(low, high, end - start);
        start = end;
        low = high;
    }
    return sunDepth;
}

// The sunlight the air scatters towards the viewer along the first `distance` metres of the ray
// (per unit of the sun's intensity above the air), in `steps` steps; `viewDepth` receives the
// optical depth of that stretch.
vec3 inScattered(vec3 origin, vec3 direction, vec3 sun, float distance, int steps, out vec2 viewDepth)
{
    viewDepth = vec2(0.0);
    vec3 rayleigh = vec3(0.0);
    vec3 mie = vec3(0.0);
    vec3 more = vec3(0.0);
    for (int i = 0; i < steps; ++i) {
        // Steps grow with the square of the distance: near the viewer, where the air is densest
        // and a ray towards the horizon gathers most of its light, they are short (even steps
        // of a horizontal ray are tens of kilometres long and darken and yellow the horizon).
        float start = distance * pow(float(i) / float(steps), 2.0);
        float end = distance * pow(float(i + 1) / float(steps), 2.0);
        float step = end - start;
        vec3 position = origin + direction * (0.5 * (start + end));
        vec2 density = densities(position) * step;
        // The light scattered in the middle of the step has crossed half of it.
        vec2 depthToSample = viewDepth + 0.5 * density;
        viewDepth += density;
        more += evenExtinction(depthToSample) * (RayleighScattering * density.x + EvenHazeScattering * density.y)
                * multipleScattering(position, sun);
        if (hitsGround(position, sun) > 0.0) {
            continue;
        }
        // The sunlight the haze scatters forwards on the sun's way to the point still reaches it
        // from about the sun's direction: that way loses to the haze only what it scatters evenly,
        // as in rl::sky::SkyRadiance.
        vec3 transmittance = extinction(depthToSample) * evenExtinction(sunOpticalDepth(position, sun));
        rayleigh += transmittance * density.x;
        mie += transmittance * density.y;
    }
    float mu = dot(direction, sun);
    float rayleighPhase = 3.0 / (16.0 * Pi) * (1.0 + mu * mu);
    float g = MieAnisotropy;
    float miePhase = 3.0 / (8.0 * Pi) * ((1.0 - g * g) * (1.0 + mu * mu))
                     / ((2.0 + g * g) * pow(max(1.0 + g * g - 2.0 * g * mu, 1e-4), 1.5));
    return rayleigh * RayleighScattering * rayleighPhase + mie * MieScattering * miePhase + more;
}

vec3 inScattered(vec3 origin, vec3 direction, vec3 sun, float distance, out vec2 viewDepth)
{
    return inScattered(origin, direction, sun, distance, ViewSteps, viewDepth);
}

#if defined(LOW_CLOUDS)
#include "../Sky/Clouds.glsl"

// The steps of the air in front of a cloud, nearer and thinner than the whole view's.
const int FrontSteps = 8;

// The low clouds' phase for a forward lobe of asymmetry g (Henyey-Greenstein) half of it, the
// other half even; per steradian.
float cloudPhase(float mu, float g)
{
    float forward = (1.0 - g * g) / (4.0 * Pi * pow(1.0 + g * g - 2.0 * g * mu, 1.5));
    return 0.5 / (4.0 * Pi) + 0.5 * forward;
}

// The radiance that a slab of optical depth `depth` (straight through) sends down a view of cosine
// `viewCosine` from a light of unit irradiance at `lightCosine` (mu: the cosine between view and
// light): single scattering along the view's path through the slab, each point lit through the
// slab above it, and the orders beyond as octaves of ever thinner and evener slabs, each half as
// strong as the one before. The thicker the cover, the darker its base.
float cloudLight(float depth, float viewCosine, float lightCosine, float mu)
{
    float light = 0.0;
    float weight = 1.0;
    float g = 0.6;
    for (int order = 0; order < 3; ++order) {
        // Along the view a, towards the light b: the scattering point's light crosses b over
        // what lies above it, the scattered light a over what lies below.
        float a = depth / viewCosine;
        float b = depth / max(lightCosine, 0.05);
        float scattered = abs(a - b) > 1e-3 ? a * (exp(-a) - exp(-b)) / (b - a) : a * exp(-a);
        light += weight * cloudPhase(mu, g) * scattered;
        weight *= 0.5;
        depth *= 0.5;
        g *= 0.5;
    }
    return light;
}

// The low cloud layer in a direction above the horizon seen from the eye: its opacity (0 where it
// shows none, also for an eye above the layer's middle), the distance to where the view crosses the
// layer's middle over the curved ground, and there the cloud's radiance by day (per unit of the
// sun's intensity) and by the moon (in the renderer's light units). `footprint`: the pixel's width
// in radians.
float lowClouds(vec3 direction, vec3 sun, float footprint, out float distance, out vec3 daylight, out vec3 moonlight)
{
    distance = 0.0;
    daylight = vec3(0.0);
    moonlight = vec3(0.0);
    float eyeHeight = max(SkyAtmosphereParams.eyePosition.y, SkyAtmosphereParams.viewerHeight);
    float middle = CloudLayerParams.bottom + 0.5 * CloudLayerParams.thickness;
    if (direction.y <= 0.0 || eyeHeight >= middle || CloudLayerParams.thickness <= 0.0) {
        return 0.0;
    }
    vec3 eye = vec3(0.0, PlanetRadius + eyeHeight, 0.0);
    distance = sphereExit(eye, direction, PlanetRadius + middle);
    vec3 at = eye + direction * distance;
    vec3 vertical = normalize(at);
    float cosine = max(dot(direction, vertical), 0.02);
    // The ground point under the crossing, in the world's frame, and the pixel's width there.
    vec2 ground = SkyAtmosphereParams.eyePosition.xz + direction.xz * distance;
    float cover = cloudCover(ground, footprint * distance / cosine);
    if (cover <= 0.0) {
        return 0.0;
    }
    float depth = cover * CloudExtinction * CloudLayerParams.thickness;
    float opacity = 1.0 - exp(-depth / cosine);
    vec3 sunlight = hitsGround(at, sun) > 0.0 ? vec3(0.0) : extinction(sunOpticalDepth(at, sun));
    // The sky's light arriving from all sides, which a cloud scatters on evenly: in shade it is grey.
    vec3 skylight = multipleScattering(at, sun);
    daylight = sunlight * cloudLight(depth, cosine, dot(vertical, sun), dot(direction, sun)) + opacity * skylight;
    vec3 moon = NightSkyParams.moonDirection.xyz;
    float moonRadius = NightSkyParams.moonDirection.w;
    if (moon.y > 0.0 && moonRadius > 0.0 && NightSkyParams.moonPower > 0.0) {
        // The moon's irradiance: its disc's radiance over its solid angle, the lit share of the disc.
        float lit = 0.5 * (1.0 - dot(moon, sun));
        float irradiance = MoonRadiance * NightSkyParams.moonPower * Pi * moonRadius * moonRadius * lit;
        moonlight = vec3(1.0, 0.97, 0.9) * irradiance * cloudLight(depth, cosine, dot(vertical, moon), dot(direction, moon));
    }
    return opacity;
}
#endif

// The radiance seen in a direction: the air's scattered sunlight up to the top of the atmosphere
// or, below the horizon, up to the ground, and there the ground (of `groundAlbedo`, diffuse) lit
// by the sun through the air and by the sky, seen through the air in front of it. The distant
// ground so fades into the haze of the horizon. After sunset the stars and the moon shine above
// the horizon; `footprint` is the pixel's width in radians.
vec3 sky(vec3 direction, float footprint)
{
    float height = SkyAtmosphereParams.viewerHeight;
    if (direction.y < 0.0) {
        height = max(height, LandViewHeight);
        // Seen from that height the land's own horizon lies below the viewer's level by the dip
        // of its height; the views in between would graze the ground through the whole air and
        // show a white band under the horizon. Every view below the level is tilted down by that
        // dip, so that each meets the land, the nearest level one at the land's horizon.
        direction = normalize(vec3(direction.x, direction.y - LandDip * sqrt(height / LandViewHeight), direction.z));
    }
    vec3 origin = vec3(0.0, PlanetRadius + height, 0.0);
    vec3 sun = normalize(SkyAtmosphereParams.sunDirection);
    float ground = groundDistance(origin, direction);
    vec2 viewDepth;
    vec3 radiance = inScattered(origin, direction, sun, ground > 0.0 ? ground : sphereExit(origin, direction, AtmosphereRadius),
                                viewDepth);
    if (ground > 0.0) {
        vec3 position = origin + direction * ground;
        float cosine = max(dot(normalize(position), sun), 0.0);
        vec3 sunlight = cosine > 0.0 ? extinction(sunOpticalDepth(position, sun)) * cosine : vec3(0.0);
        // The sky's light on the ground: pi times the radiance of the sky half way up, in the view's
        // direction (the sky's mean radiance over the upper half of the sphere is close to it).
        vec2 skyDepth;
        vec3 up = normalize(vec3(direction.x, 0.5, direction.z));
        vec3 skylight = Pi * inScattered(origin, up, sun, sphereExit(origin, up, AtmosphereRadius), skyDepth);
        radiance += SkyAtmosphereParams.groundAlbedo / Pi * (sunlight + skylight) * extinction(viewDepth);
    }
#if defined(LOW_CLOUDS)
    // What the low clouds hide behind them; their own light by the moon.
    float hidden = 0.0;
    vec3 moonlit = vec3(0.0);
    if (ground <= 0.0) {
        float distance;
        vec3 daylight;
        vec3 moonlight;
        hidden = lowClouds(direction, sun, footprint, distance, daylight, moonlight);
        if (hidden > 0.0) {
            // The air in front of the cloud scatters its light over it and dims it; the sky behind
            // shows through what the cloud leaves open.
            vec2 frontDepth;
            vec3 front = inScattered(origin, direction, sun, distance, FrontSteps, frontDepth);
            vec3 through = extinction(frontDepth);
            radiance = front + through * daylight + (1.0 - hidden) * max(radiance - front, vec3(0.0));
            moonlit = through * moonlight;
        }
    }
#endif
    radiance *= SkyAtmosphereParams.sunIntensity;
    float cover = 0.0;
    if (ground <= 0.0 && direction.y > 0.0) {
        vec3 point;
        cover = highClouds(direction, footprint, point);
        if (cover > 0.0) {
            // A thin veil of ice crystals: it scatters the share HighCloudScattering x `cover` of the
            // light that crosses it, mostly forwards (the phase function per steradian, its integral over the sphere
            // one), the sun's through the air below it towards the viewer, seen through the air in
            // front of it. What it takes from the sky's light behind it, it gives back from the
            // sky's light arriving from around it: the sky's own light stays.
            vec3 at = origin + point;
            vec3 sunlight = hitsGround(at, sun) > 0.0 ? vec3(0.0) : extinction(sunOpticalDepth(at, sun));
            float mu = dot(direction, sun);
            float phase = (0.6 + 2.0 * pow(max(mu, 0.0), 8.0)) / CirrusPhaseIntegral;
#if defined(LOW_CLOUDS)
            // The low clouds stand in front of the high ones.
            phase *= 1.0 - hidden;
#endif
            radiance += SkyAtmosphereParams.sunIntensity * sunlight * (HighCloudScattering * cover * phase)
                        * extinction(0.5 * viewDepth);
        }
    }
    float night = clamp(-sun.y * 10.0, 0.0, 1.0);
    if (ground <= 0.0 && night > 0.0) {
        vec3 starDirection = mat3(NightSkyParams.skyRotation) * direction;
        vec3 light = NightSkyParams.starBrightness * stars(starDirection, footprint) + moon(direction, sun, footprint);
#if defined(LOW_CLOUDS)
        // The low clouds hide the stars and the moon behind them and show the moon's light.
        light *= 1.0 - hidden;
        radiance += night * moonlit;
#endif
        radiance += night * (1.0 - HighCloudScattering * cover) * light * extinction(viewDepth);
    }
    return radiance;
}

void main()
{
#if defined(SKY_SCREEN) && !defined(FULL_SKY_UPDATE)
    if (SkyAtmosphereParams.updateCoordinate.x != 0xFFFFFFFFu && uvec2(gl_FragCoord.xy) / 4u % 4u != SkyAtmosphereParams.updateCoordinate) {
        discard;
    }
#endif
    vec2 ndc = inUv * 2.0 - 1.0;
    vec4 near = SkyAtmosphereParams.inverseViewProjection * vec4(ndc, 1.0, 1.0);
    vec3 direction = normalize(near.xyz / near.w - SkyAtmosphereParams.eyePosition);
    // Taken before any branch, where the neighbouring pixels' directions are known.
    float footprint = length(fwidth(direction));
#if defined(SKIP_COVERED)
    if (coveredAround(ivec2(gl_FragCoord.xy))) {
        outColor = vec4(textureLod(CoverSkybox, direction, 0.0).rgb, 1.0);
        return;
    }
#endif
    outColor = vec4(sky(direction, footprint), 1.0);
}
#endif
