// Helpers shared by the test shaders.
#include "Constants.glsl"

vec4 scaledColor(vec4 color)
{
    return color * TEST_SCALE;
}
