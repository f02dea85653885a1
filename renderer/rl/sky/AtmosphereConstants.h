#pragma once

#include <cmath>

// The atmosphere of the sky shader ("SkyAtmosphere.glsl", whose constants these are), for the
// code that follows its air on the CPU: radii and scale heights in metres, scattering per metre,
// red, green and blue.

namespace vistrel::renderer::rl::sky::atmosphere {

inline constexpr double PlanetRadius = 6360e3;
inline constexpr double AtmosphereRadius = 6420e3;
inline constexpr double RayleighScaleHeight = 8000.0;
inline constexpr double MieScaleHeight = 1200.0;
inline constexpr double RayleighScattering[3] = {5.8e-6, 13.5e-6, 33.1e-6};
// The haze of a clear day: an optical depth of 0.053 (scattering 0.048), for which the sky's light
// on level ground stands to the sun's as in Bird and Hulstrom's clear sky (aerosol optical depth
// 0.1 at 500 nm) within a few per cent, the sun 20 to 65 degrees high.
inline constexpr double MieScattering = 40e-6;
// Haze absorbs a tenth of what it scatters.
inline constexpr double MieExtinction = 1.1 * MieScattering;
inline constexpr double MieAnisotropy = 0.76;
// The sky's viewer stands this high above the ground; the land below the horizon is seen as from
// LandViewHeight.
inline constexpr double ViewerHeight = 2.0;
inline constexpr double LandViewHeight = 50.0;
// A little more than the dip of the land's horizon seen from LandViewHeight (sqrt(2 h / R),
// radians): views below the level are tilted down by it, so that each meets the land.
inline const double LandDip = 1.02 * std::sqrt(2.0 * LandViewHeight / PlanetRadius);
// The land around the model as the sky shows it below the horizon: fields and trees seen from
// afar (linear albedo), darker and duller than a lawn.
inline constexpr double LandAlbedo[3] = {0.10, 0.13, 0.07};
// The sun's colour above the air (its spectrum's red, green and blue relative to red), with which
// the surfaces are lit.
inline constexpr double SunColourAboveTheAir[3] = {1.0, 129443.6171875 / 144809.875, 127098.90625 / 144809.875};

} // namespace vistrel::renderer::rl::sky::atmosphere
