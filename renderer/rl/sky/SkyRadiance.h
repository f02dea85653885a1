#pragma once

// The sky shader's ("SkyAtmosphere.glsl") radiance on the CPU, for a white sun of unit irradiance
// above the air: sunlight scattered once by air molecules and haze in a spherical atmosphere, the
// light the air scatters more than once (MultipleScattering, left out when none is given), and
// below the horizon the land beyond the model lit by the sun and the sky, seen as from the
// shader's height over the land through the haze in front of it. More steps than the shader
// takes. Read-only after construction, any thread.

#include <glm/vec3.hpp>

#include <memory>

namespace vistrel::renderer::rl::sky {

class MultipleScattering;

class SkyRadiance {
public:
    // `towardsSun` need not be normalised; `multiple` may be empty (single scattering only).
    SkyRadiance(const glm::vec3& towardsSun, std::shared_ptr<const MultipleScattering> multiple,
                const glm::vec3& groundAlbedo);
    ~SkyRadiance();

    // The radiance seen from the sky's viewer in a direction (need not be normalised).
    glm::vec3 radiance(const glm::vec3& direction) const;
    const glm::dvec3& towardsSun() const noexcept { return m_sun; }

private:
    glm::dvec3 m_sun;
    std::shared_ptr<const MultipleScattering> m_multiple;
    glm::dvec3 m_groundAlbedo;
};

} // namespace vistrel::renderer::rl::sky
