/*
 * Compares key frames within a tolerance and turns view directions into unit vectors.
 */
#include "capture/videopath/KeyFrame.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace vistrel::renderer::capture {

namespace {

constexpr float KeyFrameTolerance = 1e-4f;

bool near(float a, float b) noexcept
{
    return std::fabs(a - b) <= KeyFrameTolerance;
}

bool near(const std::optional<float>& a, const std::optional<float>& b) noexcept
{
    return a.has_value() == b.has_value() && (!a || near(*a, *b));
}

} // namespace

// The tolerance makes this no strict equivalence: timestamps 0, 0.00008 and 0.00016 are equal in
// neighbouring pairs, but the first and last are not. A NaN equals nothing, itself included.
bool KeyFrame::operator==(const KeyFrame& other) const noexcept
{
    for (int i = 0; i < 3; ++i) {
        if (!near(position[i], other.position[i]) || !near(lookAt[i], other.lookAt[i])) {
            return false;
        }
    }
    return near(timestamp, other.timestamp) && near(hour, other.hour) && near(fieldOfView, other.fieldOfView)
           && near(focalPoint, other.focalPoint);
}

glm::vec3 normalizeLookAt(const glm::vec3& direction) noexcept
{
    const float length = glm::length(direction);
    // Dividing by a zero length would give NaN components.
    return length > 0.0f ? direction / length : glm::vec3(0.0f, 0.0f, -1.0f);
}

} // namespace vistrel::renderer::capture
