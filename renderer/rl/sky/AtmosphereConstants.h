#pragma once

#include <cmath>

// The atmosphere of the sky shader ("SkyAtmosphere.glsl"), for the code that follows its air on
// the CPU: the air's constants come from the shaders' own table ("Sky/AirConstants.glsl"), so that
// the sky drawn and the light computed from it share one air.

namespace vistrel::renderer::rl::sky::atmosphere {

// The air's constants, the sky shader's own table.
#define AIR_NUMBER(name, value) inline constexpr double name = value;
#define AIR_COLOUR(name, red, green, blue) inline constexpr double name[3] = {red, green, blue};
#include "../../../shaders/Vistrel/Sky/AirConstants.glsl"
#undef AIR_NUMBER
#undef AIR_COLOUR

// The sky's viewer stands this high above the ground; the land below the horizon is seen as from
// LandViewHeight.
inline constexpr double ViewerHeight = 2.0;
// A little more than the dip of the land's horizon seen from LandViewHeight (sqrt(2 h / R),
// radians): views below the level are tilted down by it, so that each meets the land.
inline const double LandDip = 1.02 * std::sqrt(2.0 * LandViewHeight / PlanetRadius);
// The land around the model as the sky shows it below the horizon: fields and trees seen from
// afar (linear albedo), darker and duller than a lawn.
inline constexpr double LandAlbedo[3] = {0.10, 0.13, 0.07};

} // namespace vistrel::renderer::rl::sky::atmosphere
