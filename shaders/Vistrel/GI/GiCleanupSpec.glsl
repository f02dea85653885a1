// The filtered reflections' remaining outliers removed ("CleanedOut"): a pixel brighter than every
// neighbour of its own surface on a ring around it (eight taps 1.5 pixels off, turned each frame
// by the rotation of "GiCleanupSpecParams") is brought down to their brightest, channel by
// channel. A lone bright pixel is a ray that met a small bright source by chance; a bright line
// or patch has neighbours as bright and stays. A neighbour belongs to the pixel's surface where
// its distance from the eye differs by less than a tenth; a pixel with fewer than three such
// neighbours, or without geometry, stays as it is.
#if defined(_COMPUTE_)
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1) uniform sampler2D TaaResult;
layout(set = 0, binding = 2) uniform sampler2D SurfaceDistance;
layout(set = 0, binding = 3, rgba16f) uniform writeonly image2D CleanedOut;
layout(std140, set = 0, binding = 4) uniform GiCleanupSpecParamsBlock
{
    // The ring's rotation: column 0 (cos, sin), column 1 (-sin, cos).
    vec4 rotation0;
    vec4 rotation1;
    // 1 / tan of half the horizontal field of view (1 for an orthographic view).
    float inverseTanHalfFov;
    // The size of the view's traced part.
    ivec2 resolution;
} GiCleanupSpecParams;

const int RingTaps = 8;
const int LeastNeighbours = 3;

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = min(GiCleanupSpecParams.resolution, imageSize(CleanedOut));
    if (any(greaterThanEqual(pixel, size))) {
        return;
    }
    vec4 centre = texelFetch(TaaResult, pixel, 0);
    float distance = texelFetch(SurfaceDistance, pixel, 0).r;
    if (distance <= 0.0) {
        imageStore(CleanedOut, pixel, centre);
        return;
    }
    mat2 rotation = mat2(GiCleanupSpecParams.rotation0.xy, GiCleanupSpecParams.rotation1.xy);
    vec3 brightest = vec3(0.0);
    int neighbours = 0;
    for (int k = 0; k < RingTaps; ++k) {
        float angle = 6.28318530718 * float(k) / float(RingTaps);
        ivec2 tap = pixel + ivec2(round(rotation * vec2(cos(angle), sin(angle)) * 1.5));
        if (tap == pixel || any(lessThan(tap, ivec2(0))) || any(greaterThanEqual(tap, size))) {
            continue;
        }
        float tapDistance = texelFetch(SurfaceDistance, tap, 0).r;
        if (tapDistance <= 0.0 || abs(tapDistance - distance) > 0.1 * distance) {
            continue;
        }
        brightest = max(brightest, texelFetch(TaaResult, tap, 0).rgb);
        ++neighbours;
    }
    if (neighbours >= LeastNeighbours) {
        centre.rgb = min(centre.rgb, brightest);
    }
    imageStore(CleanedOut, pixel, centre);
}
#endif
