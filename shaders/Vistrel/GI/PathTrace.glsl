// The path of a pixel's ray through the scene (included by GiTraceCommon.glsl, after the queries
// and the hit shading it uses).
//
// The first segment is the pixel's ray. Where a segment meets a surface that the previous frame's
// lit scene shows, the path takes the light shown there (which holds every bounce of the frames
// before) and ends. A surface hidden from the previous view adds the light it emits and its
// diffuse albedo times the sunlight it receives and, while bounces are left (NUM_BOUNCES, a
// constant of the pass: 0 ends every path at its first hidden surface), the light of one more
// segment leaving it cosine-distributed around its normal; the last hidden surface takes the sky's
// diffuse light around its normal (or the probe grid's) in place of that segment. A segment that
// finds no surface sees the sky box. Each bounce weighs what follows by the surface's albedo
// (within 0 and 1), so that a path never brings more light than its first surfaces send.
//
// Glass: where reflections show transparent surfaces (ALPHA_IN_REFLECTIONS, on the hardware
// structure that keeps them, GI_RAY_CULL_MASK) and the trace's rays are to see them
// (GiTraceParams.alphaLayers, the reflection's rays and the transparent layers' from their first
// layer on, or above the interactive state), a segment that meets a pane of glass (a face whose material lets light through,
// closestHitTransmission) takes the pane's light as the transparency pass shades a layer: its
// diffuse light as a hidden surface's, by its opacity, under the sky's reflection along the
// mirrored segment by the Fresnel term of glass; and goes on behind the pane through what it lets
// through (its tint, by one minus its opacity and the Fresnel term). The pane's sky ambient is the
// transparent layers' (PathtraceParams.alphaIblAmount). With GiTraceParams.alphaRayCast a ray
// along the mirrored segment asks whether it leaves the scene before the pane reflects the sky
// (else it reflects nothing). A path passes as many panes seeing them as
// GiTraceParams.alphaLayers says, and further ones unseen. Rays of traces that do not read the
// faces' materials (GI_HIT_ALBEDO) pass every pane unseen. With USE_ALPHA_OCCLUSION a pane's
// sky light reaches it as far as its entity's occlusion record lets it, as the transparency pass's
// layers take it (AlphaOcclusion.glsl): its sky ambient around its normal, and its reflection of
// the sky where no ray along the mirrored segment tells.
//
// Water: where the traces show water beside the panes (SEPARATE_WATER), a path of the rays that
// see panes also sees the first water surface it meets (closestHitWater), as the water pass
// shades one: the sky's reflection along the mirrored segment by the Fresnel term of water (after
// the same free-sky test as a pane's), over the light of the water's body, which the water scatters
// as a hidden surface of its colour would, as far as its depth along the segment (to the next
// surface, at most WaterDeepest) keeps the light behind it from coming through. Other rays, and
// every ray without SEPARATE_WATER, pass water unseen.
#if !defined(NUM_BOUNCES)
#define NUM_BOUNCES 0
#endif

// The rays of a path, in the order they are traced: each segment; after a segment that meets a
// hidden surface whose normal the tracer does not know, the two rays beside it; then, where the
// sun lights that surface and no shadow map covers it, the ray towards the sun. They go through
// one trace in a loop the compiler keeps: the tracer's code is laid down once for each trace, and
// on the software device (whose ray-tracing pipelines carry the traversal, hit and miss shaders
// at every trace) compiling the copies took most of the pipeline's time.
const int SegmentRay = 0;
const int BesideRay = 1;
const int SunRay = 2;
// The ray along a pane's mirrored segment (GiTraceParams.alphaRayCast).
const int PaneRay = 3;

#if defined(ALPHA_IN_REFLECTIONS) && defined(GI_RAY_CULL_MASK) && defined(GI_HIT_ALBEDO)
#define GI_GLASS_IN_REFLECTIONS
// Beside the path-space filter's bindings.
#define ALPHA_OCCLUSION_BINDING 30
#include "../Transparency/AlphaOcclusion.glsl"

// What a pane of glass a segment meets adds (`light`, before its reflection `reflected`) and lets
// through (`through`), and where its reflection goes.
struct GiPane {
    vec3 light;
    vec3 reflected;
    vec3 through;
    vec3 mirrored;
    vec3 facing;
};

GiPane paneAt(vec3 hit, vec3 direction, float opacity, vec3 tint, float skyLevel)
{
    GiPane pane;
    uint entity = closestHitEntity();
    vec3 normal;
    pane.facing = closestHitNormal(normal) ? facingRay(normal, direction) : -direction;
    vec3 albedo = vec3(0.0);
    vec3 emission = vec3(0.0);
    if (!closestHitSurface(albedo, emission)) {
        albedo = vec3(1.0);
    }
#if defined(WHITE_MODE)
    albedo = vec3(0.9);
#endif
    float sunSeen = 1.0;
    sunMapVisibility(hit, pane.facing, sunSeen);
    float paneSky = PathtraceParams.alphaIblAmount / SkyLightDefaultAmount * skyVisibility(entity, pane.facing);
    vec3 diffuse = hiddenHitRadiance(hit, pane.facing, paneSky, albedo, true, sunSeen) * opacity;
    float cosine = clamp(dot(pane.facing, -direction), 0.0, 1.0);
    float fresnel = 0.04 + 0.96 * pow(1.0 - cosine, 5.0);
    pane.mirrored = reflect(direction, pane.facing);
    pane.light = diffuse * (1.0 - fresnel);
    // The ray along the mirrored segment, where it is asked, tells whether the sky is free.
    float skyShare = GiTraceParams.alphaRayCast != 0 ? 1.0 : skyVisibility(entity, pane.mirrored);
    pane.reflected = textureLod(SkyboxShading, pane.mirrored, skyLevel).rgb * skyAmountOfRays() * fresnel * skyShare;
    pane.through = (1.0 - opacity) * tint * (1.0 - fresnel);
    return pane;
}

#if defined(SEPARATE_WATER)
#define GI_WATER_IN_REFLECTIONS
// The deepest water a segment crosses, as the water pass takes it.
const float WaterDeepest = 50.0;

// What a water surface a segment meets reflects (`reflected`) and lets through of what comes
// after it (`through`: the light of its body is added once its depth is known), and the light
// of its body `deep`.
GiPane waterAt(vec3 hit, vec3 direction, vec3 absorption, float skyLevel, out vec3 deep)
{
    GiPane water;
    vec3 normal;
    water.facing = closestHitNormal(normal) ? facingRay(normal, direction) : -direction;
    float sunSeen = 1.0;
    sunMapVisibility(hit, water.facing, sunSeen);
    vec3 body = clamp(1.0 - absorption, 0.0, 1.0) * 0.25;
#if defined(WHITE_MODE)
    body = vec3(0.9 * 0.25);
#endif
    deep = hiddenHitRadiance(hit, water.facing, skyAmountOfRays(), body, true, sunSeen);
    float cosine = clamp(dot(water.facing, -direction), 0.0, 1.0);
    float fresnel = 0.02 + 0.98 * pow(1.0 - cosine, 5.0);
    water.mirrored = reflect(direction, water.facing);
    water.light = vec3(0.0);
    water.reflected = textureLod(SkyboxShading, water.mirrored, skyLevel).rgb * skyAmountOfRays() * fresnel;
    water.through = vec3(1.0 - fresnel);
    return water;
}
#endif

// The instance classes a segment's ray meets while it is to see `panes` more panes and `water`
// more water surfaces.
uint seenInstances(int panes, int water)
{
    return GiNoTransparentInstances | (panes > 0 ? GiTransparentInstances : 0u) | (water > 0 ? GiWaterInstances : 0u);
}
#elif defined(ALPHA_IN_REFLECTIONS) && defined(GI_RAY_CULL_MASK)
// Without the faces' materials the rays cannot tell a pane: they pass every one unseen.
#define GI_GLASS_UNSEEN
#endif

// The light along a pixel's ray traced against the scene, and the first segment's length (-1:
// none found).
vec3 tracedRadiance(GiPixelRay ray, out float rayLength)
{
    vec3 origin = ray.origin;
    vec3 direction = ray.direction;
    uint state = ray.state;
    float range = clamp(PathtraceParams.rayRange, 1e-3, FarRay);
    float skyAmount = skyAmountOfRays();
    vec2 shading = giShadingResolution();
    vec3 radiance = vec3(0.0);
    vec3 throughput = vec3(1.0);
    rayLength = -1.0;
    // The first surface, when hidden from the previous view (the one the path-space filter shares).
    bool firstHidden = false;
    vec3 firstHit = vec3(0.0);
    vec3 firstFacing = vec3(0.0);
    // The hidden surface the last segment met, while its shading waits for the rays it asks.
    vec3 hit = vec3(0.0);
    bool pathEnds = false;
    float offset = 0.0;
    vec3 artificial = vec3(0.0);
    vec3 albedo = vec3(0.0);
    vec3 emission = vec3(0.0);
    bool knownAlbedo = false;
    vec3 facing = vec3(0.0);
    vec3 firstBeside = vec3(0.0);
    int segment = 0;
    int kind = SegmentRay;
    int beside = 0;
    vec3 traceOrigin = origin;
    vec3 traceDirection = direction;
    float traceRange = range;
#if defined(GI_GLASS_UNSEEN)
    giRayCullMask = GiNoTransparentInstances;
#endif
#if defined(GI_GLASS_IN_REFLECTIONS)
    int panesLeft = max(GiTraceParams.alphaLayers, 0);
#if defined(GI_WATER_IN_REFLECTIONS)
    // One water surface beside the panes, for the rays that see them.
    int waterLeft = panesLeft > 0 ? 1 : 0;
    // The water surface the segment crossed last, while its depth waits for the segment's end.
    bool waterPending = false;
    vec3 waterAbsorption = vec3(0.0);
    vec3 waterDeep = vec3(0.0);
#else
    const int waterLeft = 0;
#endif
    giRayCullMask = seenInstances(panesLeft, waterLeft);
    GiPane pane;
    // Where the segment goes on behind the pane, and how far it still looks.
    vec3 behindPane = vec3(0.0);
    float rangeBehindPane = range;
    // The segment's length to its first pane.
    float toFirstPane = -1.0;
#endif
    [[dont_unroll]] while (true) {
        float reach = traceSceneRay(traceOrigin, traceDirection, traceRange, kind == SunRay || kind == PaneRay);
        float sunSeen = 1.0;
#if defined(GI_GLASS_IN_REFLECTIONS)
        if (kind == PaneRay) {
            // The pane reflects the sky only where its mirrored segment leaves the scene.
            radiance += throughput * (pane.light + (reach < 0.0 ? pane.reflected : vec3(0.0)));
            throughput *= pane.through;
            kind = SegmentRay;
            traceOrigin = behindPane;
            traceDirection = direction;
            traceRange = rangeBehindPane;
            origin = behindPane;
            continue;
        }
#endif
        if (kind == SegmentRay) {
#if defined(GI_WATER_IN_REFLECTIONS)
            if (waterPending) {
                // The water's body lies between its surface and the segment's end.
                float depthBelow = reach < 0.0 ? WaterDeepest : min(reach, WaterDeepest);
                vec3 transmittance = exp(-waterAbsorption * depthBelow * 2.0);
                radiance += throughput * waterDeep * (1.0 - transmittance);
                throughput *= transmittance;
                waterPending = false;
            }
#endif
            if (segment == 0) {
                rayLength = reach;
#if defined(GI_GLASS_IN_REFLECTIONS)
                if (toFirstPane >= 0.0) {
                    rayLength = toFirstPane;
                }
#endif
            }
            if (reach < 0.0) {
                radiance += throughput * textureLod(SkyboxShading, direction, ray.skyLevel).rgb * skyAmount;
                break;
            }
            hit = origin + direction * reach;
#if defined(GI_GLASS_IN_REFLECTIONS)
            float paneOpacity = 1.0;
            vec3 paneTint = vec3(1.0);
            bool layer = false;
#if defined(GI_WATER_IN_REFLECTIONS)
            if (waterLeft > 0 && closestHitWater(waterAbsorption)) {
                pane = waterAt(hit, direction, waterAbsorption, ray.skyLevel, waterDeep);
                waterPending = true;
                --waterLeft;
                layer = true;
            }
#endif
            if (!layer && panesLeft > 0 && closestHitTransmission(paneOpacity, paneTint)) {
                pane = paneAt(hit, direction, paneOpacity, paneTint, ray.skyLevel);
                --panesLeft;
                layer = true;
            }
            if (layer) {
                if (segment == 0 && toFirstPane < 0.0) {
                    toFirstPane = length(hit - ray.origin);
                }
                giRayCullMask = seenInstances(panesLeft, waterLeft);
                float paneOffset = 1e-3 * (1.0 + length(hit - ray.eye));
                behindPane = hit + direction * paneOffset;
                rangeBehindPane = max(traceRange - reach - paneOffset, 1e-3);
                if (GiTraceParams.alphaRayCast != 0) {
                    kind = PaneRay;
                    traceOrigin = hit + pane.facing * paneOffset;
                    traceDirection = pane.mirrored;
                    traceRange = range;
                    continue;
                }
                radiance += throughput * (pane.light + pane.reflected);
                throughput *= pane.through;
                traceOrigin = behindPane;
                traceRange = rangeBehindPane;
                origin = behindPane;
                continue;
            }
#endif
            ivec2 seen;
            vec2 sceneUv;
            bool visible = GiTraceParams.hasLastScene != 0 && GiTraceParams.hasHistory != 0
                           && previousPixel(hit, seen, sceneUv)
                           && sameDistance(texelFetch(HistoryDistance, seen, 0).r, length(hit - GiTraceParams.lastEye.xyz));
            if (visible) {
                // The lit scene covers the whole view at the output resolution.
                radiance += throughput * textureLod(LastScene, sceneUv, 0.0).rgb;
                break;
            }
            pathEnds = segment == NUM_BOUNCES;
            // A ray leaving the hit starts off it by as much as the pixel's ray started off the
            // pixel's surface, by its own distance from the eye.
            offset = segment == 0 ? ray.offset : 1e-3 * (1.0 + length(hit - ray.eye));
            // What the tracer knows of the hit triangle, read right after the segment's trace.
#if defined(GI_LIGHTMAP_HITS)
            artificial = lightmapLightAtHit();
#endif
            emission = vec3(0.0);
            knownAlbedo = closestHitSurface(albedo, emission);
#if defined(WHITE_MODE)
            // The white styles draw every surface white (as the view shows them) and emission grey.
            knownAlbedo = false;
            emission = whiteStyleEmission(emission);
#endif
            vec3 known;
            if (!closestHitNormal(known)) {
                kind = BesideRay;
                beside = 0;
                traceOrigin = origin;
                traceDirection = besideRayDirection(direction, 0);
                traceRange = FarRay;
                continue;
            }
            facing = facingRay(known, direction);
        } else if (kind == BesideRay) {
            if (reach >= 0.0 && beside == 0) {
                firstBeside = traceOrigin + traceDirection * reach;
                beside = 1;
                traceDirection = besideRayDirection(direction, 1);
                continue;
            }
            facing = reach < 0.0 ? -direction
                                 : besideHitsNormal(origin, direction, hit, firstBeside,
                                                    traceOrigin + traceDirection * reach);
        } else {
            sunSeen = reach >= 0.0 ? 0.0 : 1.0;
        }
        if (kind != SunRay) {
            if (!knownAlbedo) {
                albedo = viewAlbedo(shading);
            }
            if (facesSun(facing) && !sunMapVisibility(hit, facing, sunSeen)) {
                kind = SunRay;
                traceOrigin = hit + facing * offset;
                traceDirection = PathtraceParams.sunDirection.xyz;
                traceRange = FarRay;
                continue;
            }
        }
        vec3 emitted = hiddenHitRadiance(hit, facing, skyAmount, albedo, pathEnds, sunSeen);
#if defined(GI_LIGHTMAP_HITS)
        emitted += artificial * albedo;
#endif
        emitted += emission;
        radiance += throughput * emitted;
        if (segment == 0) {
            firstHidden = true;
            firstHit = hit;
            firstFacing = facing;
        }
        throughput *= clamp(albedo, vec3(0.0), vec3(1.0));
        if (pathEnds || all(lessThanEqual(throughput, vec3(0.0)))) {
            break;
        }
        origin = hit + facing * offset;
        direction = cosineDirection(facing, vec2(random01(state), random01(state)));
        ++segment;
        kind = SegmentRay;
        traceOrigin = origin;
        traceDirection = direction;
        traceRange = range;
    }
#if defined(PATH_SPACE_FILTERING)
    if (firstHidden) {
        // The paths that find the same cell of path space share their samples.
        float seenFrom = length(firstHit - ray.eye);
#if !defined(PSF_SKIP_WRITE)
        psfInsert(firstHit, firstFacing, seenFrom, clamp(radiance, vec3(0.0), vec3(65000.0)));
#endif
        vec4 cellMean = psfLookup(firstHit, firstFacing, seenFrom);
        radiance = cellMean.a > 0.0 ? cellMean.rgb : radiance;
    }
#endif
    return radiance;
}
