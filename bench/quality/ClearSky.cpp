#include "ClearSky.h"

#include <cmath>
#include <numbers>

namespace vistrel::bench::quality {

// Their air mass (Kasten's), the broadband transmittances of Rayleigh scattering, ozone, the
// uniformly mixed gases, water vapour and aerosols, the aerosols' absorption (K1 = 0.1) and
// scattering; the sky's light from the molecules' half and the aerosols' forward share of what
// they scatter, and the light the ground and the sky send back and forth (the sky's albedo 0.0685
// plus the aerosols' backward share).
double birdSkyOverSun(double elevation, double groundAlbedo)
{
    constexpr double Aerosol500 = 0.1, Aerosol380 = 0.143, Water = 1.5, Ozone = 0.3, Pressure = 1013.0;
    constexpr double ForwardShare = 0.84;
    const double zenith = 90.0 - elevation;
    const double cosine = std::cos(zenith * std::numbers::pi / 180.0);
    const double m = 1.0 / (cosine + 0.15 * std::pow(93.885 - zenith, -1.25));
    const double mp = m * Pressure / 1013.0;
    const double rayleigh = std::exp(-0.0903 * std::pow(mp, 0.84) * (1.0 + mp - std::pow(mp, 1.01)));
    const double xo = Ozone * m;
    const double ozone = 1.0 - 0.1611 * xo * std::pow(1.0 + 139.48 * xo, -0.3035)
                         - 0.002715 * xo / (1.0 + 0.044 * xo + 0.0003 * xo * xo);
    const double gases = std::exp(-0.0127 * std::pow(mp, 0.26));
    const double xw = Water * m;
    const double water = 1.0 - 2.4959 * xw / (std::pow(1.0 + 79.034 * xw, 0.6828) + 6.385 * xw);
    const double tau = 0.2758 * Aerosol380 + 0.35 * Aerosol500;
    const double aerosol = std::exp(-std::pow(tau, 0.873) * (1.0 + tau - std::pow(tau, 0.7088)) * std::pow(m, 0.9108));
    const double absorbed = 1.0 - 0.1 * (1.0 - m + std::pow(m, 1.06)) * (1.0 - aerosol);
    const double scattered = aerosol / absorbed;
    const double direct = 0.9662 * rayleigh * ozone * gases * water * aerosol * cosine;
    const double sky = 0.79 * cosine * ozone * gases * water * absorbed
                       * (0.5 * (1.0 - rayleigh) + ForwardShare * (1.0 - scattered)) / (1.0 - m + std::pow(m, 1.02));
    const double skyAlbedo = 0.0685 + (1.0 - ForwardShare) * (1.0 - scattered);
    const double total = (direct + sky) / (1.0 - groundAlbedo * skyAlbedo);
    return (total - direct) / direct;
}

} // namespace vistrel::bench::quality
