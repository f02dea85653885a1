// Scale and bias of the reflectance at normal incidence in the split-sum GGX reflectance, by the
// view's cosine and the roughness: read from the BRDF lookup table "BrdfLookupTex" (which the
// including shader declares), or with BRDF_APPROXIMATION from an analytic fit of it.
vec2 reflectanceScaleBias(float nv, float roughness)
{
#if defined(BRDF_APPROXIMATION)
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * nv)) * r.x + r.y;
    return vec2(-1.04, 1.04) * a004 + r.zw;
#else
    return textureLod(BrdfLookupTex, vec2(nv, roughness), 0.0).rg;
#endif
}
