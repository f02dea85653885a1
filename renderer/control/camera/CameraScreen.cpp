// The camera: rays through screen points and screen-coordinate conversions.

#include "control/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace vistrel::renderer::world {

std::pair<glm::vec3, glm::vec3> Camera::getRayOriginAndDirectionWithNoOutOfScreenCheck(const glm::vec2& p) const
{
    const glm::mat3 toWorld(getInverseViewMatrix());
    if (getProjectionType() == ProjectionType::Perspective) {
        const glm::vec4 q = getInverseProjMatrix() * glm::vec4(2.0f * p.x - 1.0f, 1.0f - 2.0f * p.y, 1.0f, 1.0f);
        return {getPosition(), glm::normalize(toWorld * glm::vec3(q))};
    }
    const glm::vec4 w = getAspectRatioScaledOrthoWindow();
    const glm::vec3 local(w.x + p.x * (w.y - w.x), w.z + (1.0f - p.y) * (w.w - w.z), 0.0f);
    return {getPosition() + toWorld * local, glm::normalize(toWorld * glm::vec3(0.0f, 0.0f, -1.0f))};
}

bool Camera::getRayOriginAndDirection(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const
{
    // std::min answers its first argument for a NaN second one; compare the other way round so
    // that a NaN coordinate fails the test.
    if (!(std::min(screen.x, 1.0f) == screen.x) || !(std::min(screen.y, 1.0f) == screen.y)) {
        return false;
    }
    std::tie(origin, direction) = getRayOriginAndDirectionWithNoOutOfScreenCheck(screen);
    return true;
}

glm::vec2 Camera::performWindowResolutionScreenCoordinatesTransformation(const glm::vec2& p,
                                                                         const glm::uvec2& windowResolution) const
{
    const glm::vec2 r = glm::vec2(m_resolution) / glm::vec2(windowResolution);
    const float m = std::max(r.x, r.y);
    glm::dvec2 offset(0.0);
    if (r.y > r.x) {
        const double a = static_cast<double>(r.x) / r.y;
        offset.x = (a - 1.0) * 0.5 / a;
    } else {
        const double a = static_cast<double>(r.y) / r.x;
        offset.y = (a - 1.0) * 0.5 / a;
    }
    return p / r * m + glm::vec2(offset);
}

glm::vec2 Camera::performHMDScreenCoordinatesTransformation(const glm::vec2& p,
                                                            const glm::uvec2& windowResolution) const
{
    const glm::vec2 r = glm::vec2(m_resolution) / glm::vec2(windowResolution);
    const float m = std::min(r.x, r.y);
    glm::vec2 offset(0.0f);
    if (r.x > r.y) {
        const float a = r.x / r.y;
        offset.x = (a - 1.0f) * 0.5f / a;
    } else {
        const float a = r.y / r.x;
        offset.y = (a - 1.0f) * 0.5f / a;
    }
    const glm::vec2 q = p / r * m + offset;
    // The mirror shows the central part of the eye image.
    return (q - 0.5f) * 0.85f + 0.5f;
}

glm::mat3 Camera::getConstantScreenSizeMatrix(const glm::vec3& position, float sizeInPixels) const
{
    const float k = sizeInPixels / static_cast<float>(m_resolution.y);
    const float scale = getProjectionType() == ProjectionType::Orthographic
                            ? k * static_cast<float>(getNearWindow().top)
                            : k * std::tan(getVerticalFov() / 2.0f) * glm::distance(getPosition(), position);
    return glm::mat3(scale);
}

} // namespace vistrel::renderer::world
