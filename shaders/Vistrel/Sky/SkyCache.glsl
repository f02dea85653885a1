// The full-resolution sky of this frame: where the quarter-resolution screen sky was drawn this
// frame (DOMINANT_FRAME, the 4 x 4 blocks of its pixels at the update coordinate of every 16 x 16,
// or all of them when it has all bits set) the screen sky, filtered between its pixels on the pixel's side of the horizon (all of which
// hold the sky since its last full draw); elsewhere the previous cache where the same direction lay in it, turned with
// the camera; where the previous cache did not see the direction, the sky box (or, with
// NO_SKYBOX, the screen sky as it stands).
#include "../Frame/CameraData.glsl"

// The inverse of the camera's unjittered projection, inverted once for the pass.
layout(std140, set = 0, binding = 5) uniform SkyCacheViewParametersBlock
{
    mat4 inverseProjection;
} SkyCacheViewParameters;

#if defined(_VERTEX_)
// The full-screen strip's vertices, as in FullScreen.glsl. They also hand on the level through
// the view as two linear functions of the view's uv, the same at every pixel: the world height
// of the view point through uv (its x, y and constant parts) and that point's w, whose quotient
// says on which side of the level the direction through uv points.
layout(location = 0) in vec3 inPosition;
layout(location = 0) out vec2 outUv;
layout(location = 1) flat out vec3 outHeight;
layout(location = 2) flat out vec3 outW;

void main()
{
    outUv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
    // The view point through uv: the inverse projection of (uv * 2 - 1, 1, 1).
    mat4 inverseProjection = SkyCacheViewParameters.inverseProjection;
    vec4 perU = 2.0 * inverseProjection[0];
    vec4 perV = 2.0 * inverseProjection[1];
    vec4 constant = inverseProjection[2] + inverseProjection[3] - inverseProjection[0] - inverseProjection[1];
    // The world height of a view-space direction: the second row of the view's rotation back.
    mat3 toWorld = mat3(CameraDataUbo.inverseView);
    vec3 up = vec3(toWorld[0].y, toWorld[1].y, toWorld[2].y);
    outHeight = vec3(dot(up, perU.xyz), dot(up, perV.xyz), dot(up, constant.xyz));
    outW = vec3(perU.w, perV.w, constant.w);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 1) flat in vec3 inHeight;
layout(location = 2) flat in vec3 inW;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D LastSkyCache;
layout(set = 0, binding = 2) uniform sampler2D SkyScreenTex;
#if !defined(NO_SKYBOX)
layout(set = 0, binding = 3) uniform samplerCube Skybox;
#endif
layout(std140, set = 0, binding = 4) uniform SkyCacheParamsBlock
{
    mat4 reprojection;
    vec2 shadingResolution;
    vec2 shadingRatio;
    uvec2 updateCoordinate;
    float subsampleFactor;
} SkyCacheParams;
// Whether the view direction through `uv` (of the view) points above the level, where the screen
// sky shows the air rather than the land.
bool aboveTheLevel(vec2 uv)
{
    vec3 at = vec3(uv, 1.0);
    return dot(inHeight, at) / dot(inW, at) >= 0.0;
}

// The screen sky at `screenUv` for the view's `uv`, filtered between the four nearest of its
// texels (up to `last`) that lie on the same side of the level as the pixel: the land below the
// horizon and the haze above it meet in an edge that filtering across would smear into a band of
// the land's colour over the haze (and of the haze over the land), as wide as a texel.
vec3 screenSkyAt(vec2 screenUv, vec2 uv, ivec2 screenSize, ivec2 last)
{
    bool above = aboveTheLevel(uv);
    vec2 position = screenUv * vec2(screenSize) - 0.5;
    ivec2 base = ivec2(floor(position));
    vec2 f = position - vec2(base);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (int corner = 0; corner < 4; ++corner) {
        ivec2 offset = ivec2(corner & 1, corner >> 1);
        ivec2 texel = clamp(base + offset, ivec2(0), last);
        vec2 texelUv = (vec2(texel) + 0.5) / vec2(screenSize) / CameraDataUbo.subsampleRatio;
        float w = (offset.x == 1 ? f.x : 1.0 - f.x) * (offset.y == 1 ? f.y : 1.0 - f.y);
        if (aboveTheLevel(texelUv) == above) {
            sum += w * texelFetch(SkyScreenTex, texel, 0).rgb;
            weight += w;
        }
    }
    return weight > 0.0 ? sum / weight : textureLod(SkyScreenTex, screenUv, 0.0).rgb;
}

void main()
{
    // A subsampled frame draws only the part of each target at its origin that its subsample
    // ratio gives (this frame's for the screen sky, the last frame's for the last cache).
    // Filtered reads stay half a texel inside those parts, whose neighbours beyond hold an older
    // frame's sky or nothing.
    ivec2 screenSize = textureSize(SkyScreenTex, 0);
    vec2 screenTexel = 0.5 / vec2(screenSize);
    vec2 screenUv = clamp(inUv * CameraDataUbo.subsampleRatio, screenTexel, CameraDataUbo.subsampleRatio - screenTexel);
    ivec2 screenPixel = clamp(ivec2(screenUv * vec2(screenSize)), ivec2(0), screenSize - 1);
    ivec2 screenLast = clamp(ivec2(CameraDataUbo.subsampleRatio * vec2(screenSize) + 0.5), ivec2(1), screenSize) - 1;
#if defined(DOMINANT_FRAME)
    uvec2 block = uvec2(screenPixel) / 4u % 4u;
    if (SkyCacheParams.updateCoordinate.x == 0xFFFFFFFFu || block == SkyCacheParams.updateCoordinate) {
        outColor = vec4(screenSkyAt(screenUv, inUv, screenSize, screenLast), 1.0);
        return;
    }
#endif
    vec4 viewPoint = SkyCacheViewParameters.inverseProjection * vec4(inUv * 2.0 - 1.0, 1.0, 1.0);
    vec3 view = viewPoint.xyz / viewPoint.w;
    vec4 last = SkyCacheParams.reprojection * vec4(view, 1.0);
    if (last.w > 0.0) {
        vec2 lastViewUv = last.xy / last.w * 0.5 + 0.5;
        if (all(greaterThanEqual(lastViewUv, vec2(0.0))) && all(lessThanEqual(lastViewUv, vec2(1.0)))) {
            vec2 lastUv = lastViewUv * SkyCacheParams.shadingRatio;
            // A camera at rest finds its texels again: read them as they are, so that the
            // cache does not blur a little more with every frame.
            vec2 lastSize = vec2(textureSize(LastSkyCache, 0));
            vec2 lastTexel = lastUv * lastSize - 0.5;
            vec2 nearestTexel = round(lastTexel);
            if (all(lessThan(abs(lastTexel - nearestTexel), vec2(1e-3)))) {
                ivec2 texel = clamp(ivec2(nearestTexel), ivec2(0), ivec2(lastSize) - 1);
                outColor = vec4(texelFetch(LastSkyCache, texel, 0).rgb, 1.0);
            } else {
                vec2 lastHalf = 0.5 / lastSize;
                lastUv = clamp(lastUv, lastHalf, SkyCacheParams.shadingRatio - lastHalf);
                outColor = vec4(textureLod(LastSkyCache, lastUv, 0.0).rgb, 1.0);
            }
            return;
        }
    }
#if defined(NO_SKYBOX)
    outColor = vec4(screenSkyAt(screenUv, inUv, screenSize, screenLast), 1.0);
#else
    vec3 direction = normalize(mat3(CameraDataUbo.inverseView) * view);
    outColor = vec4(textureLod(Skybox, direction, 0.0).rgb, 1.0);
#endif
}
#endif
