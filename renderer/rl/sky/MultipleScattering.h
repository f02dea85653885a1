#pragma once

// The light the air scatters more than once, for the sky shader ("SkyAtmosphere.glsl") and its
// CPU copy (SkyRadiance). Each point of the air receives, besides the sunlight it scatters once,
// the light the rest of the air and the ground scattered towards it; that light varies slowly
// over the sphere, so it is taken as coming evenly from all sides and scattered on evenly: its
// second order is the sunlight scattered once by the air around the point and the light of the
// ground it sees (lit by the sun and by the sky's light scattered once), averaged over all
// directions, and the higher orders follow as a geometric series of the share of even light the
// surroundings send back (1 / (1 - that share)): the air's, and the ground's of the even light
// the air above it sends down to it (a level ground does not light itself). The table holds the result
// per unit of the sun's irradiance above the air and per unit of the point's scattering
// coefficient, over the height and the cosine of the sun's zenith angle at the point; a sample of
// the view ray adds its scattering coefficient times the table's value. The haze, which scatters
// mostly forwards, takes part in that even light by the similarity relation (EvenHazeScattering
// in AtmosphereAir.h). Built once on the CPU for a ground albedo (a few tens of milliseconds);
// read-only afterwards, any thread.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace vistrel::renderer::rl::sky {

class MultipleScattering {
public:
    // The table's rows: heights at the squares of even steps from the ground to the top of the
    // air (dense near the ground, where the air is); columns: the sun's cosine from -1 to 1.
    static constexpr int Heights = 8;
    static constexpr int SunCosines = 32;

    explicit MultipleScattering(const glm::vec3& groundAlbedo);
    // The table for this albedo, built on the first call and kept for the following calls with the
    // same albedo (the latest one is kept); any thread.
    static std::shared_ptr<const MultipleScattering> forAlbedo(const glm::vec3& groundAlbedo);

    // The radiance scattered on per unit of scattering coefficient at this height (metres above
    // the ground) for a sun at this zenith cosine, interpolated as the shader does.
    glm::vec3 at(double height, double sunCosine) const noexcept;
    // The table row by row (height), sun cosine fastest, as the shader's block holds it (w = 0).
    const std::vector<glm::vec4>& texels() const noexcept { return m_texels; }
    const glm::vec3& groundAlbedo() const noexcept { return m_groundAlbedo; }

private:
    glm::vec3 m_groundAlbedo;
    std::vector<glm::vec4> m_texels;
};

} // namespace vistrel::renderer::rl::sky
