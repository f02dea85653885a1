// The light model of artificial lights, shared by the deferred and the tiled light passes: the
// lights' records (bindings 3 and 4), their shadow maps (bindings 6 to 8 with CAST_SHADOWS) and
// shadeLight, the light of one light at a surface point. The includer chooses the light type
// (POINTLIGHT, SPOTLIGHT or HEMILIGHT) and includes GBufferEncoding.glsl first.
// AREA_LIGHT_MODE 1 shades line, rectangle and disc emitters by linearly transformed cosines
// (tables LtcMat and LtcAmp, bindings 12 and 13, and the roughness of the depth-normal cache's
// normal word): the diffuse light is the emitter's exact form factor, and a GGX reflection is
// added. Mode 2 estimates the same from random points on the emitter, as a noisy reference.
// Mode 0, and point emitters in every mode, keep the nearest-point model of shapeDiffuse.
// With IES_LOOKUP (point and hemispherical lights) a light whose colour word's top byte names a
// profile layer (255: none) of IesLookupTex (binding 14) sends its light by that profile.
// With CAST_SHADOWS and SS_SHADOWS above 0 the lights whose maps are drawn are also traced in
// screen space (ScreenSpaceShadows.glsl).
// With RAY_TRACED_SHADOWS the includer's rayTracedShadow (declared below, defined after the
// include) gives each light's shadow instead of the shadow maps.
layout(std430, set = 0, binding = 3) readonly buffer LightPosRadiusBuffer
{
    vec4 positionRadius[];
};
// Per light six words: the octahedral directions of the light's three axes, the colour word,
// the shape word (width and height in thirds of a metre, cone cosine, shape) and the intensity
// word (half-float intensity in its low half).
layout(std430, set = 0, binding = 4) readonly buffer LightDataPackedBuffer
{
    uint packedLights[];
};

#if defined(RAY_TRACED_SHADOWS)
// The share of the light's emitter (centre `centre`, `shape` of `dimensions` spanned by the axes
// `u` and `v`) that the point sees.
float rayTracedShadow(uint light, vec3 position, vec3 normal, vec3 centre, uint shape, vec2 dimensions, vec3 u,
                      vec3 v);
#elif defined(CAST_SHADOWS) && (defined(SPOTLIGHT) || defined(POINTLIGHT) || defined(HEMILIGHT))
#define LIGHT_SHADOWS
#if defined(SPOTLIGHT)
layout(set = 0, binding = 6) uniform sampler2DArrayShadow ShadowMaps;
#else
layout(set = 0, binding = 6) uniform samplerCubeArrayShadow ShadowMaps;
#endif
// Per light slot its shadow map's index, 65535 while it has none (or it is not drawn yet).
layout(std430, set = 0, binding = 7) readonly buffer ShadowMapIndexBuffer
{
    uint shadowMapIndices[];
};
#if defined(SPOTLIGHT) || defined(HEMILIGHT)
// Per shadow map: world space to the map's texture coordinates (spot lights), or world directions
// to the light's own axes (hemispherical lights).
layout(std430, set = 0, binding = 8) readonly buffer ShadowMatrixBuffer
{
    mat4 shadowMatrices[];
};
#endif
#endif

#if defined(LIGHT_SHADOWS)
#include "ScreenSpaceShadows.glsl"
#endif
#include "LightShapes.glsl"

// The solid angle of the quadrilateral p0..p3 seen from the origin.
float rectangleSolidAngle(vec3 d0, vec3 d1, vec3 d2, vec3 d3)
{
    vec3 e0 = normalize(cross(d0, d1));
    vec3 e1 = normalize(cross(d1, d2));
    vec3 e2 = normalize(cross(d2, d3));
    vec3 e3 = normalize(cross(d3, d0));
    float g0 = acos(clamp(dot(-e0, e1), -1.0, 1.0));
    float g1 = acos(clamp(dot(-e1, e2), -1.0, 1.0));
    float g2 = acos(clamp(dot(-e2, e3), -1.0, 1.0));
    float g3 = acos(clamp(dot(-e3, e0), -1.0, 1.0));
    float sum = g0 + g1 + g2 + g3;
    return isnan(sum) ? 0.0 : sum - 2.0 * Pi;
}

// The diffuse factor of the light's emitting shape at a surface point: `toLight` runs from the
// point to the light's centre, `u` and `v` are the light's second and third axes.
float shapeDiffuse(uint shape, vec2 dimensions, vec3 toLight, vec3 normal, vec3 u, vec3 v)
{
    float lengthSquared = dot(toLight, toLight);
    vec3 l = normalize(toLight);
    if (shape == ShapePoint) {
        return max(0.0, dot(l, normal)) / max(lengthSquared, 0.001);
    }
    if (shape == ShapeLine) {
        vec3 p0 = toLight - u * (dimensions.x * 0.5);
        vec3 p1 = toLight + u * (dimensions.x * 0.5);
        float l0 = length(p0);
        float l1 = length(p1);
        float cosine = clamp(0.5 * (dot(normal, p0) / l0 + dot(normal, p1) / l1), 0.0, 1.0);
        // For a short line the divisor is the squared distance: it falls off as a point does.
        return (1.0 / (2.0 * Pi)) * cosine / max(0.5 * (dot(p0, p1) + l0 * l1), 0.001);
    }
    if (shape == ShapeRect) {
        // Corners relative to the point; the rectangle spans the third axis by the width and
        // the second by the height.
        vec3 ha = v * (dimensions.x * 0.5);
        vec3 hb = u * (dimensions.y * 0.5);
        vec3 c0 = toLight - ha + hb;
        vec3 c1 = toLight - ha - hb;
        vec3 c2 = toLight + ha - hb;
        vec3 c3 = toLight + ha + hb;
        float omega = rectangleSolidAngle(c0, c1, c2, c3);
        float sum = clamp(dot(normalize(c0), normal), 0.0, 1.0) + clamp(dot(normalize(c1), normal), 0.0, 1.0)
                    + clamp(dot(normalize(c2), normal), 0.0, 1.0) + clamp(dot(normalize(c3), normal), 0.0, 1.0)
                    + clamp(dot(l, normal), 0.0, 1.0);
        return omega * 0.2 * sum / (Pi * dimensions.x * dimensions.y);
    }
    if (shape == ShapeDisc) {
        float discRadius = dimensions.x * 0.5;
        vec3 n = cross(u, v);
        if (dot(toLight, n) > 0.0) {
            n = -n;
        }
        return clamp(-dot(l, n), 0.0, 1.0) * clamp(dot(l, normal), 0.0, 1.0)
               / (Pi * Pi * (lengthSquared + discRadius * discRadius));
    }
    return 0.0;
}

#if AREA_LIGHT_MODE == 1 || AREA_LIGHT_MODE == 2
#define AREA_LIGHT_SURFACE
// The reflectance of dielectric surfaces at normal incidence.
const float SpecularF0 = 0.04;
#endif

#if AREA_LIGHT_MODE == 1
layout(set = 0, binding = 12) uniform sampler2D LtcMat;
layout(set = 0, binding = 13) uniform sampler2D LtcAmp;

#define AREA_LIGHT_LTC
const float LtcTableSize = 64.0;
const int MaxEmitterCorners = 8;
#endif

#if defined(AREA_LIGHT_SURFACE)
// What a surface point needs to shade area emitters. With linearly transformed cosines: the
// tangent frame whose x axis is the view's tangent direction and z the normal (as a
// transformation into it), the fitted lobe's inverse matrix in that frame, and the reflection's
// amplitude with Fresnel.
struct AreaSurface {
    vec3 normal;
    vec3 view;
    float alpha;
#if defined(AREA_LIGHT_LTC)
    mat3 toTangent;
    mat3 toLobe;
    float amplitude;
#endif
};

AreaSurface areaSurface(vec3 normal, vec3 view, float roughness)
{
    AreaSurface surface;
    surface.normal = normal;
    surface.view = view;
    surface.alpha = max(roughness * roughness, 1e-3);
#if defined(AREA_LIGHT_LTC)
    float cosTheta = clamp(dot(normal, view), 0.0, 1.0);
    vec2 uv = (vec2(clamp(roughness, 0.0, 1.0), sqrt(1.0 - cosTheta)) * (LtcTableSize - 1.0) + 0.5) / LtcTableSize;
    vec4 m = texture(LtcMat, uv);
    vec4 amplitude = texture(LtcAmp, uv);
    vec3 t1 = view - normal * dot(view, normal);
    if (dot(t1, t1) < 1e-8) {
        t1 = cross(normal, abs(normal.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0));
    }
    t1 = normalize(t1);
    surface.toTangent = transpose(mat3(t1, cross(normal, t1), normal));
    surface.toLobe = mat3(vec3(m.x, 0.0, m.z), vec3(0.0, 1.0, 0.0), vec3(m.y, 0.0, m.w)) * surface.toTangent;
    surface.amplitude = SpecularF0 * amplitude.x + amplitude.y;
#endif
    return surface;
}
#endif

#if AREA_LIGHT_MODE == 2
#define AREA_LIGHT_SAMPLED
const int EmitterSamples = 16;

uint hashWord(uint v)
{
    uint state = v * 747796405u + 2891336453u;
    uint word = ((state >> ((state >> 28u) + 4u)) ^ state) * 277803737u;
    return (word >> 22u) ^ word;
}

float nextRandom(inout uint seed)
{
    seed = hashWord(seed);
    return float(seed >> 8) * (1.0 / 16777216.0);
}

// The GGX reflection (height-correlated masking, Schlick's Fresnel) times the light's cosine.
float ggxReflection(vec3 normal, vec3 view, vec3 l, float alpha)
{
    float nl = dot(normal, l);
    float nv = max(dot(normal, view), 1e-4);
    if (nl <= 0.0) {
        return 0.0;
    }
    vec3 h = normalize(view + l);
    float nh = max(dot(normal, h), 0.0);
    float a2 = alpha * alpha;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    float lambdaView = 0.5 * (sqrt(1.0 + a2 * (1.0 - nv * nv) / (nv * nv)) - 1.0);
    float lambdaLight = 0.5 * (sqrt(1.0 + a2 * (1.0 - nl * nl) / (nl * nl)) - 1.0);
    float fresnel = SpecularF0 + (1.0 - SpecularF0) * pow(1.0 - clamp(dot(view, h), 0.0, 1.0), 5.0);
    return a2 / (Pi * d * d) * fresnel / (4.0 * nv * (1.0 + lambdaView + lambdaLight));
}

// The stochastic reference of ltcShape: the diffuse and the reflection's factor of a line,
// rectangle or disc emitter from random points on it (a line as a thin tube), with the same
// normalisation. Unbiased and noisy; `seed` varies with the point, the light and the frame.
vec2 sampledShape(uint shape, vec2 dimensions, vec3 toLight, vec3 u, vec3 v, AreaSurface surface, uint seed)
{
    vec3 n = cross(u, v);
    float areaOverNormalisation = shape == ShapeRect ? 1.0 : (shape == ShapeDisc ? 1.0 / Pi : 0.5);
    vec2 sum = vec2(0.0);
    for (int k = 0; k < EmitterSamples; ++k) {
        float x = nextRandom(seed);
        float y = nextRandom(seed);
        vec3 p;
        if (shape == ShapeRect) {
            p = toLight + (x - 0.5) * dimensions.x * v + (y - 0.5) * dimensions.y * u;
        } else if (shape == ShapeDisc) {
            float radius = 0.5 * dimensions.x * sqrt(x);
            float angle = 2.0 * Pi * y;
            p = toLight + radius * (cos(angle) * u + sin(angle) * v);
        } else {
            p = toLight + (x - 0.5) * dimensions.x * u;
        }
        float distanceSquared = max(dot(p, p), 1e-8);
        vec3 l = p * inversesqrt(distanceSquared);
        float emitterCosine = shape == ShapeLine ? length(cross(u, l)) : abs(dot(n, l));
        float geometry = emitterCosine / distanceSquared;
        sum.x += max(dot(surface.normal, l), 0.0) * geometry / Pi;
        sum.y += ggxReflection(surface.normal, surface.view, l, surface.alpha) * geometry;
    }
    return sum * (areaOverNormalisation / float(EmitterSamples));
}
#endif

#if defined(AREA_LIGHT_LTC)
// The clamped cosine's integral over the arc from a to b (unit vectors), before the 1 / (2 pi).
float ltcEdge(vec3 a, vec3 b)
{
    float x = clamp(dot(a, b), -1.0, 1.0);
    float thetaOverSine = x > 0.9999 ? 1.0 : acos(x) / sqrt(1.0 - x * x);
    return cross(a, b).z * thetaOverSine;
}

// The clamped cosine's integral over a convex polygon (corners relative to the surface point,
// taken into the cosine's space by `transform`), clipped to the upper hemisphere. Either face of
// the polygon counts.
float ltcPolygon(vec3 corners[MaxEmitterCorners], int count, mat3 transform)
{
    vec3 clipped[MaxEmitterCorners + 1];
    int n = 0;
    vec3 previous = transform * corners[count - 1];
    for (int i = 0; i < count; ++i) {
        vec3 current = transform * corners[i];
        if ((previous.z > 0.0) != (current.z > 0.0)) {
            clipped[n++] = mix(previous, current, previous.z / (previous.z - current.z));
        }
        if (current.z > 0.0) {
            clipped[n++] = current;
        }
        previous = current;
    }
    if (n < 3) {
        return 0.0;
    }
    vec3 first = normalize(clipped[0]);
    vec3 a = first;
    float sum = 0.0;
    for (int i = 1; i < n; ++i) {
        vec3 b = normalize(clipped[i]);
        sum += ltcEdge(a, b);
        a = b;
    }
    sum += ltcEdge(a, first);
    return abs(sum) / (2.0 * Pi);
}

// The diffuse factor (as shapeDiffuse gives it) and the reflection's factor of a line,
// rectangle or disc emitter. The emitters are polygons: the rectangle itself, the disc as the
// octagon of its area, and the line as a narrow strip along it that faces the point, which a
// thin tube appears as. Each is normalised so that from afar it gives what shapeDiffuse gives.
vec2 ltcShape(uint shape, vec2 dimensions, vec3 toLight, vec3 u, vec3 v, AreaSurface surface)
{
    vec3 corners[MaxEmitterCorners];
    int count = 4;
    float normalisation;
    if (shape == ShapeRect) {
        vec3 ha = v * (dimensions.x * 0.5);
        vec3 hb = u * (dimensions.y * 0.5);
        corners[0] = toLight - ha + hb;
        corners[1] = toLight - ha - hb;
        corners[2] = toLight + ha - hb;
        corners[3] = toLight + ha + hb;
        normalisation = dimensions.x * dimensions.y;
    } else if (shape == ShapeDisc) {
        float discRadius = dimensions.x * 0.5;
        // The regular octagon of the disc's area.
        float octagonRadius = discRadius * 1.05390;
        for (int i = 0; i < 8; ++i) {
            float angle = float(i) * (Pi / 4.0);
            corners[i] = toLight + octagonRadius * (cos(angle) * u + sin(angle) * v);
        }
        count = 8;
        normalisation = Pi * Pi * discRadius * discRadius;
    } else {
        vec3 across = cross(u, toLight);
        float distanceToAxis = length(across);
        across = distanceToAxis > 1e-4 ? across / distanceToAxis
                                       : normalize(cross(u, abs(u.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0)));
        float width = 0.05 * max(distanceToAxis, 0.01);
        vec3 along = u * (dimensions.x * 0.5);
        vec3 side = across * (width * 0.5);
        corners[0] = toLight - along - side;
        corners[1] = toLight + along - side;
        corners[2] = toLight + along + side;
        corners[3] = toLight - along + side;
        normalisation = 2.0 * dimensions.x * width;
    }
    float diffuse = ltcPolygon(corners, count, surface.toTangent);
    float reflection = ltcPolygon(corners, count, surface.toLobe) * surface.amplitude;
    return vec2(diffuse, reflection) / normalisation;
}
#endif

#if defined(LIGHT_SHADOWS)
// The share of the light that reaches a point: the maps hold 1 - distance / radius of the
// nearest caster from the light, compared with the point's own (larger is nearer). The point is
// first moved off its surface by one and a half texels of the map at its distance, so that a lit
// surface seen at a grazing angle does not shadow itself. `coneCosine` is the cosine of half the
// map's opening angle. Hemispherical lights share a cube by pairs (maps 2k and 2k + 1 in cube k),
// its faces along the light's axes, the odd light's turned half a turn about its z axis; nothing
// behind a hemispherical light's base plane is lit by it.
float lightShadow(uint light, vec3 position, vec3 normal, vec4 sphere, float coneCosine)
{
    uint index = shadowMapIndices[light];
    if (index == 65535u) {
        return 1.0;
    }
    float halfWidth = sqrt(max(1.0 - coneCosine * coneCosine, 0.0)) / max(coneCosine, 1e-3);
    float texelSize = 2.0 * halfWidth / float(textureSize(ShadowMaps, 0).x) * length(position - sphere.xyz);
    position += normal * (1.5 * texelSize);
    vec3 fromLight = position - sphere.xyz;
    float reference = 1.0 - length(fromLight) / sphere.w;
#if defined(SPOTLIGHT)
    vec4 texel = shadowMatrices[index] * vec4(position, 1.0);
    if (texel.w <= 0.0) {
        return 1.0;
    }
    texel.xy /= texel.w;
    if (any(lessThan(texel.xy, vec2(0.0))) || any(greaterThan(texel.xy, vec2(1.0)))) {
        return 1.0;
    }
    // Four taps around the texel soften the edge of the shadow.
    vec2 step = 0.5 / vec2(textureSize(ShadowMaps, 0).xy);
    float lit = texture(ShadowMaps, vec4(texel.xy + vec2(-step.x, -step.y), float(index), reference))
                + texture(ShadowMaps, vec4(texel.xy + vec2(step.x, -step.y), float(index), reference))
                + texture(ShadowMaps, vec4(texel.xy + vec2(-step.x, step.y), float(index), reference))
                + texture(ShadowMaps, vec4(texel.xy + vec2(step.x, step.y), float(index), reference));
    return lit * 0.25;
#elif defined(HEMILIGHT)
    vec3 local = mat3(shadowMatrices[index]) * fromLight;
    if (local.x < 0.0) {
        return 0.0;
    }
    if ((index & 1u) != 0u) {
        local.xy = -local.xy;
    }
    return texture(ShadowMaps, vec4(local, float(index >> 1)), reference);
#else
    return texture(ShadowMaps, vec4(fromLight, float(index)), reference);
#endif
}
#endif

#if defined(IES_LOOKUP)
// The lamp makers' photometric profiles, one layer each: row j holds the angle j / 256 x 180
// degrees from the light's direction axis, column k the angle k / 512 x 360 degrees around it from
// its second axis; values relative to the profile's peak (the light's intensity is its peak).
layout(set = 0, binding = 14) uniform sampler2DArray IesLookupTex;

float iesFactor(uint layer, vec3 fromLight, vec3 axis, vec3 u, vec3 v)
{
    vec3 d = normalize(fromLight);
    vec2 angles = vec2(fract(atan(dot(d, v), dot(d, u)) / (2.0 * Pi) + 1.0),
                       acos(clamp(dot(d, axis), -1.0, 1.0)) / Pi);
    vec2 size = vec2(textureSize(IesLookupTex, 0).xy);
    return texture(IesLookupTex, vec3((angles * size + 0.5) / size, float(layer))).r;
}
#endif

#if defined(AREA_LIGHT_SURFACE)
// With the surface's view and roughness: line, rectangle and disc emitters by linearly transformed
// cosines (mode 1) or their stochastic reference (mode 2), their reflection added to `reflection`.
vec3 shadeLight(uint i, vec3 position, vec3 normal, AreaSurface surface, inout vec3 reflection)
#else
vec3 shadeLight(uint i, vec3 position, vec3 normal)
#endif
{
    vec4 sphere = positionRadius[i];
    if (sphere.w <= 0.0) {
        return vec3(0.0); // an empty slot
    }
    vec3 toLight = sphere.xyz - position;
    float a = smoothDistanceAttenuation(dot(toLight, toLight), 1.0 / (sphere.w * sphere.w));
    if (a <= 0.0) {
        return vec3(0.0);
    }
    uint base = i * 6u;
    uint colourWord = packedLights[base + 3u];
    uint shapeWord = packedLights[base + 4u];
    uint intensityWord = packedLights[base + 5u];
    uint shape = shapeWord >> 24;
    vec2 dimensions = vec2(shapeWord & 0xFFu, (shapeWord >> 8) & 0xFFu) / 255.0 * 3.0;
    vec3 u = decodeDirection(packedLights[base + 1u]);
    vec3 v = decodeDirection(packedLights[base + 2u]);
#if defined(IES_LOOKUP)
    uint iesLayer = colourWord >> 24;
    if (iesLayer != 255u) {
        a *= iesFactor(iesLayer, -toLight, decodeDirection(packedLights[base]), u, v);
    }
#endif
#if defined(SPOTLIGHT) || defined(HEMILIGHT)
    bool cone = shape == ShapePoint;
#if defined(SPOTLIGHT)
    cone = true;
#endif
    if (cone) {
        vec3 direction = decodeDirection(packedLights[base]);
        float h = float((shapeWord >> 16) & 0xFFu) / 255.0;
        float t = (dot(direction, -normalize(toLight)) - h) / (1.0 - h);
        t = clamp(max(t, 0.0) * 1.5, 0.0, 1.0);
        a *= t * t * (3.0 - 2.0 * t);
    }
#endif
#if defined(AREA_LIGHT_SURFACE)
    float reflected = 0.0;
    if (shape == ShapeLine || shape == ShapeRect || shape == ShapeDisc) {
#if defined(AREA_LIGHT_LTC)
        vec2 factors = ltcShape(shape, dimensions, toLight, u, v, surface);
#else
        uint seed = hashWord(floatBitsToUint(position.x)
                             ^ hashWord(floatBitsToUint(position.y)
                                        ^ hashWord(floatBitsToUint(position.z) ^ hashWord(i ^ CameraDataUbo.randomSeed))));
        vec2 factors = sampledShape(shape, dimensions, toLight, u, v, surface, seed);
#endif
        reflected = a * factors.y;
        a *= factors.x;
    } else {
        a *= shapeDiffuse(shape, dimensions, toLight, normal, u, v);
    }
#else
    a *= shapeDiffuse(shape, dimensions, toLight, normal, u, v);
#endif
#if defined(RAY_TRACED_SHADOWS)
    if (a > 0.0) {
        float shadow = rayTracedShadow(i, position, normal, sphere.xyz, shape, dimensions, u, v);
        a *= shadow;
#if defined(AREA_LIGHT_SURFACE)
        reflected *= shadow;
#endif
    }
#elif defined(LIGHT_SHADOWS)
    if (a > 0.0) {
#if defined(SPOTLIGHT)
        float mapCone = float((shapeWord >> 16) & 0xFFu) / 255.0;
#else
        float mapCone = 0.70710678; // a cube face spans 90 degrees
#endif
        float shadow = lightShadow(i, position, normal, sphere, mapCone);
#if defined(SCREEN_SPACE_SHADOWS)
        // What the map's texels are too coarse for: the contacts of a light that casts shadows.
        if (shadow > 0.0 && shadowMapIndices[i] != 65535u) {
            float lightDistance = length(toLight);
            shadow *= screenSpaceShadow(position, normal, toLight / lightDistance, lightDistance);
        }
#endif
        a *= shadow;
#if defined(AREA_LIGHT_SURFACE)
        reflected *= shadow;
#endif
    }
#endif
    vec3 colour = vec3(colourWord & 0xFFu, (colourWord >> 8) & 0xFFu, (colourWord >> 16) & 0xFFu) / 255.0;
    float intensity = unpackHalf2x16(intensityWord & 0xFFFFu).x * intensityPerFlux(shape);
#if defined(AREA_LIGHT_SURFACE)
    reflection += colour * (reflected * intensity / Pi);
#endif
    return colour * (a * intensity / Pi);
}
