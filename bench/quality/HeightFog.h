#pragma once

// Our renderer's height fog as the reference's medium: its density over the ground and its height
// falloff as the renderer's fog takes them from "r_fog" and "r_fogHeight" (rl::Fog), the share of
// its extinction that the sky's air molecules and its haze scatter (the fog is the sky's own air
// near the ground), and its optical depth along a segment as the fog's shader integrates it.

#include <glm/vec3.hpp>

#include <string>

namespace vistrel::bench::quality {

struct HeightFog {
    // Extinction per metre at the ground and its falloff per metre of height.
    double density = 0.0;
    double falloff = 0.0;
    double groundHeight = 0.0;

    // The fog of the renderer's console variables.
    static HeightFog fromVariables(double fog, double fogHeight, double groundHeight);
    // At the variables' defaults (r_fog 0.1, r_fogHeight 70) over the generated house's ground.
    static HeightFog defaults();

    // The shares of the extinction the molecules and the haze scatter, per channel (the rest the
    // haze absorbs), and the haze's anisotropy.
    static glm::dvec3 moleculeShare();
    static glm::dvec3 hazeShare();
    static double hazeAnisotropy();

    // The light our fog scatters towards the eye per unit of its optical depth, looking along
    // `view` in the open (sunlit, under the whole sky), as rl::Fog::LightOf and the fog's shader
    // give it: the sun through the sky's air by the molecules' and the haze's phases and the sky's
    // light scattered more than once (its table for a ground of `groundAlbedo`). Luminance per
    // unit of the sun's illuminance at normal incidence at the ground.
    static double sourceOverSun(const glm::dvec3& towardsSun, const glm::dvec3& view, const glm::dvec3& groundAlbedo);

    // The integral of the density along the segment (y up).
    double opticalDepth(const glm::dvec3& from, const glm::dvec3& to) const;
    // render_reference.py's fog=... value: density, falloff, ground, the molecules' and the haze's
    // shares, the haze's anisotropy and the weight of the view's angles in the fit of the phase that
    // Cycles mixes from lobes (the reference's fog scatters as ours does, within a few per cent there).
    std::string blenderArgument() const;
};

} // namespace vistrel::bench::quality
