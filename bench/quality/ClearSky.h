#pragma once

// Bird and Hulstrom's clear sky (1981), from its published broadband equations: the diffuse
// irradiance on level ground over the direct beam's on it ("DHI / (DNI sin h)") for a sun
// `elevation` degrees high over a ground of `groundAlbedo`. Aerosol optical depth 0.1 at 500 nm
// (0.143 at 380 nm, an Angstrom exponent of 1.3), precipitable water 1.5 cm, ozone 0.3 cm,
// sea-level pressure, the aerosols' forward scattering share 0.84.

namespace vistrel::bench::quality {

double birdSkyOverSun(double elevation, double groundAlbedo);

} // namespace vistrel::bench::quality
