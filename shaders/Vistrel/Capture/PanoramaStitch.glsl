// One slice of a panorama stitched into the equirectangular panorama: every pixel of the band
// the slice covers looks up its direction in the slice's image and adds the colour, weighted by
// how far inside the slice it lies, with the weight itself in alpha. Column c looks towards yaw
// heading - 2 pi (c + 0.5) / width; row r of an eye towards pitch -pi/2 + pi (r + 0.5) / height
// (the first row looks straight down). Neighbouring slices fade into each other over the band's
// margins, the two rows over the edges of their images.
#if defined(_COMPUTE_)
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 0) uniform sampler2D sceneTexture;
layout(set = 0, binding = 1, rgba16f) uniform image2D panoramaTexture;
layout(std140, set = 0, binding = 2) uniform PanoramaStitchParamsBlock
{
    mat4 uvProjectionView;
    float x0;
    float y0;
    float width;
    float rowHeight;
    float rowSide;
    float marginRatio;
    float heading;
} PanoramaStitchParams;

const float Pi = 3.14159265358979;
// The part of the slice's image near its edges over which its weight falls to nothing.
const float EdgeFade = 0.05;

void main()
{
    ivec2 item = ivec2(gl_GlobalInvocationID.xy);
    if (float(item.x) >= PanoramaStitchParams.width || float(item.y) >= PanoramaStitchParams.rowHeight) {
        return;
    }
    ivec2 size = imageSize(panoramaTexture);
    int panoramaWidth = size.x;
    int eyeHeight = max(panoramaWidth / 2, 1);
    int column = int(PanoramaStitchParams.x0) + item.x;
    column = ((column % panoramaWidth) + panoramaWidth) % panoramaWidth;
    int row = int(PanoramaStitchParams.y0) + item.y;
    if (row < 0 || row >= size.y) {
        return;
    }
    float yaw = PanoramaStitchParams.heading - 2.0 * Pi * (float(column) + 0.5) / float(panoramaWidth);
    float pitch = -0.5 * Pi + Pi * (float(row % eyeHeight) + 0.5) / float(eyeHeight);
    vec3 direction = vec3(-cos(pitch) * sin(yaw), sin(pitch), -cos(pitch) * cos(yaw));

    vec4 clip = PanoramaStitchParams.uvProjectionView * vec4(direction, 0.0);
    if (clip.w <= 0.0) {
        return;
    }
    vec2 uv = clip.xy / clip.w;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) {
        return;
    }
    float u = (float(item.x) + 0.5) / PanoramaStitchParams.width;
    float margin = max(PanoramaStitchParams.marginRatio, 1e-4);
    float band = clamp(u / margin, 0.0, 1.0) * clamp((1.0 - u) / margin, 0.0, 1.0);
    vec2 edge = clamp(min(uv, 1.0 - uv) / EdgeFade, 0.0, 1.0);
    float weight = max(band * edge.x * edge.y, 1e-4);

    vec3 color = textureLod(sceneTexture, uv, 0.0).rgb;
    ivec2 pixel = ivec2(column, row);
    vec4 sum = imageLoad(panoramaTexture, pixel);
    imageStore(panoramaTexture, pixel, sum + vec4(color * weight, weight));
}
#endif
