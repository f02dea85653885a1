/*
 * Lays the quads out from left to right, in the order of the icons' numbers.
 */
#include "capture/KeyframeIndicatorsRenderableGeometry.h"

namespace vistrel::renderer::capture {

KeyframeIndicatorsRenderableGeometry::KeyframeIndicatorsRenderableGeometry()
{
    // Four icons of 0.22 start at -0.44 and end at 0.44; the second one spans -0.22 to 0.
    const float left = -0.5f * IconWidth * float(IconCount);
    for (size_t j = 0; j < IconCount; ++j) {
        const float x0 = left + IconWidth * float(j);
        const float x1 = x0 + IconWidth;
        addQuad(glm::vec3(x0, -IconHeight, 0.0f), glm::vec3(x0, 0.0f, 0.0f), glm::vec3(x1, 0.0f, 0.0f),
                glm::vec3(x1, -IconHeight, 0.0f));
    }
    // Needs all the quads in place.
    updateBounds();
}

KeyframeIndicatorsRenderableGeometry::~KeyframeIndicatorsRenderableGeometry() = default;

} // namespace vistrel::renderer::capture
