#pragma once

// What the ground's light in the house's shadow is made of, beside the sunlit ground's, from the
// house's geometry and our sky alone: our path tracer's picture of both regions with and without
// the surfaces' GGX reflection at one exposure (a comparison that matches each picture's exposure
// on its own, mostly over the sunlit ground, moves the shade by the sunlit ground's own
// reflection of the sun), and over the shaded ground's points the share of the GGX lobe's weight
// and of the cosine-weighted hemisphere that sees the sky, and the reflection's light over the
// diffuse light of the first bounce under the sky alone.

#include "GeneratedHouse.h"
#include "PathTracedReference.h"
#include "RegionMap.h"
#include "SkyModel.h"

namespace vistrel::bench::quality {

struct ShadeParts {
    // Our path tracer's mean luminance over the shaded and the sunlit ground, with the GGX
    // reflection and without it.
    double shadedGround = 0.0;
    double shadedGroundDiffuse = 0.0;
    double sunlitGround = 0.0;
    double sunlitGroundDiffuse = 0.0;
    // Over the shaded ground's points: the share of the lobe's weight (GGX times the cosine, the
    // ground's roughness) whose directions leave the house, the same share of the cosine-weighted
    // hemisphere, and the first bounce's reflected light over its diffuse light under the sky.
    double lobeSkyShare = 0.0;
    double hemisphereSkyShare = 0.0;
    double reflectionOverDiffuse = 0.0;
    int points = 0;
};

// The parts for `view`, the path tracer at a fifth of its size (at least 64 pixels across) and
// `samples` a pixel.
ShadeParts shadeParts(const GeneratedHouse& house, const PinholeView& view, const glm::vec3& towardsSun, int samples);

} // namespace vistrel::bench::quality
