// The surface model of the sun and the sky: diffuse light on the share of the albedo that the
// metalness leaves, and a GGX reflection (Trowbridge-Reitz distribution, height-correlated Smith
// visibility, Schlick's Fresnel) whose reflectance at normal incidence is 0.04 for dielectrics and
// the albedo for metals. The same GGX reflection as the artificial lights' area emitters.

const float Pi = 3.14159265;
// The reflectance of dielectric surfaces at normal incidence.
const float DielectricF0 = 0.04;
// The sun is a disc of half a degree: no reflection is sharper than its image.
const float SmallestSunAlpha = 0.004;

struct SurfaceReflection {
    vec3 diffuse;
    vec3 f0;
    float roughness;
};

SurfaceReflection surfaceReflection(vec3 albedo, float metalness, float roughness)
{
    SurfaceReflection s;
    s.diffuse = albedo * (1.0 - metalness);
    s.f0 = mix(vec3(DielectricF0), albedo, metalness);
    s.roughness = clamp(roughness, 0.0, 1.0);
    return s;
}

// The GGX reflection of light arriving from `l` towards `v` on a surface of normal `n`, times the
// light's cosine on the surface: multiplied by the light's irradiance (at normal incidence) it is
// the reflected radiance.
vec3 ggxReflectionTimesCosine(SurfaceReflection s, vec3 n, vec3 v, vec3 l)
{
    float nl = dot(n, l);
    float nv = dot(n, v);
    if (nl <= 0.0 || nv <= 0.0) {
        return vec3(0.0);
    }
    vec3 h = normalize(v + l);
    float nh = clamp(dot(n, h), 0.0, 1.0);
    float alpha = max(s.roughness * s.roughness, SmallestSunAlpha);
    float a2 = alpha * alpha;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    float distribution = a2 / (Pi * d * d);
    float visibility = 0.5 / (nl * sqrt(nv * nv * (1.0 - a2) + a2) + nv * sqrt(nl * nl * (1.0 - a2) + a2));
    // The fifth power by products: a software device runs pow as a logarithm and an exponential.
    float m = 1.0 - clamp(dot(v, h), 0.0, 1.0);
    float m2 = m * m;
    float schlick = m2 * m2 * m;
    vec3 fresnel = s.f0 + (vec3(1.0) - s.f0) * schlick;
    return fresnel * (distribution * visibility * nl);
}

// The radiance the sun reflects towards `v`, per unit of the sun colour (the radiance of a white
// diffuse surface facing the sun: its irradiance / pi), `cosine` being the sun's cosine on the
// surface as the caller clamps it.
vec3 sunOnSurface(SurfaceReflection s, vec3 n, vec3 v, vec3 l, float cosine)
{
    return s.diffuse * cosine + ggxReflectionTimesCosine(s, n, v, l) * Pi;
}
