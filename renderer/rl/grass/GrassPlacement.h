#pragma once

// Where grass grows this frame: the draw distance for a camera, whether a camera can show grass
// at all, and the square raster around the camera into which the grass position pass
// rasterises the grass surfaces from above (its camera, its size in cells and the rectangle of
// cells that the distance-limited view covers). Pure functions of the camera, the grass settings
// and the scene's bounds.

#include "rl/settings/RenderSettingsTypes.h"

#include "foundation/math/Aabb.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl::grass {

// The raster never has more cells than this per side; beyond, its cells grow instead.
inline constexpr uint32_t MaxRasterCells = 8192;

struct GrassRaster {
    glm::mat4 viewProjection{1.0f};
    glm::uvec2 size{0};
    // Offset (x, y) and extent (z, w) in cells of the part the view covers.
    glm::uvec4 rect{0};
    // Cells per metre (the settings' units per metre unless the cell cap applies).
    float cellsPerMeter = 0.0f;
};

// Orthographic: the narrow-field distance. Perspective: from the narrow distance at a horizontal
// field of view of 18 degrees or less to the wide distance at 90 degrees or more (smoothstep),
// floored to whole units.
float calcGrassDrawDistance(const settings::GrassRenderSettings& settings, const world::Camera& camera);

// r_grass on, r_lightView off and r_drawModelEntity -1.
bool isGrassActive(const CVarRegistry& registry);

namespace detail {
// Perspective: the draw distance reaches past the near plane. Orthographic: the larger side of
// the window is below 1000 units.
bool isCameraValidForGrassRendering(const world::Camera& camera, float drawDistance);
} // namespace detail

// Places the raster around the camera's distance-limited view (the scene's bounds give its
// height range; orthographic cameras first fit their clip planes to them).
GrassRaster updateGrassViewport(const world::Camera& camera, const settings::GrassRenderSettings& settings,
                                const Aabb& sceneBounds, float farClippingDistance, bool vr);

} // namespace vistrel::renderer::rl::grass
