#pragma once

// The shapes of the editing handles, made here rather than read from model files: an arrow
// along one axis (index group 0 its shaft, 1 its head) and a flat ring about an axis (0 its
// band, 1 its inner rim), both within -1 to 1 so that the camera's constant screen size
// scale sets their size on screen.

#include <glm/vec3.hpp>

#include <memory>

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderableData;
}

namespace vistrel::renderer::editing::placeholder {

// From the origin to 1 along the unit `axis`.
std::shared_ptr<rl::auxrenderables::AuxRenderableData> makeArrowData(const glm::vec3& axis);
// A band of radii 0.55 to 0.65 about the unit `axis` through the origin (by default the
// vertical), about the arrows' middles.
std::shared_ptr<rl::auxrenderables::AuxRenderableData> makeRingData(const glm::vec3& axis = glm::vec3(0.0f, 1.0f,
                                                                                                      0.0f));

} // namespace vistrel::renderer::editing::placeholder
