// Interleaved gradient noise: a number in [0, 1) for a pixel position, spread so that neighbouring
// pixels take far apart values (a pattern without low frequencies), for the passes that turn or
// dither each pixel their own way without a noise texture.
#if !defined(INTERLEAVED_GRADIENT_NOISE_GLSL)
#define INTERLEAVED_GRADIENT_NOISE_GLSL
float interleavedGradientNoise(vec2 position)
{
    return fract(52.9829189 * fract(dot(position, vec2(0.06711056, 0.00583715))));
}
#endif
