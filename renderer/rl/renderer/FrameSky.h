#pragma once

// The sky and sun of one frame, shared by the desktop and the web frame renderer: the atmosphere
// takes the sun's physical strength, the cube maps and the sky box are brought up to date, and
// the sun's shadow maps take the frame's sun and shadow-map resolution.

#include "rl/passes/CompositeBackground.h"

#include "foundation/math/Color.h"

#include <glm/vec3.hpp>

class IWatchdog;

namespace vistrel::renderer {
class CVarRegistry;
class CubemapManager;
} // namespace vistrel::renderer

namespace vistrel::renderer::world {
class TimeOfDay;
}

namespace vistrel::renderer::rl {

class AtmosphereRenderer;
class RenderingMode;
class SkyBoxDrawer;
class SunShadowsBase;

struct FrameSky {
    // The views' background: the sky box, the sun occlusion and, when loaded, the horizon plate.
    CompositeBackground background;
    // Towards the sun, unit length (straight up without a sun vector).
    glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};
    // The radiance of a white surface facing the sun (black once it has set).
    Color sunColor{0.0f};
    float sunIlluminance = 0.0f;

    bool isSunUp() const noexcept { return sunColor.r > 0.0f; }
};

FrameSky updateFrameSky(const CVarRegistry& registry, const world::TimeOfDay& timeOfDay,
                        const RenderingMode& renderingMode, AtmosphereRenderer& atmosphere, CubemapManager& cubemaps,
                        SkyBoxDrawer& skyBoxDrawer, SunShadowsBase& sunShadows, IWatchdog* watchdog);

} // namespace vistrel::renderer::rl
