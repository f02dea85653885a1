// The depth hierarchy, a few levels per dispatch. A texel holds the nearest depth of its region,
// the largest value of the reversed depth; with BUILD_ALPHA_HIERARCHY the second channel holds the
// same for the depth of transparent surfaces.
// With BOTTOM (the first dispatch) each invocation reduces a 4 x 4 block of level 0, read from the
// depth source, to its texels of levels 1 and 2 in its own registers: no shared memory and no
// barrier, which cost the software device more than the reads. The later dispatches write up to
// six levels each: a group reduces a 32 x 32 tile of its first level (read from the level above)
// and then halves it in shared memory for the following levels.
#if defined(_COMPUTE_)
#if defined(BOTTOM)
layout(local_size_x = 8, local_size_y = 8) in;
#else
layout(local_size_x = 16, local_size_y = 16) in;
#endif

layout(std140, set = 0, binding = 0) uniform BuildDepthHierarchyParamsBlock
{
    uvec4 sizeLevelsGroups;
} BuildDepthHierarchyParams;

#if defined(BUILD_ALPHA_HIERARCHY)
#define TEXEL vec2
#define IMAGE_FORMAT rg32f
#else
#define TEXEL float
#define IMAGE_FORMAT r32f
#endif

#if defined(BOTTOM)
layout(set = 0, binding = 1) uniform sampler2D ImgSrc;
#if defined(BUILD_ALPHA_HIERARCHY)
layout(set = 0, binding = 2) uniform sampler2D ImgSrcAlpha;
#endif
#else
layout(set = 0, binding = 1, IMAGE_FORMAT) uniform readonly image2D ImgSrc;
#endif
layout(set = 0, binding = 3, IMAGE_FORMAT) uniform writeonly image2D ImgDst[6];

#if !defined(BOTTOM)
shared TEXEL tileA[32][32];
shared TEXEL tileB[32][32];
#endif

TEXEL nearest(TEXEL a, TEXEL b)
{
    return max(a, b);
}

#if defined(BOTTOM)
// The nearest of the corners of a footprint in the depth source. A footprint is at most 2 x 2
// texels (the hierarchy is at least half the source's size), so its corners are texels of the
// 2 x 2 quad at `first`, gathered at once: w (first), z (right of it), x (below it), y (right
// below). The corners beyond `last` are left out; a wider footprint reads its four corners.
float footprintDepth(ivec2 first, ivec2 last)
{
    if (any(greaterThan(last - first, ivec2(1)))) {
        return max(max(texelFetch(ImgSrc, first, 0).r, texelFetch(ImgSrc, last, 0).r),
                   max(texelFetch(ImgSrc, ivec2(first.x, last.y), 0).r, texelFetch(ImgSrc, ivec2(last.x, first.y), 0).r));
    }
    vec2 sourceSize = vec2(BuildDepthHierarchyParams.sizeLevelsGroups.xy + 1u);
    vec4 quad = textureGather(ImgSrc, (vec2(first) + 1.0) / sourceSize);
    bool wide = last.x > first.x;
    float depth = wide ? max(quad.w, quad.z) : quad.w;
    if (last.y > first.y) {
        depth = max(depth, wide ? max(quad.x, quad.y) : quad.x);
    }
    return depth;
}
#endif

TEXEL sourceTexel(ivec2 level0Texel, ivec2 levelSize)
{
    ivec2 sourceMax = ivec2(BuildDepthHierarchyParams.sizeLevelsGroups.xy);
#if defined(BOTTOM)
    // The texel's footprint in the depth source, read at its corners.
    vec2 scale = vec2(sourceMax + 1) / vec2(levelSize);
    ivec2 first = clamp(ivec2(vec2(level0Texel) * scale), ivec2(0), sourceMax);
    ivec2 last = clamp(ivec2(vec2(level0Texel + 1) * scale) - 1, first, sourceMax);
    float depth = footprintDepth(first, last);
#if defined(BUILD_ALPHA_HIERARCHY)
    float alphaDepth = max(texelFetch(ImgSrcAlpha, first, 0).r, texelFetch(ImgSrcAlpha, last, 0).r);
    return vec2(depth, alphaDepth);
#else
    return depth;
#endif
#else
    ivec2 base = level0Texel * 2;
    TEXEL value = TEXEL(0.0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            ivec2 p = min(base + ivec2(x, y), sourceMax);
#if defined(BUILD_ALPHA_HIERARCHY)
            value = nearest(value, imageLoad(ImgSrc, p).rg);
#else
            value = nearest(value, imageLoad(ImgSrc, p).r);
#endif
        }
    }
    return value;
#endif
}

void store(int level, ivec2 texel, TEXEL value)
{
    if (all(lessThan(texel, imageSize(ImgDst[level])))) {
#if defined(BUILD_ALPHA_HIERARCHY)
        imageStore(ImgDst[level], texel, vec4(value, 0.0, 0.0));
#else
        imageStore(ImgDst[level], texel, vec4(value));
#endif
    }
}

#if defined(BOTTOM)
void main()
{
    int levels = int(BuildDepthHierarchyParams.sizeLevelsGroups.z);
    ivec2 levelSize = imageSize(ImgDst[0]);
    ivec2 level2Texel = ivec2(gl_GlobalInvocationID.xy);
    TEXEL level1[2][2];
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            ivec2 level1Texel = level2Texel * 2 + ivec2(i, j);
            TEXEL quad[2][2];
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 2; ++x) {
                    ivec2 texel = level1Texel * 2 + ivec2(x, y);
                    quad[y][x] = sourceTexel(texel, levelSize);
                    store(0, texel, quad[y][x]);
                }
            }
            level1[j][i] = nearest(nearest(quad[0][0], quad[0][1]), nearest(quad[1][0], quad[1][1]));
            if (levels > 1) {
                store(1, level1Texel, level1[j][i]);
            }
        }
    }
    if (levels > 2) {
        store(2, level2Texel, nearest(nearest(level1[0][0], level1[0][1]), nearest(level1[1][0], level1[1][1])));
    }
}
#else
void main()
{
    int levels = int(BuildDepthHierarchyParams.sizeLevelsGroups.z);
    ivec2 levelSize = imageSize(ImgDst[0]);
    ivec2 local = ivec2(gl_LocalInvocationID.xy);
    ivec2 tileBase = ivec2(gl_WorkGroupID.xy) * 32;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            ivec2 inTile = local * 2 + ivec2(i, j);
            TEXEL value = sourceTexel(tileBase + inTile, levelSize);
            tileA[inTile.y][inTile.x] = value;
            store(0, tileBase + inTile, value);
        }
    }
    barrier();
    for (int level = 1; level < levels; ++level) {
        int size = 32 >> level;
        if (local.x < size && local.y < size) {
            ivec2 p = local * 2;
            TEXEL value;
            if ((level & 1) == 1) {
                value = nearest(nearest(tileA[p.y][p.x], tileA[p.y][p.x + 1]),
                                nearest(tileA[p.y + 1][p.x], tileA[p.y + 1][p.x + 1]));
                tileB[local.y][local.x] = value;
            } else {
                value = nearest(nearest(tileB[p.y][p.x], tileB[p.y][p.x + 1]),
                                nearest(tileB[p.y + 1][p.x], tileB[p.y + 1][p.x + 1]));
                tileA[local.y][local.x] = value;
            }
            store(level, (tileBase >> level) + local, value);
        }
        barrier();
    }
}
#endif
#endif
