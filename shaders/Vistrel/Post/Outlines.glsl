// The scene ("CurrScene") with dark lines along its geometric edges. A pixel lies on an edge when
// its geometric normal ("GeomNormalTex") turns against a neighbour's, when the view depth
// ("DepthTex", reversed) bends (its second difference across the pixel is large against the
// depth, so that slanted planes are no edge), or when geometry meets the background. Each pixel
// takes the line of the nearest edge pixel within DIAMETER / 2: full where it is within half the
// width `width` of "OutlinesParams", fading over the next pixel, and lines thinner than a pixel
// as a share of their width.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "../Frame/GBufferEncoding.glsl"
#include "ViewDepth.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D CurrScene;
layout(set = 0, binding = 2) uniform sampler2D DepthTex;
layout(set = 0, binding = 3) uniform usampler2D GeomNormalTex;
layout(std140, set = 0, binding = 4) uniform OutlinesParamsBlock
{
    float width;
} OutlinesParams;

#if !defined(DIAMETER)
#define DIAMETER 2
#endif

const vec3 LineColour = vec3(0.0);

ivec2 depthSize;

float linearDepth(ivec2 p)
{
    float depth = texelFetch(DepthTex, clamp(p, ivec2(0), depthSize - 1), 0).r;
    if (depth <= 0.0) {
        return 0.0;
    }
    return viewAxisDistance(depth);
}

vec3 normalAt(ivec2 p)
{
    return decodeNormalWord(texelFetch(GeomNormalTex, clamp(p, ivec2(0), depthSize - 1), 0).r);
}

bool isEdge(ivec2 p)
{
    float z = linearDepth(p);
    float zl = linearDepth(p - ivec2(1, 0));
    float zr = linearDepth(p + ivec2(1, 0));
    float zd = linearDepth(p - ivec2(0, 1));
    float zu = linearDepth(p + ivec2(0, 1));
    bool background = z == 0.0;
    if (background) {
        return false;
    }
    if (zl == 0.0 || zr == 0.0 || zd == 0.0 || zu == 0.0) {
        return true;
    }
    float bend = max(abs(zl + zr - 2.0 * z), abs(zd + zu - 2.0 * z));
    if (bend > 0.02 * z) {
        return true;
    }
    vec3 n = normalAt(p);
    float turn = min(min(dot(n, normalAt(p + ivec2(1, 0))), dot(n, normalAt(p - ivec2(1, 0)))),
                     min(dot(n, normalAt(p + ivec2(0, 1))), dot(n, normalAt(p - ivec2(0, 1)))));
    return turn < 0.8;
}

void main()
{
    depthSize = textureSize(DepthTex, 0);
    ivec2 sceneSize = textureSize(CurrScene, 0);
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 scene = texelFetch(CurrScene, min(pixel, sceneSize - 1), 0);
    float width = max(OutlinesParams.width, 0.0);
    const int reach = DIAMETER / 2;
    float nearest = 1e6;
    for (int y = -reach; y <= reach; ++y) {
        for (int x = -reach; x <= reach; ++x) {
            ivec2 q = pixel + ivec2(x, y);
            if (any(lessThan(q, ivec2(0))) || any(greaterThanEqual(q, depthSize))) {
                continue;
            }
            float d = length(vec2(x, y));
            if (d < nearest && isEdge(q)) {
                nearest = d;
            }
        }
    }
    float coverage = clamp(0.5 * width + 0.5 - nearest, 0.0, 1.0) * min(width, 1.0);
    outColor = vec4(mix(scene.rgb, LineColour, coverage), scene.a);
}
#endif
