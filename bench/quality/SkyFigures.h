#pragma once

// The sky-to-sun balance of a clear sky at one sun elevation, as luminance relative to the sun's
// illuminance at normal incidence at the ground: the sky's irradiance on level ground, its
// radiance at the zenith, along the horizon (mean over the azimuths), from 1 to 15 degrees up (the
// sky a view of a house shows; mean over the band) and 30 degrees up opposite the sun; and the
// sun's transmittance through the air. From our sky (the renderer's CPU copy, SkyModel) and from
// a published clear-sky model: the ASHRAE clear-day model for June (direct normal irradiance
// A exp(-B / sin h), diffuse on level ground C times it; A = 1088 W/m2, B = 0.205, C = 0.134) with
// the CIE standard clear sky (type 12) for how the sky's radiance is spread over it. Blender's
// physical sky is measured by sky_figures.py into the same figures.

#include "FloatImage.h"
#include "RegionMap.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace vistrel::bench::quality {

struct SkyFigures {
    double elevation = 0.0; // degrees
    double skyOnLevelGround = 0.0;
    double zenith = 0.0;
    double horizon = 0.0;
    double lowSky = 0.0;
    double awayFromSun30 = 0.0;
    // The sun's illuminance at normal incidence at the ground over that above the air; 0 where
    // unknown.
    double sunTransmittance = 0.0;
};

// The CIE standard general sky (CIE S 011/E:2003) of one of its clear types at a sun: 12, clear
// with low turbidity, or 13, clear and polluted. Its luminance in a direction (y up; below the
// horizon the horizon's) per unit of the sun's illuminance at normal incidence at the ground,
// scaled so that its irradiance on level ground over the sun's at normal incidence is
// `diffuseOverSun` ("DHI / DNI").
class CieClearSky {
public:
    CieClearSky(int type, const glm::dvec3& towardsSun, double diffuseOverSun);
    double radiance(const glm::dvec3& direction) const;

private:
    double relative(const glm::dvec3& direction) const;

    double m_a, m_b, m_c, m_d, m_e;
    glm::dvec3 m_sun;
    double m_scale = 1.0;
};

SkyFigures ourSkyFigures(double elevationDegrees);

// The light on a vertical face turned towards the sun's azimuth or away from it, per unit of the
// sun's illuminance at normal incidence at the ground: from the sky above the horizon and from
// the land below it (our sky model over land of `landAlbedo` everywhere: its radiance seen from
// the face's height, lit by the sun and the sky through the haze), beside what physics gives on
// the same figures: half the level ground's sky light for an even sky and the CIE clear sky's
// (type 12) of the same light on level ground, and the land's albedo times the light on level
// ground (sun and sky) over two, the bounce of an endless even ground.
struct VerticalFaceLight {
    double elevation = 0.0; // degrees
    double skyOnLevelGround = 0.0;
    double sunOnLevelGround = 0.0;
    double skyAway = 0.0, skyTowards = 0.0;
    double landAway = 0.0, landTowards = 0.0;
    double cieSkyAway = 0.0, cieSkyTowards = 0.0;
    double evenSky = 0.0; // half the level ground's
    double groundBounce = 0.0;
};
VerticalFaceLight verticalFaceLight(double elevationDegrees, const glm::vec3& landAlbedo);
SkyFigures publishedClearSkyFigures(double elevationDegrees);
// From the JSON that sky_figures.py writes; empty with a message when unreadable.
std::vector<SkyFigures> blenderSkyFigures(const std::string& json, std::string& error);

// Our sky (the renderer's CPU copy, over the land of `landAlbedo`, the sun `elevationDegrees`
// high) as a table of luminance-scaled colour per unit of the sun's illuminance at normal incidence
// at the ground, scaled so that its irradiance on level ground over the sun's is `diffuseOverSun`:
// `columns` turns from the sun's azimuth, 0 (towards the sun) to 180 degrees, left to right, and
// `rows` heights from 90 degrees up (the top row) to 90 down, each at its cell's middle; below the
// horizon the land. The sky is the same on both sides of the sun.
FloatImage ourSkyTable(double elevationDegrees, const glm::vec3& landAlbedo, double diffuseOverSun, int columns,
                       int rows);

// A picture's sky region along its camera's rays, each sky as luminance per unit of its own sun's
// illuminance at normal incidence at the ground: the reference's, our sky model's (the renderer's
// CPU copy over the land of `landAlbedo`), the same scattering sunlight once only, and our
// picture's, scaled by `exposure` to the reference's; beside them the CIE clear skies of types 12
// and 13 whose light on level ground over the sun's at normal incidence is `diffuseOverSun`.
struct SkyAlongRays {
    double reference = 0.0;
    double model = 0.0;
    double singleScattering = 0.0;
    double picture = 0.0;
    double cieClear = 0.0;
    double ciePolluted = 0.0;
};
SkyAlongRays skyAlongRays(const PinholeView& view, const RegionMap& regions, const glm::vec3& towardsSun,
                          const glm::vec3& landAlbedo, double diffuseOverSun, const FloatImage& reference,
                          double referenceSun, const FloatImage& ours, double exposure);
// The sun's luminance from the JSON render_reference.py writes beside its picture; 0 with a
// message when unreadable.
double blenderSunLuminance(const std::string& json, std::string& error);

} // namespace vistrel::bench::quality
