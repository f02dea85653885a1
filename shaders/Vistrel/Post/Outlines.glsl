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
// The neighbourhood searched for edges, and the window of depths and normals the search reads
// (one texel more on every side, for the edge test of the outermost pixels).
const int Reach = DIAMETER / 2;
const int Window = 2 * Reach + 3;

float distances[Window * Window];
vec3 normals[Window * Window];

// Window cell (x, y), 0 to Window - 1 on each axis; the pixel sits at (Reach + 1, Reach + 1).
int cell(int x, int y)
{
    return y * Window + x;
}

bool isEdge(int x, int y)
{
    float z = distances[cell(x, y)];
    if (z == 0.0) {
        return false;
    }
    float zl = distances[cell(x - 1, y)];
    float zr = distances[cell(x + 1, y)];
    float zd = distances[cell(x, y - 1)];
    float zu = distances[cell(x, y + 1)];
    if (zl == 0.0 || zr == 0.0 || zd == 0.0 || zu == 0.0) {
        return true;
    }
    float bend = max(abs(zl + zr - 2.0 * z), abs(zd + zu - 2.0 * z));
    if (bend > 0.02 * z) {
        return true;
    }
    vec3 n = normals[cell(x, y)];
    float turn = min(min(dot(n, normals[cell(x + 1, y)]), dot(n, normals[cell(x - 1, y)])),
                     min(dot(n, normals[cell(x, y + 1)]), dot(n, normals[cell(x, y - 1)])));
    return turn < 0.8;
}

void main()
{
    ivec2 depthSize = textureSize(DepthTex, 0);
    ivec2 sceneSize = textureSize(CurrScene, 0);
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 scene = texelFetch(CurrScene, min(pixel, sceneSize - 1), 0);
    float width = max(OutlinesParams.width, 0.0);
    for (int y = 0; y < Window; ++y) {
        for (int x = 0; x < Window; ++x) {
            ivec2 p = clamp(pixel + ivec2(x, y) - (Reach + 1), ivec2(0), depthSize - 1);
            float depth = texelFetch(DepthTex, p, 0).r;
            // 0 marks the background.
            distances[cell(x, y)] = depth <= 0.0 ? 0.0 : max(viewAxisDistance(depth), 1e-6);
            normals[cell(x, y)] = decodeNormalWord(texelFetch(GeomNormalTex, p, 0).r);
        }
    }
    float nearest = 1e6;
    for (int y = -Reach; y <= Reach; ++y) {
        for (int x = -Reach; x <= Reach; ++x) {
            ivec2 q = pixel + ivec2(x, y);
            if (any(lessThan(q, ivec2(0))) || any(greaterThanEqual(q, depthSize))) {
                continue;
            }
            float d = length(vec2(x, y));
            if (d < nearest && isEdge(x + Reach + 1, y + Reach + 1)) {
                nearest = d;
            }
        }
    }
    float coverage = clamp(0.5 * width + 0.5 - nearest, 0.0, 1.0) * min(width, 1.0);
    outColor = vec4(mix(scene.rgb, LineColour, coverage), scene.a);
}
#endif
