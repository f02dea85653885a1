// What both kinds of GI trace share: the diffuse indirect light (or the reflection) of every G-buffer pixel, traced
// against the scene and accumulated over frames into the ray cache "RayCache" (rgb:
// the mean incoming radiance of the cosine-weighted hemisphere around the surface normal, a: the
// number of samples in the mean).
//
// History: where history.y is set "HistoryBuffer" already holds each pixel's history as this view
// sees it (the diffuse pass carries it over beforehand, GiInvalidate.glsl, or it is the frame's
// own earlier sample): it is read at the pixel itself. Otherwise the pixel's surface is carried
// into the previous frame's view ("HistoryBuffer", the previous cache, with "HistoryDistance", the
// previous view's distances to its surfaces); it survives when the distance found there matches
// the surface's own. Either way it is weighted by historyWeight (0 drops it) and capped at
// maxHistory samples.
// A new sample: one ray per pixel, its direction drawn from the screen-space blue-noise sampler
// (BLUE_NOISE_SAMPLER, Frame/BlueNoise.glsl) at the frame's sample index, so that a pixel's
// samples over an accumulation are spread over the lobe and neighbouring pixels' errors differ;
// further numbers (the reflection's further draws, a path's further segments) are the pixel's
// random sequence. A miss sees the sky box ("SkyboxShading", its sharp level)
// in the units of the sky box's own diffuse light: the image-based light amount taken relative
// to its default, as the sky box's lighting takes it, so that under an open sky the traced light
// equals the sky box's diffuse light it stands in for. A hit takes the light that the previous
// frame's lit scene ("LastScene") shows at the hit point when that point was visible there (its
// distance to the previous eye matches the stored one), which brings sunlight, artificial light
// and earlier bounces. A hit hidden from the previous view is shaded as a surface of the normal
// of the triangle hit where the tracer knows it, else the one that two more rays beside the first
// find (the plane through the three hits), whose albedo is
// its face's material's (GI_HIT_ALBEDO, GiHitAlbedo.glsl) or, where that is not known and in the
// white styles (WHITE_MODE), the view's
// mean diffuse albedo ("AlbedoTex", the G-buffer's, at 4 x 4 points of the view: what the view
// does not show is taken to be made like what it shows): the sky's diffuse light around
// that normal and, where the sun's shadow map ("SunShadowMap", where its switch sunShadow.y is
// set) or else a ray towards the sun finds it free, the sunlight ("sunColor", as the sunlight
// pass takes it) at the cosine between the sun and that normal; it adds the light its material
// emits (GI_HIT_ALBEDO). With bounces (NUM_BOUNCES, PathTrace.glsl) the path goes on from such a
// hit, and only its last hidden hit takes the sky's diffuse light.
// "Distance" receives this view's distance to each pixel's surface (0 without geometry), the
// next frame's "HistoryDistance".
// "specular" (a switch of the parameters, so that both passes share one pipeline) traces the
// reflection instead: the ray leaves along the view direction mirrored about a GGX normal of the
// surface's roughness (the roughness in the normal word) that the view sees, kept as often as
// the surface lets it out (ggxReflection), and a ray that leaves the scene sees the sky box along
// itself at the sharp level, as the diffuse rays do (the rays' spread is the roughness's blur: a
// level blurred by it again would bring in the sky that what stands around the surface hides from
// it); the cache holds the mean reflected radiance. "halfRes" (also a switch)
// traces one pixel of each 2 x 2 block into a cache of half the size and leaves the distances.
// "sparse" (a switch too: the traces while the view moves, its value the frame's turn) traces one
// pixel of each 4 x 4 block a frame, another each frame, into the full-size cache: its launch
// grid is the blocks'. The block's other pixels keep their history as this view sees it and
// receive their distances (the launch that serves the block's pixels writes them: the march where
// it runs, else the trace); one that has no history (a surface the previous view did not show)
// takes the traced pixel's new sample as its first, so that no pixel of the view is left without
// light. With "halfRes" (the reflections while the view moves) the blocks are the half-size
// cache's: one texel of each 2 x 2 block of texels is traced a frame, another each frame, and the
// block's other texels are emptied (the reflections keep no history here: their filter takes each
// block's traced texel for the block).
// DDGI_SECONDARY_RAYS (the probe grid bound, DDGI/ProbeIrradiance.glsl) takes the grid's light
// around a hidden hit's normal in place of the sky's diffuse light there, where a probe reaches it.
// PATH_SPACE_FILTERING (the path-space filtering map bound) stores the light of each hit shaded
// as hidden from the previous view by its cell of path space and takes the cell's mean instead,
// so that the paths through one cell share their samples (PSF_SKIP_WRITE: only reads).
// The including shader defines the queries over the scene before it includes this file:
//   float traceSceneRay(vec3 origin, vec3 direction, float range, bool occluded): traceClosest's
//     distance, or where `occluded` a distance of 0 or more where traceOccluded finds a surface
//     (the path's rays go through one call of it: the tracer is laid down once for each call);
//   float traceClosest(vec3 origin, vec3 direction, float range): the distance along the
//     (normalised) direction to the nearest surface within range, -1 when there is none;
//   bool traceOccluded(vec3 origin, vec3 direction, float range): whether any surface lies within
//     range;
//   bool closestHitNormal(out vec3 normal): the (unnormalised) normal of the triangle the last
//     traceClosest found, false where the tracer does not know it;
//   with lightmaps or GI_HIT_ALBEDO, closestHitFace (GiLightmapHit.glsl), whose light and
//     albedo a hidden hit takes;
// and calls tracePixel for each pixel of the shaded part. Binding 9 is the including shader's.
// The squared brightness: where history.w is set (the diffuse trace at full resolution while the
// view converges or is captured; a switch rather than a variant, so that those frames trace with
// the pipeline of the others) the trace also accumulates the mean squared brightness of the
// cache's samples in "VarianceResultBuffer", in place: it holds the history's beside
// "HistoryBuffer" and receives the new mean; where that history was not written (history.x 0) it
// starts from the square of the history's mean, no variance.
// ALPHA_REQUESTS traces the reflections of transparent surfaces instead of the G-buffer's: each
// pixel's request ("AlphaRequests": the surface's depth bits and its shading normal word with the
// roughness, 0 for none) is shaded like a specular pixel without history, and the cache receives
// the reflected radiance with the ray's length (-1: it left the scene) in place of a count.
// BVH_BLENDING: while a video at a fixed frame rate is captured its structure is rebuilt only
// every so many frames, and the frames between two updates blend the structure of the last update
// into the newest one (its share PathtraceParams.blendWeight, 1 at an update, falling to the
// next). The pass is traced twice: first against the newest structure as always, then
// (BLENDING_PASS) the same pixels against the one before it, whose result is blended into the
// first one's in the cache ("RayCache" then read and written): the new sample is the newest
// structure's light by the weight and the older one's by the rest. The second trace leaves the
// distances, the squared brightness and the meshlet boxes' requests to the first.
// Outliers: with EXPOSED_SAMPLES ("ExposureSampler"'s r the view's exposure, the multiplier tone
// mapping applies) a diffuse sample's exposed brightness is held to MostExposedDiffuseSample. A
// ray that finds a spot the view shows far brighter than white (the floor beside a lamp standing
// on it, a lamp's shade, a glint) brings back a light thousands of times that of the rays beside
// it; one such sample among the few of a pixel's mean stays a bright speckle through the whole
// accumulation, on ground the lamp lights only indirectly. The reflections keep their samples: a
// mirror shows the light as bright as it is.
#extension GL_EXT_control_flow_attributes : require
#if defined(PATH_SPACE_FILTERING)
#include "PathSpaceFiltering.glsl"
#endif
#include "../Frame/GBufferEncoding.glsl"
#include "GiViewSpace.glsl"
#include "../Sky/Circumsolar.glsl"
#if defined(DDGI_SECONDARY_RAYS)
#include "DDGI/ProbeGrid.glsl"
#include "DDGI/ProbeIrradiance.glsl"
#endif

#if defined(BLENDING_PASS)
layout(set = 0, binding = 0, rgba32f) uniform image2D RayCache;
#else
layout(set = 0, binding = 0, rgba32f) uniform writeonly image2D RayCache;
#endif
layout(set = 0, binding = 1, r32f) uniform writeonly image2D Distance;
layout(set = 0, binding = 2) uniform usampler2D GbufferDepthNormals;
layout(set = 0, binding = 3) uniform usampler2D GeometricNormals;
layout(set = 0, binding = 4) uniform sampler2D HistoryBuffer;
layout(set = 0, binding = 5) uniform sampler2D HistoryDistance;
layout(set = 0, binding = 6) uniform sampler2D LastScene;
layout(set = 0, binding = 7) uniform samplerCube SkyboxShading;
// "PathtraceParams": the view, the sun and what the rays are traced with.
layout(std140, set = 0, binding = 8) uniform PathtraceParamsBlock
{
    // The camera's rotation (upper 3 x 3) inverted, the sun's shadow map's matrix (world space to
    // its uv and depth) and its inverse transpose, the rotation itself, the inverse view.
    mat4 inverseRotation;
    mat4 sunShadowMatrix;
    mat4 sunShadowMatrixInverseTranspose;
    mat4 rotation;
    mat4 inverseView;
    vec4 xyToPos;
    // The world's direction to the sun (xyz) and the sun's light on a surface facing it (rgb).
    vec4 sunDirection;
    vec4 sunColor;
    // The view's shaded size (a subsampled frame shades the part of each target at its origin)
    // and its inverse.
    uvec2 shadingResolution;
    vec2 inverseShadingResolution;
    vec4 zero;
    vec4 eye;
    vec2 depthToPos;
    // The blue-noise sampler's sample index.
    uint sampleIndex;
    // How far a ray looks for a surface (the detail level's GI mode limits it); a ray that finds
    // none within it sees the sky.
    float rayRange;
    // One pixel's angle, the sun's height (not below 0), the ambient brightness, the spread of a
    // ray's cone a unit away, the structure's blend weight.
    float pixelAngle;
    float sunHeight;
    float ambientBrightness;
    float coneSpread;
    float blendWeight;
    int projectionType;
    float lightBrightness;
    uint materialCount;
    // The frame's seed (the trace's own offset is in GiTraceParams).
    uint randomSeed;
    // The software tracer's most invocations a subpass (the same for all of a trace's subpasses,
    // which share one descriptor set: each one's range is pushed, GiSubpassParams).
    uint maxInvocations;
    uint padding;
    float alphaIblAmount;
} PathtraceParams;
// "GiTraceParams": the history a trace blends into and its switches.
layout(std140, set = 0, binding = 11) uniform GiTraceParamsBlock
{
    mat4 lastView;
    vec4 lastXyToPos;
    vec4 lastEye;
    // The previous view's shaded size.
    vec2 lastShadingResolution;
    float historyWeight;
    float maxHistory;
    // Added to the frame's seed: each dispatch and trace of a frame draws other numbers.
    uint seedOffset;
    int lastProjectionType;
    int hasHistory;
    int hasLastScene;
    float iblAmount;
    float skyLevel;
    // Not 0: the reflection's ray, the half-resolution cache (see above), and the launch grid
    // runs over the list of the pixels the march left (RAY_LIST, below).
    int specular;
    int halfRes;
    int listed;
    // Where reflections show transparent surfaces (PathTrace.glsl): how many panes a ray passes
    // seeing them (0: none, it passes them unseen), and not 0 where a pane asks whether the sky it
    // reflects is free.
    int alphaLayers;
    int alphaRayCast;
    // Not 0: the sparse trace (see above), counting its frames from 1 (modulo 16).
    int sparse;
    // (x) how far a point moves along its normal before it looks itself up in the sun's shadow
    // map, (y) 1 when the map is the sun's (0: a stand-in).
    vec4 sunShadow;
    // x: 1 where "VarianceResultBuffer" holds the history's squared brightness; y: 1 where
    // "HistoryBuffer" holds the history at each pixel itself; w: 1 where the trace accumulates
    // the squared brightness.
    ivec4 history;
    // The shift of the blue-noise sampler's tiles over the view.
    uvec2 blueNoiseShift;
} GiTraceParams;

// The view's shaded size.
vec2 giShadingResolution()
{
    return max(vec2(PathtraceParams.shadingResolution), vec2(1.0));
}

// This trace's seed.
uint giRandomSeed()
{
    return PathtraceParams.randomSeed + GiTraceParams.seedOffset;
}
layout(set = 0, binding = 10) uniform usampler2D AlbedoTex;
#include "GiLightmapHit.glsl"
#include "GiHitAlbedo.glsl"
#if defined(ALPHA_REQUESTS)
layout(set = 0, binding = 15, rg32ui) uniform readonly uimage2D AlphaRequests;
#endif
#include "GiBrightness.glsl"
layout(set = 0, binding = 17, r32f) uniform image2D VarianceResultBuffer;

#if defined(EXPOSED_SAMPLES)
layout(set = 0, binding = 18) uniform sampler2D ExposureSampler;
#endif
// The most exposed brightness a diffuse sample keeps: eight times the exposed brightness that
// tone mapping shows as white (1 / its WhiteInput, Post/ToneMapping.glsl). What the view shows up
// to that passes unchanged, daylight and lit walls among it.
const float MostExposedDiffuseSample = 8.0 / 7.2364;

// A diffuse sample held to MostExposedDiffuseSample in exposed units, its colour kept; unchanged
// without the exposure (or before the first one) and in the reflections' traces.
vec3 withinSampleBound(vec3 radiance)
{
#if defined(EXPOSED_SAMPLES)
    float exposure = texelFetch(ExposureSampler, ivec2(0), 0).r;
    float brightness = giBrightness(radiance) * exposure;
    if (GiTraceParams.specular == 0 && exposure > 0.0 && !isinf(exposure) && brightness > MostExposedDiffuseSample) {
        return radiance * (MostExposedDiffuseSample / brightness);
    }
#endif
    return radiance;
}

// Whether this trace accumulates the squared brightness (the diffuse one at full resolution).
bool writesLumaSq()
{
    return GiTraceParams.history.w != 0 && GiTraceParams.specular == 0 && GiTraceParams.halfRes == 0;
}

// The depth bits and shading normal word the trace starts from at a pixel: the G-buffer's, or
// with ALPHA_REQUESTS the transparent surface's request there.
uvec2 requestedDepthNormal(ivec2 pixel)
{
#if defined(ALPHA_REQUESTS)
    return imageLoad(AlphaRequests, pixel).rg;
#else
    return texelFetch(GbufferDepthNormals, pixel, 0).rg;
#endif
}

// The normal a ray leaves the surface along: a transparent surface's own, the G-buffer's
// geometric one otherwise.
vec3 leavingNormal(ivec2 pixel, vec3 normal)
{
#if defined(ALPHA_REQUESTS)
    return normal;
#else
    vec3 geometric = decodeNormalWord(texelFetch(GeometricNormals, pixel, 0).r);
    return dot(geometric, normal) < 0.0 ? -geometric : geometric;
#endif
}
layout(set = 0, binding = 13) uniform sampler2DShadow SunShadowMap;
#define BLUE_NOISE_SOBOL_BINDING 27
#define BLUE_NOISE_SCRAMBLING_BINDING 28
#define BLUE_NOISE_RANKING_BINDING 29
#include "../Frame/BlueNoise.glsl"

const float Pi = 3.14159265;
const float FarRay = 1.0e6;
// The level of the sky box that holds its cosine-weighted mean radiance.
const float DiffuseLevel = 6.0;

uint hash(uint x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float random01(inout uint state)
{
    state = hash(state);
    return (float(state >> 8) + 0.5) / 16777216.0;
}

// A direction of the hemisphere around n, its density proportional to the cosine.
vec3 cosineDirection(vec3 n, vec2 u)
{
    vec3 t = abs(n.y) < 0.99 ? normalize(cross(n, vec3(0.0, 1.0, 0.0))) : normalize(cross(n, vec3(1.0, 0.0, 0.0)));
    vec3 b = cross(n, t);
    float r = sqrt(u.x);
    float phi = 2.0 * Pi * u.y;
    return normalize(t * (r * cos(phi)) + b * (r * sin(phi)) + n * sqrt(max(1.0 - u.x, 0.0)));
}

// A normal of the GGX distribution of width alpha around n (alpha = roughness squared) as the
// direction `view` sees it: the normals facing the viewer, each as often as the viewer sees it.
vec3 ggxNormal(vec3 n, vec3 view, float alpha, vec2 u)
{
    vec3 t = abs(n.y) < 0.99 ? normalize(cross(n, vec3(0.0, 1.0, 0.0))) : normalize(cross(n, vec3(1.0, 0.0, 0.0)));
    vec3 b = cross(n, t);
    // The view in the surface's frame, stretched to the distribution of width 1.
    vec3 v = normalize(vec3(alpha * dot(view, t), alpha * dot(view, b), max(dot(view, n), 1e-4)));
    float lengthSquared = v.x * v.x + v.y * v.y;
    vec3 t1 = lengthSquared > 0.0 ? vec3(-v.y, v.x, 0.0) * inversesqrt(lengthSquared) : vec3(1.0, 0.0, 0.0);
    vec3 t2 = cross(v, t1);
    // A point of the disc seen along the view, its far half squeezed by the view's tilt.
    float r = sqrt(u.x);
    float phi = 2.0 * Pi * u.y;
    float p1 = r * cos(phi);
    float p2 = r * sin(phi);
    float s = 0.5 * (1.0 + v.z);
    p2 = (1.0 - s) * sqrt(max(1.0 - p1 * p1, 0.0)) + s * p2;
    vec3 m = p1 * t1 + p2 * t2 + sqrt(max(1.0 - p1 * p1 - p2 * p2, 0.0)) * v;
    // Back to the distribution of width alpha.
    m = normalize(vec3(alpha * m.x, alpha * m.y, max(m.z, 0.0)));
    return normalize(t * m.x + b * m.y + n * m.z);
}

// The share of a surface of GGX width alpha that a direction of cosine `cosine` to its normal
// sees (Smith's masking).
float ggxMasking(float cosine, float alpha)
{
    float a2 = alpha * alpha;
    return 2.0 * cosine / max(cosine + sqrt(a2 + (1.0 - a2) * cosine * cosine), 1e-6);
}

// A reflection ray of the GGX distribution of width alpha: the view mirrored about a visible
// normal, kept as often as the surface lets it out (its masking), so that the rays' mean light is
// the reflection's mean weighted as the surface reflects; after four draws the last one above the
// surface, else the mirrored view. The first draw takes `first` (the normal's two numbers and the
// one that keeps it), the others the random sequence.
vec3 ggxReflection(vec3 n, vec3 geometricNormal, vec3 view, float alpha, vec3 first, inout uint state)
{
    vec3 kept = reflect(-view, n);
    for (int draw = 0; draw < 4; ++draw) {
        vec3 u = draw == 0 ? first : vec3(random01(state), random01(state), random01(state));
        vec3 direction = reflect(-view, ggxNormal(n, view, alpha, u.xy));
        float cosine = dot(direction, geometricNormal);
        if (cosine <= 0.0) {
            continue;
        }
        kept = direction;
        if (u.z < ggxMasking(min(cosine, 1.0), alpha)) {
            break;
        }
    }
    return kept;
}

// The first three numbers of a pixel's ray: the blue-noise sampler's for the frame's sample index,
// its tiles shifted over the view as the parameters say (the random sequence without it).
vec3 firstRayNumbers(ivec2 pixel, inout uint state)
{
#if defined(BLUE_NOISE_SAMPLER)
    ivec2 at = pixel + ivec2(GiTraceParams.blueNoiseShift);
    int index = int(PathtraceParams.sampleIndex);
    return vec3(blueNoise(at, index, 0), blueNoise(at, index, 1), blueNoise(at, index, 2));
#else
    return vec3(random01(state), random01(state), random01(state));
#endif
}

// Where a world position lies in the previous view: its pixel in the previous view's shaded part
// and its coordinate over the whole view (rows from the bottom); false behind that view or outside
// it.
bool previousPixel(vec3 position, out ivec2 pixel, out vec2 viewUv)
{
    vec3 v = (GiTraceParams.lastView * vec4(position, 1.0)).xyz;
    vec2 uv;
    if (!giViewUv(v, GiTraceParams.lastXyToPos, GiTraceParams.lastProjectionType, uv)) {
        return false;
    }
    viewUv = uv;
    pixel = ivec2(uv * max(GiTraceParams.lastShadingResolution, vec2(1.0)));
    return true;
}

// The mean diffuse albedo (what the metalness leaves) of the view's surfaces at 4 x 4 points
// spread over its shaded part; white where the points find no surface.
vec3 viewAlbedo(vec2 shading)
{
    vec3 sum = vec3(0.0);
    float count = 0.0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            ivec2 at = ivec2((vec2(x, y) + 0.5) * 0.25 * shading);
            if (uintBitsToFloat(texelFetch(GbufferDepthNormals, at, 0).r) > 0.0) {
                uint word = texelFetch(AlbedoTex, at, 0).r;
                sum += decodeAlbedo(word) * (1.0 - decodeMetalness(word));
                count += 1.0;
            }
        }
    }
    return count > 0.0 ? sum / count : vec3(1.0);
}

// The normal `normal` of a surface a ray along `direction` hit, turned towards the ray.
vec3 facingRay(vec3 normal, vec3 direction)
{
    normal = normalize(normal);
    return dot(normal, direction) > 0.0 ? -normal : normal;
}

// Where the tracer does not know the normal at a hit, the surface is taken as the plane through
// the hit and the hits of two rays from the same origin a little beside it (`ray` 0 and 1, traced
// in that order).
const float BesideSpread = 0.01;

vec3 besideRayDirection(vec3 direction, int ray)
{
    vec3 t = abs(direction.y) < 0.99 ? normalize(cross(direction, vec3(0.0, 1.0, 0.0)))
                                     : normalize(cross(direction, vec3(1.0, 0.0, 0.0)));
    vec3 b = cross(direction, t);
    return normalize(direction + (ray == 0 ? t : b) * BesideSpread);
}

// The normal of the surface a ray from `origin` along `direction` hit at `hit`, from the hits
// `first` and `second` of the two rays beside it, turned towards the ray. Where they do not lie on
// one plane with it (an edge) the surface is taken to face the ray, as where either ray misses.
vec3 besideHitsNormal(vec3 origin, vec3 direction, vec3 hit, vec3 first, vec3 second)
{
    float distance = length(hit - origin);
    vec3 n = cross(first - hit, second - hit);
    // Neighbours much further or nearer than the spread lie on another surface.
    float apart = max(length(first - hit), length(second - hit));
    if (dot(n, n) <= 0.0 || apart > 20.0 * BesideSpread * distance) {
        return -direction;
    }
    return facingRay(n, direction);
}

// Whether the sun lights a surface facing `facing` at all.
bool facesSun(vec3 facing)
{
    return dot(facing, PathtraceParams.sunDirection.xyz) > 0.0 && dot(PathtraceParams.sunColor.rgb, vec3(1.0)) > 0.0;
}

// How much of the sun a point facing `facing` sees where the sun's shadow map tells it; false
// where no map is bound, and a ray towards the sun tells.
bool sunMapVisibility(vec3 point, vec3 facing, out float visibility)
{
    visibility = 1.0;
    if (!(GiTraceParams.sunShadow.y > 0.5)) {
        return false;
    }
    vec4 mapped = PathtraceParams.sunShadowMatrix * vec4(point + facing * GiTraceParams.sunShadow.x, 1.0);
    vec3 uvz = mapped.xyz / mapped.w;
    if (all(greaterThanEqual(uvz.xy, vec2(0.0))) && all(lessThanEqual(uvz.xy, vec2(1.0)))) {
        visibility = textureLod(SunShadowMap, uvz, 0.0);
    }
    return true;
}

// The light a surface of diffuse albedo `albedo` hidden from the previous view, facing `facing`,
// sends back along a ray that hit it at `hit`: the sunlight by how much of the sun it sees
// (`sunSeen`), and where the ray's path ends there (`pathEnds`) the sky's diffuse light around
// its normal.
vec3 hiddenHitRadiance(vec3 hit, vec3 facing, float skyAmount, vec3 albedo, bool pathEnds, float sunSeen)
{
    vec3 light = vec3(0.0);
    if (pathEnds) {
        light = textureLod(SkyboxShading, facing, DiffuseLevel).rgb * skyAmount;
#if defined(DDGI_SECONDARY_RAYS)
        vec4 probes = probeIrradiance(hit, facing, facing);
        light = probes.a > 0.0 ? probes.rgb : light;
#endif
    }
    vec3 sun = PathtraceParams.sunDirection.xyz;
    float cosine = dot(facing, sun);
    if (cosine > 0.0 && dot(PathtraceParams.sunColor.rgb, vec3(1.0)) > 0.0) {
        light += PathtraceParams.sunColor.rgb * cosine * sunSeen;
    }
    return light * albedo;
}

// The view-space point this view shows at `at` (pixels of its shaded part, rows from the top) at
// the (reversed) depth `depth`.
vec3 currentViewPosition(vec2 at, float depth)
{
    return giViewPosition(at, depth, giShadingResolution(), PathtraceParams.xyToPos,
                          PathtraceParams.depthToPos, PathtraceParams.projectionType);
}

// The history a pixel's surface at `position` blends with (its cache texel `cachePixel`): read
// there where it was carried over already, else from where the previous view showed the surface;
// none where that view showed another (its distance off by more than the relative leeway and
// `grazing`, giGrazingLeeway).
vec4 historyAt(ivec2 cachePixel, vec3 position, float grazing)
{
    if (GiTraceParams.hasHistory == 0 || GiTraceParams.historyWeight <= 0.0) {
        return vec4(0.0);
    }
    vec4 history;
    if (GiTraceParams.history.y != 0) {
        history = texelFetch(HistoryBuffer, cachePixel, 0);
    } else {
        ivec2 last;
        vec2 lastUv;
        if (!previousPixel(position, last, lastUv)
            || !sameDistance(texelFetch(HistoryDistance, last, 0).r, length(position - GiTraceParams.lastEye.xyz),
                             grazing)) {
            return vec4(0.0);
        }
        history = texelFetch(HistoryBuffer, GiTraceParams.halfRes != 0 ? last / 2 : last, 0);
    }
    history.a = min(history.a, GiTraceParams.maxHistory) * GiTraceParams.historyWeight;
    return history;
}

// The place in a 2 x 2 block of the sparse trace's turn `turn` (its two low bits): each of the
// four in turn over four frames.
ivec2 sparseTurnOffset(uint turn)
{
    const ivec2 Turns[4] = ivec2[4](ivec2(0, 0), ivec2(1, 1), ivec2(1, 0), ivec2(0, 1));
    return Turns[turn & 3u];
}

// The sparse trace's turn this frame (0 to 15; its switch counts the frames from 1).
uint sparseTurn()
{
    return uint(GiTraceParams.sparse - 1) & 15u;
}

// The texel of a 2 x 2 block of the half-size reflection cache the sparse trace takes this frame,
// in a cache of `size`.
ivec2 sparseBlockTexel(ivec2 block, ivec2 size)
{
    return min(block * 2 + sparseTurnOffset(sparseTurn()), size - 1);
}

// The side of the diffuse sparse trace's blocks.
const int SparseBlock = 4;

// The pixel of a 4 x 4 block the diffuse sparse trace takes this frame: each of its four 2 x 2
// quarters in turn, in each the next of its pixels every four frames, all 16 over 16 frames.
ivec2 sparseBlockPixel(ivec2 block)
{
    uint turn = sparseTurn();
    ivec2 place = sparseTurnOffset(turn) * 2 + sparseTurnOffset(turn >> 2);
    return min(block * SparseBlock + place, ivec2(giShadingResolution()) - 1);
}

// Whether this launch of the sparse trace serves its block's untraced pixels: the march where it
// runs, and the trace then only the pixels the march lists.
bool servesSparseBlock()
{
#if defined(RAY_LIST)
    return GiTraceParams.listed == 0;
#else
    return true;
#endif
}

// The sparse trace of the half-size reflection cache: the block of `traced`'s other texels
// emptied, where this launch serves the block.
void emptyUntracedTexels(ivec2 traced, ivec2 size)
{
    if (!servesSparseBlock()) {
        return;
    }
    ivec2 block = traced / 2;
    for (int i = 0; i < 4; ++i) {
        ivec2 texel = block * 2 + ivec2(i & 1, i >> 1);
        if (texel != traced && all(lessThan(texel, size))) {
            imageStore(RayCache, texel, vec4(0.0));
        }
    }
}

// The pixel `i` (0 to 15, along the rows) of the diffuse sparse trace's block `block`.
ivec2 sparseBlockMember(ivec2 block, int i)
{
    return block * SparseBlock + ivec2(i % SparseBlock, i / SparseBlock);
}

// The sparse trace's pixels of the block of `traced` that it does not trace: each keeps its
// history and receives its distance where `writes` (the launch that serves the block); the
// answer's bit i marks the block's pixel i (sparseBlockMember) where it shows a surface without
// history.
uint keepUntracedPixels(ivec2 traced, bool writes)
{
    ivec2 block = traced / SparseBlock;
    ivec2 shading = ivec2(giShadingResolution());
    uint empty = 0u;
    for (int i = 0; i < SparseBlock * SparseBlock; ++i) {
        ivec2 pixel = sparseBlockMember(block, i);
        uint mask = 1u << uint(i);
        if (pixel == traced || any(greaterThanEqual(pixel, shading))) {
            continue;
        }
        uvec2 depthNormal = requestedDepthNormal(pixel);
        float depth = uintBitsToFloat(depthNormal.x);
        if (depth <= 0.0) {
            if (writes) {
                imageStore(RayCache, pixel, vec4(0.0));
                imageStore(Distance, pixel, vec4(0.0));
            }
            continue;
        }
        vec3 viewPosition = currentViewPosition(vec2(pixel) + 0.5, depth);
        vec3 position = (PathtraceParams.inverseView * vec4(viewPosition, 1.0)).xyz;
        vec3 eye = PathtraceParams.inverseView[3].xyz;
        vec3 normal = decodeNormalWord(depthNormal.y);
        vec3 towardsEye = mat3(PathtraceParams.inverseView) * giTowardsEye(viewPosition, PathtraceParams.projectionType);
        float grazing = giGrazingLeeway(length(position - eye), dot(leavingNormal(pixel, normal), towardsEye),
                                        PathtraceParams.xyToPos, vec2(shading), PathtraceParams.projectionType);
        vec4 history = historyAt(pixel, position, grazing);
        if (history.a <= 0.0) {
            empty |= mask;
        }
        if (writes) {
            imageStore(RayCache, pixel, history.a > 0.0 ? history : vec4(0.0));
            imageStore(Distance, pixel, vec4(length(position - eye), 0.0, 0.0, 0.0));
        }
    }
    return empty;
}

// One pixel's ray: where it starts and goes, and the history its result blends with.
struct GiPixelRay {
    ivec2 pixel;
    ivec2 cachePixel;
    vec3 position;
    vec3 eye;
    vec3 origin;
    vec3 direction;
    float offset;
    float skyLevel;
    float seenFrom;
    vec4 history;
    // The history's mean squared brightness.
    float historyLumaSq;
    // The pixel's random sequence after its ray's direction: the path's further segments.
    uint state;
    // The sparse trace: the block's pixels that take this ray's sample as their first
    // (keepUntracedPixels).
    uint emptyPixels;
};

// The ray of a launch pixel; false (its cache texel and distance cleared) where the pixel shows
// no surface. The same pixel and seed give the same ray, so that a ray passed on from the screen
// to the structure is the one the screen could not answer.
bool pixelRay(ivec2 launchPixel, out GiPixelRay ray)
{
    vec2 shading = giShadingResolution();
    bool halfRes = GiTraceParams.halfRes != 0;
    ray.cachePixel = launchPixel;
    ray.pixel = launchPixel;
    ray.emptyPixels = 0u;
    if (halfRes) {
        // The cache holds a 2 x 2 block a texel, traced at one of its pixels, another each frame;
        // the distances are the diffuse pass's.
        uint turn = giRandomSeed() & 3u;
        ivec2 within = ivec2(turn & 1u, turn >> 1);
        if (GiTraceParams.sparse != 0) {
            // The launch is a 2 x 2 block of texels, traced at one of them, at the pixel of the
            // texel the turn's next two bits give (which the filter knows): over 16 frames each
            // of the block's 16 pixels once.
            ivec2 texels = (ivec2(shading) + 1) / 2;
            ray.cachePixel = sparseBlockTexel(launchPixel, texels);
            emptyUntracedTexels(ray.cachePixel, texels);
            within = sparseTurnOffset(sparseTurn() >> 2);
        }
        ray.pixel = min(ray.cachePixel * 2 + within, ivec2(shading) - 1);
    } else if (GiTraceParams.sparse != 0) {
        ray.pixel = sparseBlockPixel(launchPixel);
        ray.cachePixel = ray.pixel;
        ray.emptyPixels = keepUntracedPixels(ray.pixel, servesSparseBlock());
    }
    ivec2 pixel = ray.pixel;
    uvec2 depthNormal = requestedDepthNormal(pixel);
    float depth = uintBitsToFloat(depthNormal.x);
    if (depth <= 0.0) {
        imageStore(RayCache, ray.cachePixel, vec4(0.0));
        if (!halfRes) {
            imageStore(Distance, pixel, vec4(0.0));
        }
        if (writesLumaSq()) {
            imageStore(VarianceResultBuffer, pixel, vec4(0.0));
        }
        return false;
    }
    vec3 viewPosition = currentViewPosition(vec2(pixel) + 0.5, depth);
    vec3 position = (PathtraceParams.inverseView * vec4(viewPosition, 1.0)).xyz;
    vec3 eye = PathtraceParams.inverseView[3].xyz;
    vec3 normal = decodeNormalWord(depthNormal.y);
    vec3 geometricNormal = leavingNormal(pixel, normal);

    vec3 towardsEye = mat3(PathtraceParams.inverseView) * giTowardsEye(viewPosition, PathtraceParams.projectionType);
    float grazing = giGrazingLeeway(length(position - eye), dot(geometricNormal, towardsEye), PathtraceParams.xyToPos,
                                    shading, PathtraceParams.projectionType);
    vec4 history = historyAt(ray.cachePixel, position, grazing);
    ray.historyLumaSq = 0.0;
    if (writesLumaSq() && history.a > 0.0) {
        float brightness = giBrightness(history.rgb);
        ray.historyLumaSq = GiTraceParams.history.x != 0 ? imageLoad(VarianceResultBuffer, pixel).r
                                                         : brightness * brightness;
    }

    uint state = hash(uint(pixel.x) * 1973u + uint(pixel.y) * 9277u + giRandomSeed() * 26699u);
    vec3 u = firstRayNumbers(pixel, state);

    vec3 direction;
    if (GiTraceParams.specular != 0) {
        float roughness = clamp(decodeNormalWordValue(depthNormal.y), 0.0, 1.0);
        vec3 view = normalize(eye - position);
        direction = ggxReflection(normal, geometricNormal, view, roughness * roughness, u, state);
        ray.skyLevel = GiTraceParams.skyLevel;
    } else {
        direction = cosineDirection(normal, u.xy);
        if (dot(direction, geometricNormal) <= 0.0) {
            direction = reflect(direction, geometricNormal);
        }
        ray.skyLevel = GiTraceParams.skyLevel;
    }
    ray.position = position;
    ray.eye = eye;
    ray.offset = 1e-3 * (1.0 + length(position - eye));
    ray.origin = position + geometricNormal * ray.offset;
    ray.direction = direction;
    ray.seenFrom = length(position - eye);
    ray.history = history;
    ray.state = state;
    return true;
}

// The sky box's light relative to the amount's default, as the sky box's lighting takes it.
float skyAmountOfRays()
{
    return GiTraceParams.iblAmount / SkyLightDefaultAmount;
}

// The light a ray that found no surface sees.
vec3 missedRayRadiance(GiPixelRay ray)
{
    return textureLod(SkyboxShading, ray.direction, ray.skyLevel).rgb * skyAmountOfRays();
}

#include "PathTrace.glsl"

// Blends a ray's light into the pixel's cache texel and stores the pixel's distance.
void storeRayRadiance(GiPixelRay ray, vec3 radiance, float rayLength)
{
    // Half-float light buffers can hold infinities; they must not enter the mean.
    radiance = withinSampleBound(clamp(radiance, vec3(0.0), vec3(65000.0)));
#if defined(BLENDING_PASS)
    // The first trace's texel holds the newest structure's sample: both samples blended by the
    // weight, in the same history (the mean is linear in the sample).
    vec4 newest = imageLoad(RayCache, ray.cachePixel);
    float weight = clamp(PathtraceParams.blendWeight, 0.0, 1.0);
#if defined(ALPHA_REQUESTS)
    imageStore(RayCache, ray.cachePixel, vec4(mix(radiance, newest.rgb, weight), newest.a));
#else
    float blendedCount = ray.history.a + 1.0;
    vec3 previous = (ray.history.rgb * ray.history.a + radiance) / blendedCount;
    imageStore(RayCache, ray.cachePixel, vec4(mix(previous, newest.rgb, weight), newest.a));
#endif
    return;
#endif
#if defined(ALPHA_REQUESTS)
    imageStore(RayCache, ray.cachePixel, vec4(radiance, rayLength));
    return;
#endif
    float count = ray.history.a + 1.0;
    imageStore(RayCache, ray.cachePixel, vec4((ray.history.rgb * ray.history.a + radiance) / count, count));
    if (ray.emptyPixels != 0u) {
        ivec2 block = ray.pixel / SparseBlock;
        for (int i = 0; i < SparseBlock * SparseBlock; ++i) {
            if ((ray.emptyPixels & (1u << uint(i))) != 0u) {
                imageStore(RayCache, sparseBlockMember(block, i), vec4(radiance, 1.0));
            }
        }
    }
    if (GiTraceParams.halfRes == 0) {
        imageStore(Distance, ray.pixel, vec4(ray.seenFrom, 0.0, 0.0, 0.0));
    }
    if (writesLumaSq()) {
        float brightness = giBrightness(radiance);
        imageStore(VarianceResultBuffer, ray.pixel,
                   vec4((ray.historyLumaSq * ray.history.a + brightness * brightness) / count, 0.0, 0.0, 0.0));
    }
}

#if defined(USE_RAY_QUERIES)
// The rays of one pixel of each whole tile of RayQueryParams.tileSize pixels a side (0: no
// requests; RayQueryParams.pixel its place in the tile, RayQueryParams.tiles the whole tiles
// across and down) are asked of the meshlet boxes (MeshletBBRayQueriesTracing.glsl), the first
// RayQueryParams.maxRequests of them a frame: origin, direction (octahedral, two signed
// normalised 16-bit values) and how far the ray went (its range where it found nothing).
layout(std140, set = 0, binding = 62) uniform RayQueryParamsBlock
{
    uint tileSize;
    uint maxRequests;
    uvec2 pixel;
    uvec2 tiles;
}
RayQueryParams;
layout(std430, set = 0, binding = 60) buffer RayQueryRequestCounterBlock
{
    uint count;
}
RayQueryRequestCounter;
layout(std430, set = 0, binding = 61) writeonly buffer RayQueryDataBlock
{
    uint words[];
}
RayQueryData;

uint octahedralWord(vec3 v)
{
    v /= abs(v.x) + abs(v.y) + abs(v.z);
    vec2 e = v.xy;
    if (v.z < 0.0) {
        e = (1.0 - abs(e.yx)) * vec2(e.x >= 0.0 ? 1.0 : -1.0, e.y >= 0.0 ? 1.0 : -1.0);
    }
    return packSnorm2x16(e);
}

void requestRayQuery(GiPixelRay ray, float rayLength)
{
    uint tile = RayQueryParams.tileSize;
    uvec2 pixel = uvec2(ray.pixel);
    if (tile == 0u || any(notEqual(pixel % tile, RayQueryParams.pixel))
        || any(greaterThanEqual(pixel / tile, RayQueryParams.tiles))) {
        return;
    }
    uint slot = atomicAdd(RayQueryRequestCounter.count, 1u);
    if (slot >= RayQueryParams.maxRequests || slot * 5u + 4u >= uint(RayQueryData.words.length())) {
        return;
    }
    float range = rayLength < 0.0 ? clamp(PathtraceParams.rayRange, 1e-3, FarRay) : rayLength;
    RayQueryData.words[slot * 5u] = floatBitsToUint(ray.origin.x);
    RayQueryData.words[slot * 5u + 1u] = floatBitsToUint(ray.origin.y);
    RayQueryData.words[slot * 5u + 2u] = floatBitsToUint(ray.origin.z);
    RayQueryData.words[slot * 5u + 3u] = octahedralWord(ray.direction);
    RayQueryData.words[slot * 5u + 4u] = floatBitsToUint(range);
}
#endif

void tracePixel(ivec2 launchPixel)
{
    GiPixelRay ray;
    if (!pixelRay(launchPixel, ray)) {
        return;
    }
    float rayLength;
    vec3 radiance = tracedRadiance(ray, rayLength);
    storeRayRadiance(ray, radiance, rayLength);
#if defined(USE_RAY_QUERIES) && !defined(BLENDING_PASS)
    requestRayQuery(ray, rayLength);
#endif
}

#if defined(RAY_LIST) || defined(SCREEN_SPACE_LIST)
// The launch pixels (x | y << 16) whose rays the march through the previous view could not
// answer, in "FragList", and how many there are, in "NumMissedRaysBuffer": the march lists them,
// the trace against the scene (RAY_LIST: it declares them, bound whether or not "listed" says it
// serves them) serves them.
layout(std430, set = 0, binding = 40) buffer FragListBlock
{
    uint pixels[];
}
FragList;
layout(std430, set = 0, binding = 41) buffer NumMissedRaysBlock
{
    uint count;
}
NumMissedRaysBuffer;
#endif
#if defined(RAY_LIST)
// The launch pixel listed at `index`; false past the list's end. The caller traces it with its
// one call of tracePixel, whose code the compiler would otherwise lay down once for each call.
bool listedLaunchPixel(uint index, out ivec2 launchPixel)
{
    launchPixel = ivec2(0);
    if (index >= NumMissedRaysBuffer.count || index >= uint(FragList.pixels.length())) {
        return false;
    }
    uint packed = FragList.pixels[index];
    launchPixel = ivec2(packed & 0xffffu, packed >> 16);
    return true;
}
#endif
