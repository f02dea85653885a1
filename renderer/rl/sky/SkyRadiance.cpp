#include "rl/sky/SkyRadiance.h"

#include "rl/sky/AtmosphereAir.h"
#include "rl/sky/MultipleScattering.h"

namespace vistrel::renderer::rl::sky {

namespace {

using namespace atmosphere;
constexpr int CopyViewSteps = 32;
constexpr int CopySunSteps = 12;

// The light the air scatters towards the viewer along the first `distance` metres of the ray;
// `viewDepth` receives the optical depth of that stretch.
glm::dvec3 inScattered(const glm::dvec3& origin, const glm::dvec3& direction, const glm::dvec3& sun, double distance,
                       const MultipleScattering* multiple, glm::dvec2& viewDepth)
{
    viewDepth = glm::dvec2(0.0);
    glm::dvec3 rayleigh(0.0), mie(0.0), more(0.0);
    for (int i = 0; i < CopyViewSteps; ++i) {
        // Steps grow with the square of the distance, short near the viewer where the air is
        // densest.
        const double start = distance * std::pow(double(i) / CopyViewSteps, 2.0);
        const double end = distance * std::pow(double(i + 1) / CopyViewSteps, 2.0);
        const glm::dvec3 position = origin + direction * (0.5 * (start + end));
        const glm::dvec2 density = densities(position) * (end - start);
        const glm::dvec2 toSample = viewDepth + 0.5 * density;
        viewDepth += density;
        if (multiple) {
            const double height = glm::length(position) - PlanetRadius;
            // Even light loses to the haze on its way only what the haze scatters evenly.
            more += evenExtinction(toSample) * (RayleighCoefficients * density.x + EvenHazeScattering * density.y)
                    * glm::dvec3(multiple->at(height, glm::dot(glm::normalize(position), sun)));
        }
        if (groundDistance(position, sun) > 0.0) {
            continue;
        }
        // With every order of scattering, the sunlight the haze scatters forwards on the sun's way
        // to the point still reaches it, from about the sun's direction: that way loses to the
        // haze only what it scatters evenly (the similarity relation), and the light scattered
        // twice, forwards and then towards the viewer, is counted. Without it the light of paths
        // through the same air on level ground came out 8 % short, the sun 20 degrees high.
        const glm::dvec2 sunDepth = sunOpticalDepth(position, sun, CopySunSteps);
        const glm::dvec3 transmittance =
            extinction(toSample) * (multiple ? evenExtinction(sunDepth) : extinction(sunDepth));
        rayleigh += transmittance * density.x;
        mie += transmittance * density.y;
    }
    const double mu = glm::dot(direction, sun);
    return rayleigh * RayleighCoefficients * rayleighPhase(mu) + mie * MieScattering * hazePhase(mu) + more;
}

} // namespace

SkyRadiance::SkyRadiance(const glm::vec3& towardsSun, std::shared_ptr<const MultipleScattering> multiple,
                         const glm::vec3& groundAlbedo)
    : m_sun(glm::normalize(glm::dvec3(towardsSun)))
    , m_multiple(std::move(multiple))
    , m_groundAlbedo(groundAlbedo)
{
}

SkyRadiance::~SkyRadiance() = default;

glm::vec3 SkyRadiance::radiance(const glm::vec3& given) const
{
    glm::dvec3 direction = glm::normalize(glm::dvec3(given));
    const double height = direction.y < 0.0 ? std::max(ViewerHeight, LandViewHeight) : ViewerHeight;
    if (direction.y < 0.0) {
        // Below the level every view meets the land, as the shader tilts it.
        direction = glm::normalize(glm::dvec3(direction.x, direction.y - LandDip, direction.z));
    }
    const glm::dvec3 origin(0.0, PlanetRadius + height, 0.0);
    const double ground = groundDistance(origin, direction);
    glm::dvec2 viewDepth;
    glm::dvec3 radiance =
        inScattered(origin, direction, m_sun, ground > 0.0 ? ground : sphereExit(origin, direction, AtmosphereRadius),
                    m_multiple.get(), viewDepth);
    if (ground > 0.0) {
        const glm::dvec3 position = origin + direction * ground;
        const double cosine = std::max(glm::dot(glm::normalize(position), m_sun), 0.0);
        const glm::dvec3 sunlight =
            cosine > 0.0 ? extinction(sunOpticalDepth(position, m_sun, CopySunSteps)) * cosine : glm::dvec3(0.0);
        // The sky's light on the land: pi times the sky's radiance half way up in the view's
        // direction, close to its mean over the upper half of the sphere.
        glm::dvec2 skyDepth;
        const glm::dvec3 up = glm::normalize(glm::dvec3(direction.x, 0.5, direction.z));
        const glm::dvec3 skylight =
            SkyPi
            * inScattered(origin, up, m_sun, sphereExit(origin, up, AtmosphereRadius), m_multiple.get(), skyDepth);
        radiance += m_groundAlbedo / SkyPi * (sunlight + skylight) * extinction(viewDepth);
    }
    return glm::vec3(radiance);
}

} // namespace vistrel::renderer::rl::sky
