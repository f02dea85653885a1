// Spreads a maplet's rendered texels over the texels of its square that no triangle covered: each
// empty texel takes the nearest texel with content within two texels (the nearer ring first, in a
// fixed order), staying inside the maplet's square; texels with content keep theirs. Reads the
// maplet from "InputImage" (its layer, the square at MapletShaderParams.offset) and writes the
// square into "OutputImage" (a scratch image of the square's size) from its origin.
#if defined(_COMPUTE_)
#include "MapletFormat.glsl"
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1, MAPLET_IMAGE_FORMAT) uniform readonly MAPLET_IMAGE InputImage;
layout(set = 0, binding = 2, MAPLET_IMAGE_FORMAT) uniform writeonly MAPLET_IMAGE OutputImage;
layout(std140, set = 0, binding = 3) uniform MapletShaderParamsBlock
{
    uvec2 offset;
    uvec2 unused;
} MapletShaderParams;

const int Reach = 2;

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    // The scratch image has the maplet's size.
    ivec2 size = imageSize(OutputImage);
    if (any(greaterThanEqual(pixel, size))) {
        return;
    }
    ivec2 origin = ivec2(MapletShaderParams.offset);
    MAPLET_TEXEL texel = imageLoad(InputImage, origin + pixel);
    if (!mapletTexelHoldsContent(texel)) {
        bool found = false;
        for (int ring = 1; ring <= Reach && !found; ++ring) {
            for (int y = -ring; y <= ring && !found; ++y) {
                for (int x = -ring; x <= ring && !found; ++x) {
                    if (max(abs(x), abs(y)) != ring) {
                        continue;
                    }
                    ivec2 at = pixel + ivec2(x, y);
                    if (any(lessThan(at, ivec2(0))) || any(greaterThanEqual(at, size))) {
                        continue;
                    }
                    MAPLET_TEXEL neighbour = imageLoad(InputImage, origin + at);
                    if (mapletTexelHoldsContent(neighbour)) {
                        texel = neighbour;
                        found = true;
                    }
                }
            }
        }
    }
    imageStore(OutputImage, pixel, texel);
}
#endif
