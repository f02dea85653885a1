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
#if !defined(NUM_BOUNCES)
#define NUM_BOUNCES 0
#endif

// What a hidden surface met by a segment sends back along it: its own light (emission, sunlight
// and, at the path's end, the sky's diffuse light) and what it passes on of the next segment's
// light (its albedo), with the normal facing the segment and how far a ray leaving it starts off it.
struct PathHit {
    vec3 emitted;
    vec3 albedo;
    vec3 facing;
    float offset;
};

// The shading of the hidden surface a segment from `origin` along `direction` met at `hit`,
// right after that segment's trace (while the tracer still knows the triangle).
PathHit shadeHiddenHit(vec3 origin, vec3 direction, vec3 hit, float offset, float skyAmount, bool pathEnds)
{
    vec2 shading = giShadingResolution();
#if defined(GI_LIGHTMAP_HITS)
    vec3 artificial = lightmapLightAtHit();
#endif
    vec3 albedo;
    vec3 emission = vec3(0.0);
    bool knownAlbedo = closestHitSurface(albedo, emission);
#if defined(WHITE_MODE)
    // The white styles draw every surface white (as the view shows them) and emission grey.
    knownAlbedo = false;
    emission = whiteStyleEmission(emission);
#endif
    PathHit shaded;
    shaded.facing = hitNormal(origin, direction, hit);
    shaded.offset = offset;
    if (!knownAlbedo) {
        albedo = viewAlbedo(shading);
    }
    shaded.emitted = hiddenHitRadiance(hit, shaded.facing, shaded.offset, skyAmount, albedo, pathEnds);
#if defined(GI_LIGHTMAP_HITS)
    shaded.emitted += artificial * albedo;
#endif
    shaded.emitted += emission;
    shaded.albedo = clamp(albedo, vec3(0.0), vec3(1.0));
    return shaded;
}

// The light along a pixel's ray traced against the scene, and the first segment's length (-1:
// none found).
vec3 tracedRadiance(GiPixelRay ray, out float rayLength)
{
    vec3 origin = ray.origin;
    vec3 direction = ray.direction;
    uint state = ray.state;
    float range = clamp(PathtraceParams.rayRange, 1e-3, FarRay);
    float skyAmount = skyAmountOfRays();
    vec3 radiance = vec3(0.0);
    vec3 throughput = vec3(1.0);
    rayLength = -1.0;
    // The first surface, when hidden from the previous view (the one the path-space filter shares).
    bool firstHidden = false;
    vec3 firstHit = vec3(0.0);
    vec3 firstFacing = vec3(0.0);
    for (int segment = 0; segment <= NUM_BOUNCES; ++segment) {
        float reach = traceClosest(origin, direction, range);
        if (segment == 0) {
            rayLength = reach;
        }
        if (reach < 0.0) {
            radiance += throughput * textureLod(SkyboxShading, direction, ray.skyLevel).rgb * skyAmount;
            break;
        }
        vec3 hit = origin + direction * reach;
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
        bool pathEnds = segment == NUM_BOUNCES;
        // A ray leaving the hit starts off it by as much as the pixel's ray started off the pixel's
        // surface, by its own distance from the eye.
        float offset = segment == 0 ? ray.offset : 1e-3 * (1.0 + length(hit - ray.eye));
        PathHit shaded = shadeHiddenHit(origin, direction, hit, offset, skyAmount, pathEnds);
        radiance += throughput * shaded.emitted;
        if (segment == 0) {
            firstHidden = true;
            firstHit = hit;
            firstFacing = shaded.facing;
        }
        throughput *= shaded.albedo;
        if (pathEnds || all(lessThanEqual(throughput, vec3(0.0)))) {
            break;
        }
        origin = hit + shaded.facing * shaded.offset;
        direction = cosineDirection(shaded.facing, vec2(random01(state), random01(state)));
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
