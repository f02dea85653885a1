// Normals of one quarter of a height map (heights in alpha), drawn at full resolution into a
// quarter-sized target. Each normal comes from the central height differences of its texel,
// tilted away from rising height: n = normalize(h(x-1) - h(x+1), h(y-1) - h(y+1), 1 / strength),
// stored as n * 0.5 + 0.5; with INVERT_RELIEF (a negative bump amount) towards it, so that bumps
// become dents. Neighbours outside the image follow the source's wrap mode.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "HeightmapSource.glsl"

layout(location = 0) out vec4 outColor;

layout(std140, set = 0, binding = 0) uniform GenNormalmapParamsBlock
{
    vec2 offset;
    vec2 scale;
    vec2 texelSize;
    float layer;
    int unused;
    float inverseStrength;
} GenNormalmapParams;

float heightAt(vec2 texel)
{
    return sampleSource((texel + 0.5) * GenNormalmapParams.texelSize, GenNormalmapParams.layer).a;
}

void main()
{
    // The quarter's first texel: offset / texel size, which is w / 2 (rounded down) for the
    // right and bottom quarters.
    vec2 origin = floor(GenNormalmapParams.offset / GenNormalmapParams.texelSize + 0.01);
    vec2 texel = origin + floor(gl_FragCoord.xy);
    float dx = heightAt(texel - vec2(1.0, 0.0)) - heightAt(texel + vec2(1.0, 0.0));
    float dy = heightAt(texel - vec2(0.0, 1.0)) - heightAt(texel + vec2(0.0, 1.0));
#if defined(INVERT_RELIEF)
    dx = -dx;
    dy = -dy;
#endif
    vec3 n = normalize(vec3(dx, dy, GenNormalmapParams.inverseStrength));
#ifdef RGBA_OUTPUT
    outColor = vec4(n * 0.5 + 0.5, 0.0);
#else
    outColor = vec4(n * 0.5 + 0.5, 1.0);
#endif
}
#endif
