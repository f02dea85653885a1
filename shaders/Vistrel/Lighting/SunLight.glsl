// Direct sunlight into the light buffer, shadowed by the sun's four cascades and, beyond them,
// by the global map: the diffuse albedo (what the metalness leaves) times the sun colour times the
// sun's cosine on the surface, plus the surface's GGX reflection of the sun (SurfaceReflection.glsl,
// roughness from the depth-normal cache, metalness from the albedo word), times the share of the
// sun the maps see. A receiver takes the nearest cascade whose used part holds it; it is read
// from the map up to 1.5 texels out along its normal (by the sine of the sun's angle to it), so
// that surfaces at grazing angles do not shadow themselves. FILTERED_SHADOWS widens the
// comparison into a disc of "filterWidth" texels; with PCSS the disc is instead the sun's
// penumbra, which grows with the distance to the blocker (r_sunShadowSharpness);
// with BLUE_NOISE_SAMPLER (with FILTERED_SHADOWS) the disc turns per pixel and per frame sample by
// a blue-noise angle, so that the frames a still image accumulates sample the whole disc;
// SUBSURFACE lets light through thin material from behind by the depth it crosses;
// VISUALIZE_CASCADES tints each cascade. SS_SHADOWS above 0 adds the contact shadows the maps'
// texels miss (ScreenSpaceShadows.glsl). With CLOUD_SHADOWS the cloud shadow map gives the share
// of sunlight the clouds let through at each point, in place of the sun occlusion texel.
// CIRCUMSOLAR adds the sky box's light from around the sun (Circumsolar.glsl), scaled like the
// sky's light by "circumsolarSky".w, the image-based light amount, by the share of that cone the
// cascade's casters leave open (circumsolarOpen; beyond the cascades, the sun's own share); the sky
// box's light then leaves that part of the sky out. The share changes across a surface only where
// the casters do, so with CONE_BLOCKS the cone is first followed over the map once for each block
// of ConeBlock x ConeBlock pixels, in ConeBlockDirections directions the same for every block of a
// frame, at one pixel of the block that moves with the frame sample (a still's frames visit each),
// in a pass of its own (CONE_OPEN_BLOCKS, into "ConeOpenBlocks", each block's share kept beside the
// depth and normal of the pixel it followed, so that a pixel reads one texel a block); the sunlight
// pass then takes the share of the nearest blocks on its own surface where they lie within one of
// their directions of each other, and follows the cone itself where they differ more or none lies
// there (a silhouette, a crease, a shadow's edge).
// LAND_SUNLIGHT (with CIRCUMSOLAR) adds the sunlit bounce of the land below the horizon that the sky
// box shows ("landSunlight".rgb: the radiance of level land from the sun alone), as much as a surface
// sees of the lower half-space ((1 - normal.y) / 2 of it), by the share of the ground before it (the
// level "landSunlight".w) that the cascades see sunlit; the sky box's light leaves that bounce out.
// The rays to the ground stop at the first surface the frame's depth shows on their way: a room's
// wall takes its floor's sunlight (the patches its windows let in), not that of the land below.
#define FULLSCREEN_WORLD_POSITIONS
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "../Frame/CameraData.glsl"
#include "../Frame/GBufferEncoding.glsl"
#include "../Frame/WholeTexel.glsl"
#include "SurfaceReflection.glsl"

layout(location = 0) in vec2 inUv;
#if defined(CONE_OPEN_BLOCKS)
layout(location = 0) out uvec2 outBlock;
#else
layout(location = 0) out vec4 outColor;
#endif

layout(set = 0, binding = 1) uniform usampler2D DepthNormals;
layout(set = 0, binding = 2) uniform usampler2D AlbedoTex;
layout(set = 0, binding = 3) uniform sampler2DArrayShadow ShadowMapCascades;
layout(set = 0, binding = 4) uniform sampler2DShadow ShadowMapGlobal;
#include "SunLightInputs.glsl"
#if defined(SUBSURFACE) || (defined(FILTERED_SHADOWS) && defined(PCSS)) || defined(CIRCUMSOLAR)
#define CASCADE_VALUES
layout(set = 0, binding = 6) uniform sampler2DArray ShadowMapCascadesValue;
#endif
layout(std140, set = 0, binding = 7) uniform SunLightParamsBlock
{
    mat4 globalFromView;
    mat4 uvProjection;
    mat4 cascadeMatrices[4];
    vec4 cascadeDiameters[4];
    vec3 sunDirectionView;
    float transmissionStrength;
    vec3 sunColor;
    float penumbraScale;
    vec3 sunVectorWorld;
    float filterWidth;
    vec4 cascadeUtilisation[4];
    // The world's direction to the sun and the sky's light amount (CIRCUMSOLAR).
    vec4 circumsolarSky;
    // The pixels this pass draws and their blocks (CONE_BLOCKS, CONE_OPEN_BLOCKS): a view that
    // moves subsampled draws part of its targets.
    vec4 coneBlocks;
    // The land's radiance from the sun and the ground's level (LAND_SUNLIGHT).
    vec4 landSunlight;
} SunLightParams;

#if defined(CONE_BLOCKS)
layout(set = 0, binding = 8) uniform usampler2D ConeOpenBlocks;
#endif

#define BLUE_NOISE_SOBOL_BINDING 11
#define BLUE_NOISE_SCRAMBLING_BINDING 12
#define BLUE_NOISE_RANKING_BINDING 13
#include "../Frame/BlueNoise.glsl"

#include "ScreenSpaceShadows.glsl"

const vec3 CascadeTints[4] = vec3[4](vec3(1.0, 0.3, 0.3), vec3(0.3, 1.0, 0.3), vec3(0.3, 0.3, 1.0), vec3(1.0, 1.0, 0.3));
const int DiscTaps = 8;
const vec2 Disc[DiscTaps] = vec2[DiscTaps](vec2(0.0, 0.0), vec2(0.9, 0.1), vec2(-0.3, 0.8), vec2(-0.7, -0.5),
                                           vec2(0.4, -0.8), vec2(0.5, 0.5), vec2(-0.9, 0.2), vec2(0.1, -0.4));
// The filter's radius in texels at r_sunShadowSharpness 1 ("filterWidth" there).
const float SharpestFilterTexels = 0.5;

// World units one texel of a map covers, from the scale of its texture matrix's first row.
float texelWorldSize(mat4 textureFromView, float side)
{
    return 1.0 / max(length(vec3(textureFromView[0][0], textureFromView[1][0], textureFromView[2][0])) * side, 1e-20);
}

// The filter disc's turn for this pixel and frame sample: the first dimension of the pixel's
// blue-noise sample as an angle (none without the sampler).
mat2 discTurn()
{
#if defined(BLUE_NOISE_SAMPLER)
    float angle = 6.28318531 * blueNoise(wholeTexel(gl_FragCoord.xy), int(CameraDataUbo.frameSampleIndex), 0);
    float c = cos(angle), s = sin(angle);
    return mat2(c, s, -s, c);
#else
    return mat2(1.0);
#endif
}

float cascadeShadow(int cascade, vec3 uvz)
{
#if defined(FILTERED_SHADOWS) && !defined(LOW_QUALITY)
    vec2 texel = 1.0 / vec2(textureSize(ShadowMapCascades, 0).xy);
    mat2 turn = discTurn();
#if defined(PCSS) && defined(CASCADE_VALUES)
    // The disc is the sun's penumbra at the mean distance to the blockers in front of the receiver
    // ("penumbraScale": its radius per unit of distance), no narrower than the filter of the
    // sharpest shadows, which with the comparison's own bilinear filter smooths the texels' steps.
    float radius = SharpestFilterTexels;
    float blockers = 0.0;
    float count = 0.0;
    for (int i = 0; i < DiscTaps; ++i) {
        float stored = textureLod(ShadowMapCascadesValue, vec3(uvz.xy + turn * Disc[i] * texel * 4.0, float(cascade)), 0.0).r;
        if (stored > uvz.z) {
            blockers += stored - uvz.z;
            count += 1.0;
        }
    }
    if (count > 0.0) {
        float distance = blockers / count * SunLightParams.cascadeDiameters[cascade].z;
        float texelWorld = SunLightParams.cascadeDiameters[cascade].x * texel.x;
        radius = clamp(distance * SunLightParams.penumbraScale / max(texelWorld, 1e-6), SharpestFilterTexels, 8.0);
    }
#else
    float radius = SunLightParams.filterWidth;
#endif
    float sum = 0.0;
    for (int i = 0; i < DiscTaps; ++i) {
        sum += texture(ShadowMapCascades, vec4(uvz.xy + turn * Disc[i] * texel * radius, float(cascade), uvz.z));
    }
    return sum / float(DiscTaps);
#else
    return texture(ShadowMapCascades, vec4(uvz.xy, float(cascade), uvz.z));
#endif
}

#if defined(CIRCUMSOLAR)
// The tangent of the cone's half angle (25 degrees), how high above a receiver (metres along the
// sun) casters that hide part of its cone are looked for, the taps of that search and the
// directions of the cone (as many: the frames a still accumulates turn them), and the steps each
// is followed in.
const float ConeTangent = 0.46631;
const float ConeReach = 12.0;
const int ConeTaps = 4;
const int ConeSteps = 4;
// The map shows only a caster's sunlit side: it is taken as solid over the upper half of its height
// above the receiver (a box standing on the ground hides the cone from the ground just behind
// it; light passes under a plate high above).
const float ConeCasterBody = 0.5;

// Even over the unit disc (a sunflower): from its middle (`first` 0, the sun's own direction
// first) or each at the middle of its share of the disc (`first` 0.5).
vec2 coneTap(int i, float first, int count)
{
    float r = sqrt((float(i) + first) / float(count));
    float angle = float(i) * 2.39996323;
    return r * vec2(cos(angle), sin(angle));
}

// How high the nearest caster over the map point `at` of the cascade stands above the plane of the
// receiver at `uvz` (its depth changes across the map by `slope`), in metres along the sun.
float coneHeight(int cascade, vec2 at, vec3 uvz, vec2 slope, float depthScale)
{
    float stored = textureLod(ShadowMapCascadesValue, vec3(at, float(cascade)), 0.0).r;
    return (stored - uvz.z - dot(slope, at - uvz.xy)) * depthScale;
}

// The share of the cone around the sun that the cascade's casters leave open over a receiver at
// `uvz` in the cascade (view position `viewPosition`, view normal `normal`). The map holds, over
// each of its points, how high the nearest caster's sunlit side stands above the receiver's plane
// along the sun (its depth less the plane's); below it lies the caster's shadow. A ray from the
// receiver at an angle within the cone passes over the point `t tan(angle)` away at the height t.
// It starts in a shadow where the receiver is shaded and leaves it either through a caster's
// sunlit side (hidden) or past the caster's edge, over lower ground or under it (open); a ray that
// passes out of the light into a caster's shadow leaves that one the same way. The highest caster
// over the cone's footprint at ConeReach (or along the sun over the receiver, however far: a low
// sun's long shadows) bounds the search: none, and the whole cone is open. Each of ConeTaps
// directions is looked at first where it rises to the height of the caster over a shaded
// receiver, then followed in ConeSteps steps, each twice as far as the one before, to a quarter
// beyond the highest caster. So a plate high over open ground hides of the cone about the share of its
// footprint it covers, a box beside the receiver most of it, and a low box far along a low sun
// little.
float circumsolarOpen(int cascade, vec3 uvz, vec3 viewPosition, vec3 normal, int directions)
{
    mat4 textureFromView = SunLightParams.cascadeMatrices[cascade];
    vec2 texel = 1.0 / vec2(textureSize(ShadowMapCascades, 0).xy);
    float texelWorld = texelWorldSize(textureFromView, float(textureSize(ShadowMapCascades, 0).x));
    float depthScale = SunLightParams.cascadeDiameters[cascade].z;
    vec2 used = SunLightParams.cascadeUtilisation[cascade].xy;
    // The receiver's plane in the map: how its depth changes across the map.
    vec3 side = normalize(cross(normal, abs(normal.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0)));
    vec3 base = (textureFromView * vec4(viewPosition, 1.0)).xyz;
    vec3 a = (textureFromView * vec4(viewPosition + side, 1.0)).xyz - base;
    vec3 b = (textureFromView * vec4(viewPosition + cross(normal, side), 1.0)).xyz - base;
    mat2 across = mat2(a.xy, b.xy);
    vec2 slope = abs(determinant(across)) > 1e-12 ? transpose(inverse(across)) * vec2(a.z, b.z) : vec2(0.0);
    // A caster stands clear of the receiver's plane by two texels and a few centimetres.
    float clearance = 2.0 * texelWorld + 0.05;
    // Map units per metre along the sun that a ray at the cone's edge moves across it.
    vec2 acrossScale = texel * (ConeTangent / texelWorld);
    // The directions turn with the frame sample by the golden angle, so that a still's frames
    // follow the cone in many more of them. Every block of a frame (CONE_OPEN_BLOCKS) follows the
    // same directions: the share then changes across a surface only where the casters do, and
    // neighbouring blocks find the same one; a pixel's own directions turn by its blue-noise
    // angle as the filter's disc does.
    float frameTurn = 2.39996323 * float(CameraDataUbo.frameSampleIndex);
    mat2 turn = mat2(cos(frameTurn), sin(frameTurn), -sin(frameTurn), cos(frameTurn));
#if !defined(CONE_OPEN_BLOCKS)
    turn = discTurn() * turn;
#endif
    // The search's first tap is the receiver's own point: the caster over it along the sun.
    float own = 0.0;
    float highest = 0.0;
    for (int i = 0; i < ConeTaps; ++i) {
        vec2 at = clamp(uvz.xy + turn * coneTap(i, 0.0, ConeTaps) * (ConeReach * acrossScale), vec2(0.0), used);
        float height = coneHeight(cascade, at, uvz, slope, depthScale);
        own = i == 0 ? height : own;
        highest = max(highest, height);
    }
    if (highest <= clearance) {
        return 1.0;
    }
    float reach = 1.25 * highest;
    bool shaded = own > clearance;
    float open = 0.0;
    for (int i = 0; i < directions; ++i) {
        vec2 direction = turn * coneTap(i, 0.5, directions) * acrossScale;
        bool hidden = false;
        if (shaded) {
            // First where the ray rises to the height of the caster over the receiver: most rays
            // of a shaded receiver end there.
            float there = coneHeight(cascade, clamp(uvz.xy + direction * own, vec2(0.0), used), uvz, slope, depthScale);
            hidden = there >= own - max(clearance, 0.1 * own) && own >= ConeCasterBody * there;
        }
        // The height of the caster whose shadow the ray is in at the last step (0 in the light).
        float over = shaded ? own : 0.0;
        float before = 0.0;
        for (int k = 0; k < ConeSteps && !hidden; ++k) {
            float t = reach * exp2(float(k + 1 - ConeSteps));
            float height = coneHeight(cascade, clamp(uvz.xy + direction * t, vec2(0.0), used), uvz, slope, depthScale);
            if (height > t) {
                // In a caster's shadow: within the caster where the ray stands within its solid share.
                hidden = t >= ConeCasterBody * height;
            } else if (over > 0.0) {
                // Out of the shadow into the light: through the caster where the ray rises to its
                // height and finds it still above, else past its edge.
                float rise = clamp(over, before, t);
                float there = coneHeight(cascade, clamp(uvz.xy + direction * rise, vec2(0.0), used), uvz, slope,
                                         depthScale);
                hidden = there >= rise - max(clearance, 0.1 * rise);
            }
            over = height > t ? height : 0.0;
            before = t;
        }
        // Still in a shadow beyond the highest caster found: one stands farther along.
        open += hidden || over > 0.0 ? 0.0 : 1.0;
    }
    return open / float(directions);
}

// The pixels a block of the cone's share spans a side, and the pixel of each block followed in
// this frame: the frame samples visit the block's sixteen pixels in the order of a 4 x 4 ordered
// dither, each next one far from the last.
const int ConeBlock = 4;
// The directions a block follows: a pixel's own walk follows ConeTaps.
const int ConeBlockDirections = 8;

// A block's record: the depth of the pixel it followed (its bits) and that pixel's normal word with
// the share in place of the roughness, in eighths (the share a block finds is a count of its
// directions), 255 for none.
const uint NoConeShare = 255u;

uvec2 coneBlockRecord(uvec2 depthNormal, float open)
{
    uint share = open < 0.0 ? NoConeShare : uint(open * float(ConeBlockDirections) + 0.5);
    return uvec2(depthNormal.x, (depthNormal.y & 0xFFFFFFu) | (share << 24));
}

float coneBlockShare(uvec2 record)
{
    uint share = record.y >> 24;
    return share == NoConeShare ? -1.0 : float(share) / float(ConeBlockDirections);
}

ivec2 coneBlockPixel(ivec2 block)
{
    int k = int(CameraDataUbo.frameSampleIndex & 15u);
    const ivec2 quad[4] = ivec2[4](ivec2(0, 0), ivec2(1, 1), ivec2(1, 0), ivec2(0, 1));
    ivec2 offset = quad[k >> 2] + 2 * quad[k & 3];
    return min(block * ConeBlock + offset, ivec2(SunLightParams.coneBlocks.xy) - 1);
}
#endif

// The world position at reversed depth `depth` of the point `at` of this pass's target (in its
// pixels), from the full-screen interpolants and their change per pixel (`perX`, `perY`, taken
// where every pixel of the quad runs).
vec3 worldPositionAt(vec2 at, float depth, vec4 perX, vec4 perY)
{
    vec4 world = inWorldAtDepthZero + perX * (at.x - gl_FragCoord.x) + perY * (at.y - gl_FragCoord.y)
                 + depth * inWorldPerDepth;
    return world.xyz / world.w;
}

// The first cascade whose used part holds the receiver at `viewPosition` read `lift` texels out
// along its normal (-1 for none), and the receiver's place in it.
int chooseCascade(vec3 viewPosition, vec3 normal, float lift, out vec3 uvz)
{
    float cascadeSide = float(textureSize(ShadowMapCascades, 0).x);
    for (int cascade = 0; cascade < 4; ++cascade) {
        mat4 textureFromView = SunLightParams.cascadeMatrices[cascade];
        float texel = texelWorldSize(textureFromView, cascadeSide);
        vec4 position = textureFromView * vec4(viewPosition + normal * (lift * texel), 1.0);
        uvz = position.xyz / position.w;
        vec2 used = SunLightParams.cascadeUtilisation[cascade].xy;
        if (all(greaterThanEqual(uvz.xy, vec2(0.0))) && all(lessThanEqual(uvz.xy, used)) && uvz.z >= 0.0
            && uvz.z <= 1.0) {
            return cascade;
        }
    }
    return -1;
}

// How far the lookup leaves the surface along its normal, in texels, for the sun's cosine on it:
// the farther the more the surface turns from the sun (edge-on the sharpest filter's radius, half a
// texel; none facing it), so that the surface's own texels lie behind it. No farther: a lookup
// lifted off a wall leaves the shadow of a caster just above it short by the lift (an eave's on
// its gable lost a third of its band at a texel and a half). It is not lifted towards the sun:
// under an overhang that would pass above the caster.
float normalLift(float cosine)
{
    return SharpestFilterTexels * sqrt(max(1.0 - cosine * cosine, 0.0));
}

#if defined(LAND_SUNLIGHT)
#include "../Post/ViewDepth.glsl"
#include "../Frame/InterleavedGradientNoise.glsl"

// The rays a surface sends into the lower half-space to find its ground's sunlit share, the steps
// each is followed in through the frame's depth, and the halvings that find where one passes it.
// Each ray costs the pass about as much as the rest of it: with LAND_MOVING_VIEW (a moving view,
// whose frames all take the first frame sample) a pixel follows two, turned by an angle of its
// own, so that the surfaces pass under the turns as the view moves and the temporal filter takes
// them together, where a turn shared by every pixel would leave the few rays' error on all of
// them alike.
#if defined(LAND_MOVING_VIEW)
const int LandRays = 2;
#else
const int LandRays = 8;
#endif
const int LandSteps = 5;
const int LandRefinements = 3;

// Whether the cascades see the point `world` of a surface facing `normal` (view space) sunlit, read
// `lift` texels out along it (beyond the cascades it is).
float surfaceSunlit(vec3 world, vec3 normal, float lift)
{
    vec3 uvz;
    int cascade = chooseCascade((CameraDataUbo.view * vec4(world, 1.0)).xyz, normal, lift, uvz);
    return cascade >= 0 ? texture(ShadowMapCascades, vec4(uvz.xy, float(cascade), uvz.z)) : 1.0;
}

// Where the point `at` lies for the frame's depth: -1 outside the view, 0 over the sky, 1 in front
// of the surface the camera sees at its pixel, 2 behind it; with that surface's point on the
// camera's line to `at` and its normal.
int landStepSeen(vec3 at, out vec3 point, out vec3 normal)
{
    point = at;
    normal = vec3(0.0, 1.0, 0.0);
    vec4 clip = CameraDataUbo.viewProjection * vec4(at, 1.0);
    if (clip.w <= 0.0) {
        return -1;
    }
    vec3 ndc = clip.xyz / clip.w;
    if (any(greaterThan(abs(ndc.xy), vec2(1.0)))) {
        return -1;
    }
    ivec2 size = min(ivec2(CameraDataUbo.shadingResolution), textureSize(DepthNormals, 0));
    uvec2 seen = texelFetch(DepthNormals, clamp(ivec2((ndc.xy * 0.5 + 0.5) * vec2(size)), ivec2(0), size - 1), 0).rg;
    float scene = uintBitsToFloat(seen.x);
    if (scene <= 0.0) {
        return 0;
    }
    float distance = viewAxisDistance(ndc.z);
    float nearer = distance - viewAxisDistance(scene);
    point = CameraDataUbo.projectionType == 1
                ? at + CameraDataUbo.inverseView[2].xyz * nearer
                : mix(CameraDataUbo.eyePosition, at, (distance - nearer) / max(distance, 1e-6));
    normal = decodeNormalWord(seen.y);
    return scene > ndc.z ? 2 : 1;
}

// How far along the camera's line the surface of `normal` through `at` reaches within two pixels, and
// a few centimetres: a floor seen at a grazing angle spans metres of depth in one pixel.
float landPixelDepth(vec3 at, vec3 normal)
{
    vec3 sight = at - CameraDataUbo.eyePosition;
    float distance = length(sight);
    float pixel = 2.0 * distance / (abs(CameraDataUbo.projection[1][1]) * CameraDataUbo.shadingResolution.y);
    return 2.0 * pixel / max(abs(dot(normal, sight / max(distance, 1e-6))), 0.05) + 0.05;
}

// Where the ray from `start` to `end` first passes through a surface that the frame's depth shows
// (a room's floor, the lawn before a wall): the point where it crosses that surface (w 1) and the
// surface's normal; w 0 where the ray leaves the view or passes only behind nearer surfaces. The
// steps double in length towards `end` (a floor lies near), the last ending short of it by up to
// half the way, by `offset`. A step passes through a surface where it crosses the plane of the
// surface seen behind the step before and the camera sees that crossing (a thin floor between two
// steps in view), or where it lies behind the surface seen at its pixel: the way from the step
// before is then halved LandRefinements times to the first point behind, which must lie behind that
// surface's plane with the point before in front of it (behind a nearer surface whose plane the ray
// does not cross lies open space: a room seen past its window's wall). A step that comes out in
// front of what the camera sees across the plane of the surface that hid the step before passed
// through that surface, from its back (a room's wall, left from inside).
vec4 landRayMeets(vec3 start, vec3 end, float offset, out vec3 surfaceNormal)
{
    vec3 before = start;
    bool beforeInFront = true;
    bool beforeSeen = false;
    vec3 beforePoint = start;
    vec3 beforeNormal = vec3(0.0, 1.0, 0.0);
    surfaceNormal = beforeNormal;
    for (int i = 1; i <= LandSteps; ++i) {
        vec3 at = mix(start, end, exp2(float(i - LandSteps) - offset));
        vec3 point;
        vec3 normal;
        int seen = landStepSeen(at, point, normal);
        if (seen < 0) {
            break;
        }
        if (beforeSeen) {
            float from = dot(before - beforePoint, beforeNormal);
            float to = dot(at - beforePoint, beforeNormal);
            if (from > 0.0 && to <= 0.0) {
                vec3 crossing = mix(before, at, from / max(from - to, 1e-6));
                vec3 crossingPoint;
                vec3 crossingNormal;
                if (landStepSeen(crossing, crossingPoint, crossingNormal) > 0
                    && distance(crossingPoint, crossing) <= landPixelDepth(crossing, beforeNormal)) {
                    surfaceNormal = beforeNormal;
                    return vec4(crossing, 1.0);
                }
            }
        }
        if (seen == 1 && !beforeInFront) {
            float from = dot(before - beforePoint, beforeNormal);
            float to = dot(at - beforePoint, beforeNormal);
            if (from < 0.0 && to >= 0.0) {
                surfaceNormal = -beforeNormal;
                return vec4(mix(before, at, from / min(from - to, -1e-6)), 1.0);
            }
        }
        if (seen == 2 && beforeInFront) {
            vec3 front = before;
            vec3 behind = at;
            vec3 behindPoint = point;
            vec3 behindNormal = normal;
            for (int k = 0; k < LandRefinements; ++k) {
                vec3 middle = 0.5 * (front + behind);
                vec3 middlePoint;
                vec3 middleNormal;
                if (landStepSeen(middle, middlePoint, middleNormal) == 2) {
                    behind = middle;
                    behindPoint = middlePoint;
                    behindNormal = middleNormal;
                } else {
                    front = middle;
                }
            }
            float from = dot(front - behindPoint, behindNormal);
            float to = dot(behind - behindPoint, behindNormal);
            if (from > 0.0 && to <= 0.0) {
                surfaceNormal = behindNormal;
                return vec4(mix(front, behind, from / max(from - to, 1e-6)), 1.0);
            }
        }
        before = at;
        beforeInFront = seen < 2;
        beforeSeen = seen != 0;
        beforePoint = point;
        beforeNormal = normal;
    }
    return vec4(0.0);
}

// The share of the ground a surface at `worldPosition` facing `worldNormal` sees that the cascades
// see sunlit: cosine-weighted directions about the normal (the disc's even points lifted onto the
// half-sphere), turned with the frame sample so that a still's frames see more of them, followed
// down to the ground's level. A ray that meets a surface the frame's depth shows on its way (inside
// a room its floor, not the land under the house) takes that surface's sunlight; the ground beyond
// the cascades, and that of a surface at or below the level, counts as sunlit, as the sky box's
// land is.
float landSunlitShare(vec3 worldPosition, vec3 worldNormal)
{
    float above = worldPosition.y - SunLightParams.landSunlight.w;
    if (above <= 0.01) {
        return 1.0;
    }
    vec3 upView = normalize(mat3(CameraDataUbo.view) * vec3(0.0, 1.0, 0.0));
    float groundLift = normalLift(dot(upView, SunLightParams.sunDirectionView));
    vec3 t = normalize(cross(worldNormal, abs(worldNormal.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 b = cross(worldNormal, t);
    float frameTurn = 2.39996323 * float(CameraDataUbo.frameSampleIndex);
    mat2 turn = discTurn() * mat2(cos(frameTurn), sin(frameTurn), -sin(frameTurn), cos(frameTurn));
    // Each ray at the middle of its share of the disc's rings.
    float ring = 0.5;
#if defined(LAND_MOVING_VIEW)
    // Interleaved gradient noise of the pixel: its rays' turn, and where in its ring each lies
    // (the few rings would otherwise see the ground at a few angles below the horizon only).
    float pixelTurn = 6.28318531 * interleavedGradientNoise(gl_FragCoord.xy);
    turn = mat2(cos(pixelTurn), sin(pixelTurn), -sin(pixelTurn), cos(pixelTurn)) * turn;
    ring = interleavedGradientNoise(gl_FragCoord.xy + vec2(47.0, 17.0));
#endif
    // The steps start a pixel off the surface; their lengths move with the frame sample.
    float pixelWorld = 2.0 * length(worldPosition - CameraDataUbo.eyePosition)
                       / (abs(CameraDataUbo.projection[1][1]) * CameraDataUbo.shadingResolution.y);
    vec3 start = worldPosition + worldNormal * pixelWorld;
    float offset = fract(0.618034 * float(CameraDataUbo.frameSampleIndex % 4096u));
    float lit = 0.0;
    float count = 0.0;
    for (int i = 0; i < LandRays; ++i) {
        vec2 disc = turn * coneTap(i, ring, LandRays);
        vec3 d = t * disc.x + b * disc.y + worldNormal * sqrt(max(1.0 - dot(disc, disc), 0.0));
        if (d.y < -1e-3) {
            vec3 ground = worldPosition + d * (above / -d.y);
            vec3 metNormal;
            vec4 met = landRayMeets(start, ground, offset, metNormal);
            if (met.w > 0.0) {
                vec3 normal = normalize(mat3(CameraDataUbo.view) * metNormal);
                lit += surfaceSunlit(met.xyz, normal, normalLift(dot(normal, SunLightParams.sunDirectionView)));
            } else {
                lit += surfaceSunlit(ground, upView, groundLift);
            }
            count += 1.0;
        }
    }
    return count > 0.0 ? lit / count : 1.0;
}
#endif

#if defined(CONE_BLOCKS)
// The cone's open share at the pixel `here` (its middle) of a surface at `worldPosition` facing
// `worldNormal`: the share of the blocks whose followed pixels lie nearest around it on the same
// surface (within a hundredth of the distance to the eye off its plane, turned less than 25
// degrees) where they find it within one of their directions of each other, weighted by their
// nearness; -1 where none lies there or they differ more (the pixel's own share may lie anywhere
// between: beside a caster's foot it changes within a block).
float blockConeOpen(vec2 here, vec3 worldPosition, vec3 worldNormal, vec4 perX, vec4 perY)
{
    ivec2 blocks = ivec2(SunLightParams.coneBlocks.zw);
    ivec2 first = clamp(ivec2(floor((here - 0.5 - vec2(coneBlockPixel(ivec2(0)))) / float(ConeBlock))), ivec2(0),
                        blocks - 1);
    float tolerance = 0.01 * distance(worldPosition, CameraDataUbo.eyePosition);
    float sum = 0.0;
    float weight = 0.0;
    float least = 2.0;
    float most = -1.0;
    for (int i = 0; i < 4; ++i) {
        ivec2 block = min(first + ivec2(i & 1, i >> 1), blocks - 1);
        uvec2 record = texelFetch(ConeOpenBlocks, block, 0).rg;
        float open = coneBlockShare(record);
        ivec2 at = coneBlockPixel(block);
        vec3 position = worldPositionAt(vec2(at) + 0.5, uintBitsToFloat(record.x), perX, perY);
        bool same = open >= 0.0 && abs(dot(worldNormal, position - worldPosition)) <= tolerance
                    && dot(worldNormal, decodeNormalWord(record.y)) >= 0.9;
        vec2 near = max(1.0 - abs(here - (vec2(at) + 0.5)) / float(ConeBlock), vec2(1.0 / 64.0));
        float w = same ? near.x * near.y : 0.0;
        sum += w * open;
        weight += w;
        least = same ? min(least, open) : least;
        most = same ? max(most, open) : most;
    }
    // Blocks one direction apart lie on the same slope of the share.
    return weight > 0.0 && most - least <= 1.5 / float(ConeBlockDirections) ? sum / weight : -1.0;
}
#endif

#if defined(CONE_OPEN_BLOCKS)
// One block's record: the share of the cone followed over the map from the block's pixel of this
// frame, none where the pixel shows no surface that the sky around the sun lights inside the
// cascades.
void main()
{
    vec4 perX = dFdx(inWorldAtDepthZero);
    vec4 perY = dFdy(inWorldAtDepthZero);
    ivec2 pixel = coneBlockPixel(wholeTexel(gl_FragCoord.xy));
    uvec2 depthNormal = texelFetch(DepthNormals, pixel, 0).rg;
    float depth = uintBitsToFloat(depthNormal.x);
    outBlock = coneBlockRecord(depthNormal, -1.0);
    if (depth <= 0.0) {
        return;
    }
    // The pixel's middle in this pass's smaller target.
    vec2 at = (vec2(pixel) + 0.5) * (SunLightParams.coneBlocks.zw / SunLightParams.coneBlocks.xy);
    vec3 viewPosition = (CameraDataUbo.view * vec4(worldPositionAt(at, depth, perX, perY), 1.0)).xyz;
    vec3 worldNormal = decodeNormalWord(depthNormal.y);
    vec3 normal = normalize(mat3(CameraDataUbo.view) * worldNormal);
    uint albedoWord = texelFetch(AlbedoTex, pixel, 0).r;
    SurfaceReflection surface = surfaceReflection(decodeAlbedo(albedoWord), decodeMetalness(albedoWord),
                                                  decodeNormalWordValue(depthNormal.y));
    vec3 circumsolar = surface.diffuse * CIRCUMSOLAR_LIGHT(SunLightParams.circumsolarSky.xyz, worldNormal);
    vec3 uvz;
    int chosen = chooseCascade(viewPosition, normal, normalLift(dot(normal, SunLightParams.sunDirectionView)), uvz);
    if (chosen >= 0 && any(greaterThan(circumsolar, vec3(0.0)))) {
        outBlock = coneBlockRecord(depthNormal, circumsolarOpen(chosen, uvz, viewPosition, normal, ConeBlockDirections));
    }
}
#else
void main()
{
#if defined(CONE_BLOCKS)
    vec4 perX = dFdx(inWorldAtDepthZero);
    vec4 perY = dFdy(inWorldAtDepthZero);
#endif
    ivec2 pixel = wholeTexel(gl_FragCoord.xy);
    uvec2 depthNormal = texelFetch(DepthNormals, pixel, 0).rg;
    float depth = uintBitsToFloat(depthNormal.x);
    if (depth <= 0.0) {
        outColor = vec4(0.0);
        return;
    }
    vec3 worldPosition = fullScreenWorldPosition(depth);
    vec3 viewPosition = (CameraDataUbo.view * vec4(worldPosition, 1.0)).xyz;
    vec3 worldNormal = decodeNormalWord(depthNormal.y);
    vec3 normal = normalize(mat3(CameraDataUbo.view) * worldNormal);
    float cosine = dot(normal, SunLightParams.sunDirectionView);
    uint albedoWord = texelFetch(AlbedoTex, pixel, 0).r;
    vec3 albedo = decodeAlbedo(albedoWord);
    SurfaceReflection surface = surfaceReflection(albedo, decodeMetalness(albedoWord), decodeNormalWordValue(depthNormal.y));

    float visible = 1.0;
    float coneOpen = -1.0;
    vec3 tint = vec3(1.0);
    float thickness = -1.0;
    float lift = normalLift(cosine);
#if defined(CIRCUMSOLAR)
    // The sky around the sun on this surface before the casters hide any of it: the cone is only
    // followed over the map where it lights the surface at all (not where the surface faces away
    // from the whole cone, nor on bare metal).
    vec3 circumsolar = surface.diffuse * CIRCUMSOLAR_LIGHT(SunLightParams.circumsolarSky.xyz, worldNormal);
    bool coneLights = any(greaterThan(circumsolar, vec3(0.0)));
#endif
    vec3 uvz;
    int chosen = chooseCascade(viewPosition, normal, lift, uvz);
    if (chosen >= 0) {
        visible = cascadeShadow(chosen, uvz);
#if defined(CIRCUMSOLAR) && defined(CONE_BLOCKS)
        coneOpen = coneLights ? blockConeOpen(gl_FragCoord.xy, worldPosition, worldNormal, perX, perY) : 0.0;
        coneOpen = coneOpen < 0.0 ? circumsolarOpen(chosen, uvz, viewPosition, normal, ConeTaps) : coneOpen;
#elif defined(CIRCUMSOLAR)
        coneOpen = coneLights ? circumsolarOpen(chosen, uvz, viewPosition, normal, ConeTaps) : 0.0;
#endif
        tint = CascadeTints[chosen];
#if defined(SUBSURFACE)
        vec3 plain = (SunLightParams.cascadeMatrices[chosen] * vec4(viewPosition, 1.0)).xyz;
        float stored = textureLod(ShadowMapCascadesValue, vec3(plain.xy, float(chosen)), 0.0).r;
        thickness = max(stored - plain.z, 0.0) * SunLightParams.cascadeDiameters[chosen].z;
#endif
    }
    if (chosen < 0) {
        float texel = texelWorldSize(SunLightParams.globalFromView, float(textureSize(ShadowMapGlobal, 0).x));
        vec3 offset = normal * (lift * texel);
        vec4 position = SunLightParams.globalFromView * vec4(viewPosition + offset, 1.0);
        vec3 uvz = position.xyz / position.w;
        if (all(greaterThanEqual(uvz.xy, vec2(0.0))) && all(lessThanEqual(uvz.xy, vec2(1.0)))) {
            visible = texture(ShadowMapGlobal, uvz);
        }
    }
#if defined(SCREEN_SPACE_SHADOWS)
    if (visible > 0.0 && cosine > 0.0) {
        mat3 viewToWorld = transpose(mat3(CameraDataUbo.view));
        visible *= screenSpaceShadow(worldPosition, viewToWorld * normal,
                                     normalize(viewToWorld * SunLightParams.sunDirectionView), 1e30);
    }
#endif
#if defined(CLOUD_SHADOWS)
    vec4 cloudPosition = SunCloudShadowParams.cloudFromView * vec4(viewPosition, 1.0);
    float occlusion = textureLod(CloudShadowMap, cloudPosition.xy / cloudPosition.w, 0.0).r;
#elif defined(SUN_OCCLUSION)
    float occlusion = textureLod(SunOcclusionTex, vec2(0.5), 0.0).r;
#else
    float occlusion = 1.0;
#endif
    vec3 light = sunOnSurface(surface, normal, normalize(-viewPosition), SunLightParams.sunDirectionView,
                              max(cosine, 0.0))
                 * SunLightParams.sunColor * (visible * occlusion);
#if defined(CIRCUMSOLAR)
    // The sky around the sun, as far as the casters leave it open (beyond the cascades, where the
    // sun is), whatever the clouds (the sky box shows them).
    light += circumsolar
             * (SunLightParams.circumsolarSky.w / SkyLightDefaultAmount * (coneOpen >= 0.0 ? coneOpen : visible));
#endif
#if defined(LAND_SUNLIGHT)
    float below = 0.5 * (1.0 - worldNormal.y);
    if (below > 1e-3 && any(greaterThan(surface.diffuse, vec3(0.0)))) {
        light += surface.diffuse * SunLightParams.landSunlight.rgb
                 * (below * SunLightParams.circumsolarSky.w / SkyLightDefaultAmount
                    * landSunlitShare(worldPosition, worldNormal));
    }
#endif
#if defined(SUBSURFACE)
    if (thickness >= 0.0 && cosine < 0.0) {
        light += surface.diffuse * SunLightParams.sunColor
                 * (SunLightParams.transmissionStrength * -cosine * exp(-thickness * 20.0) * occlusion);
    }
#endif
#if defined(VISUALIZE_CASCADES)
    light = chosen >= 0 ? mix(light, tint, 0.5) : light;
#endif
    outColor = vec4(light, 1.0);
}
#endif
#endif
