/*
 * Derives from a camera how far grass reaches and which square of ground is rasterised for it. The
 * draw distance comes first, since the validity test and the raster both depend on it.
 * updateGrassViewport() works with two copies of the camera: one limited by draw distance and far
 * plane, which gives the covered rectangle, and one limited by the draw distance alone, which
 * gives the size and place of the raster.
 */
#include "rl/grass/GrassPlacement.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/math/Frustum.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::grass {

float calcGrassDrawDistance(const settings::GrassRenderSettings& settings, const world::Camera& camera)
{
    if (camera.getProjectionType() == ProjectionType::Orthographic) {
        return settings.narrowFovDrawDistance;
    }
    // The constants are 18 and 72 degrees in radians. At 54 degrees t is 0.5 and s is 0.5, so
    // distances of 20 (wide) and 51 (narrow) give 35.5, floored to 35.
    const float t = std::clamp((camera.getHorizontalFov() - 0.31415927f) / 1.2566371f, 0.0f, 1.0f);
    const float s = t * t * (3.0f - 2.0f * t);
    return std::floor(s * settings.wideFovDrawDistance + (1.0f - s) * settings.narrowFovDrawDistance);
}

bool isGrassActive(const CVarRegistry& registry)
{
    return registry.r_grass.value && !registry.r_lightView.value && registry.r_drawModelEntity.value == -1;
}

namespace detail {

bool isCameraValidForGrassRendering(const world::Camera& camera, float drawDistance)
{
    if (camera.getProjectionType() == ProjectionType::Perspective) {
        return drawDistance > camera.getClipPlanes().x;
    }
    if (camera.getProjectionType() == ProjectionType::Orthographic) {
        // The window comes back from the projection matrix: allow for its rounding.
        const glm::vec4 window = camera.getOrthoWindow();
        // The margin lowers the limit to 999.99, so a window of 1000 that comes back as 999.995 is
        // still refused.
        return std::max(std::abs(window.y - window.x), std::abs(window.w - window.z)) < 1000.0f - 1e-2f;
    }
    return false;
}

} // namespace detail

GrassRaster updateGrassViewport(const world::Camera& camera, const settings::GrassRenderSettings& settings,
                                const Aabb& sceneBounds, float farClippingDistance, bool vr)
{
    const bool orthographic = camera.getProjectionType() == ProjectionType::Orthographic;
    world::Camera clipped = camera;
    if (orthographic) {
        clipped.adjustClippingPlanesToBoundingBox(sceneBounds, farClippingDistance, vr);
    }
    const glm::vec2 clippedPlanes = clipped.getClipPlanes();
    // An orthographic near plane can lie far from zero after the fit, so the distance counts from
    // it: near 20 and distance 50 give a far plane of at most 70. In perspective the distance
    // counts from the camera itself.
    const float nearOffset = orthographic ? clippedPlanes.x : 0.0f;
    const float d = calcGrassDrawDistance(settings, clipped);
    clipped.updateClipPlanes(glm::vec2(clippedPlanes.x, std::min(nearOffset + d, clippedPlanes.y)));

    // This copy ignores the camera's own far plane, so the raster does not change its size when
    // only that plane moves.
    world::Camera reach = camera;
    reach.updateClipPlanes(glm::vec2(camera.getClipPlanes().x, nearOffset + d));
    glm::vec3 centre(0.0f);
    const float r = reach.getApproxBoundingSphere(centre, reach.getClipPlanes());

    const double u = std::max(settings.unitsPerMeter, 1);
    // The radius plus one metre is rounded up to half cells and doubled, which makes the extent a
    // whole number of cells. For r = 10.3 and u = 4 it is 2 * 91 / 8 = 22.75 m, so n is 91 and c
    // is 4. An extent of 4096 m would need 16384 cells; the cap leaves 8192 and c drops to 2.
    const double extent = 2.0 * std::ceil((r + 1.0) * 2.0 * u) / (2.0 * u);
    const uint32_t n = static_cast<uint32_t>(std::min(std::ceil(u * extent), double(MaxRasterCells)));
    GrassRaster raster;
    raster.size = glm::uvec2(n);
    const double c = n / extent;
    raster.cellsPerMeter = static_cast<float>(c);
    const double half = std::ceil(extent * c) / (2.0 * c);
    // The corner is snapped to whole cells of the world, so while c stays the same the raster
    // moves in steps of a cell. Otherwise the cells would slide over the ground with the camera.
    // With c = 4, -6.375 becomes -6.5.
    const double x0 = std::floor((centre.x - half) * c) / c;
    const double z0 = std::floor((centre.z - half) * c) / c;

    // Looking down from the top of the scene: raster columns follow world z, rows world x.
    const float h = static_cast<float>(half);
    const float height = sceneBounds.isValid() ? sceneBounds.getMax().y - sceneBounds.getMin().y : 0.0f;
    const float top = sceneBounds.isValid() ? sceneBounds.getMax().y : 0.0f;
    // A flat scene or invalid bounds give a height of 0; the minimum keeps the depth range from
    // collapsing, which would divide by zero in the projection.
    world::Camera rasterCamera(glm::vec4(-h, h, -h, h), glm::vec2(0.0f, std::max(height, 1e-3f)));
    rasterCamera.setupViewMatrix(glm::vec3(float(x0 + half), top, float(z0 + half)), glm::vec3(0.0f, -1.0f, 0.0f),
                                 glm::vec3(1.0f, 0.0f, 0.0f));
    raster.viewProjection = rasterCamera.getViewProjMatrix();

    const auto corners = Frustum::CalculateFrustumPointsFromViewProjection(clipped.getUnjitteredViewProjectionMat4());
    double minX = corners[0].x;
    double maxX = corners[0].x;
    double minZ = corners[0].z;
    double maxZ = corners[0].z;
    for (const glm::vec3& corner : corners) {
        minX = std::min(minX, double(corner.x));
        maxX = std::max(maxX, double(corner.x));
        minZ = std::min(minZ, double(corner.z));
        maxZ = std::max(maxZ, double(corner.z));
    }
    const auto cell = [c](double value, double origin, bool up) {
        const double cells = (value - origin) * c;
        return up ? std::ceil(cells) : std::floor(cells);
    };
    // Kept inside the raster: the render area never reaches past its cells.
    const auto toCells = [n](double value) { return static_cast<uint32_t>(std::clamp(value, 0.0, double(n))); };
    // Lower edges round down and upper edges up, so partly covered cells count. With z0 = -6.5 and
    // c = 4, z from 2.1 to 4.6 gives cells 34 to 45, a width of 11. Both edges are clamped alike,
    // so the unsigned differences cannot wrap.
    const uint32_t left = toCells(cell(minZ, z0, false));
    const uint32_t bottom = toCells(cell(minX, x0, false));
    raster.rect =
        glm::uvec4(left, bottom, toCells(cell(maxZ, z0, true)) - left, toCells(cell(maxX, x0, true)) - bottom);
    return raster;
}

} // namespace vistrel::renderer::rl::grass
