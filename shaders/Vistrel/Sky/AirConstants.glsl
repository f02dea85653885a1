// The constants of the sky's air, one set for the sky shader (Air.glsl) and for the renderer's
// code that follows the same air on the processor (rl/sky/AtmosphereConstants.h): each includes
// this table with its own AIR_NUMBER(name, value) and AIR_COLOUR(name, red, green, blue). Radii,
// heights and scale heights in metres, scattering per metre; the planet's centre lies
// PlanetRadius below the ground.
AIR_NUMBER(PlanetRadius, 6360e3)
AIR_NUMBER(AtmosphereRadius, 6420e3)
AIR_NUMBER(RayleighScaleHeight, 8000.0)
AIR_NUMBER(MieScaleHeight, 1200.0)
AIR_COLOUR(RayleighScattering, 5.8e-6, 13.5e-6, 33.1e-6)
// The haze of a clear day: an optical depth of 0.053 (scattering 0.048), for which the sky's light
// on level ground stands to the sun's as in Bird and Hulstrom's clear sky (aerosol optical depth
// 0.1 at 500 nm) within a few per cent, the sun 20 to 65 degrees high.
AIR_NUMBER(MieScattering, 40e-6)
// Haze absorbs a tenth of what it scatters.
AIR_NUMBER(MieExtinction, 1.1 * MieScattering)
// The haze's asymmetry: it scatters mostly forwards.
AIR_NUMBER(MieAnisotropy, 0.76)
// The land below the horizon is seen as from this height over it.
AIR_NUMBER(LandViewHeight, 50.0)
// The sun's colour above the air (its spectrum's red, green and blue relative to red), with which
// the surfaces are lit.
AIR_COLOUR(SunColourAboveTheAir, 1.0, 129443.6171875 / 144809.875, 127098.90625 / 144809.875)
