// The texel index of a position's whole part without a float-to-integer conversion, which a
// software device (lavapipe) runs lane by lane, with compares and branches: the whole part added
// to 2^23 lies in the float's low mantissa bits. The same as ivec2(position) for positions from 0
// up to 2^23; not for negative ones.
#if !defined(WHOLE_TEXEL_GLSL)
#define WHOLE_TEXEL_GLSL
int wholeTexel(float position)
{
    return floatBitsToInt(floor(position) + 8388608.0) - 0x4B000000;
}

ivec2 wholeTexel(vec2 position)
{
    return floatBitsToInt(floor(position) + 8388608.0) - 0x4B000000;
}

// A whole number held in a float (an offset, which may be negative) as an integer, by the same
// bits: added to 1.5 x 2^23 it lies in the low mantissa bits. Exact from -2^22 to 2^22.
ivec2 wholeOffset(vec2 whole)
{
    return floatBitsToInt(whole + 12582912.0) - 0x4B400000;
}
#endif
