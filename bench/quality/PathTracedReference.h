#pragma once

// A reference picture of the generated house made by our own path tracer, for where no path
// tracer of Blender's is at hand: light transport by Monte Carlo over the house's triangles (each
// pixel's samples spread over it; every bounce samples the cosine-weighted hemisphere, the sun is
// added at each surface through a shadow ray), the surfaces' diffuse light and GGX reflection
// (Schlick's Fresnel at 0.04, height-correlated Smith visibility, the glTF file's roughness), under
// our sky model (SkyModel: the renderer's own sky and sun). It measures how right the light on
// our surfaces is (sky light, ground bounce, shadows, reflections), not the sky model itself:
// the sky region matches ours by construction. Linear radiance per unit of the sun's
// irradiance above the air.

#include "FloatImage.h"
#include "GeneratedHouse.h"
#include "RegionMap.h"
#include "SkyModel.h"

namespace vistrel::bench::quality {

struct PathTracing {
    int samples = 64; // per pixel
    int bounces = 4; // surface interactions after the first
    bool glossy = true; // the surfaces' GGX reflection (false: their diffuse light alone)
};

// The GGX reflection of light from `l` towards `v` on a surface of normal `n` and GGX width `alpha`,
// times the light's cosine (as the renderer's surface model defines it).
float ggxTimesCosine(float alpha, const glm::vec3& n, const glm::vec3& v, const glm::vec3& l);

// Fills the picture on all cores; the same arguments give the same picture.
FloatImage pathTraceReference(const GeneratedHouse& house, const PinholeView& view, const SkyModel& sky,
                              const PathTracing& settings);

} // namespace vistrel::bench::quality
