#pragma once

// The shapes of the editing handles, made here rather than read from model files: an arrow
// along one axis (one index group, shaft and head) and a flat ring about an axis (0 its front
// half, 1 its back half), both within -1 to 1 so that the camera's constant screen size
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
// vertical), about the arrows' middles; its front half (index group 0) lies toward +X for a ring
// about Z and toward +Z for the others, its back half is group 1.
std::shared_ptr<rl::auxrenderables::AuxRenderableData> makeRingData(const glm::vec3& axis = glm::vec3(0.0f, 1.0f,
                                                                                                      0.0f));

// The free move's handle in the XY plane about the origin: a ring of radii 0.16 to 0.2 (index
// group 0) around a dot of radius 0.08 (1).
std::shared_ptr<rl::auxrenderables::AuxRenderableData> makeCircleData();
// Refills `data` with the angle display's pie: a sector of radius 0.5 in the XZ plane about the
// origin from +X through `degrees` (positive turns toward -Z, as a turn about +Y does; at most a
// whole turn); one index group, none for 0.
void fillPieData(rl::auxrenderables::AuxRenderableData& data, float degrees);
// The group rotation marker: a level band of radii 0.09 to 0.12 about the vertical through the
// origin with a low rim of 0.03 around it, seen from the side too; one index group.
std::shared_ptr<rl::auxrenderables::AuxRenderableData> makeMarkerData();

} // namespace vistrel::renderer::editing::placeholder
