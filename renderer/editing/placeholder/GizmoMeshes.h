#pragma once

// The shapes of the editing handles, from which the build writes the gizmo models
// (GizmoModelFiles.h) that the gizmos read: an arrow along one axis (one index group, shaft and
// head) and a flat ring about an axis (0 its front half, 1 its back half), both within -1 to 1 so
// that the camera's constant screen size scale sets their size on screen.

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
// The angle display's square: the unit square about the origin in the XZ plane, its texture's
// u along +X and v along +Z; one index group.
std::shared_ptr<rl::auxrenderables::AuxRenderableData> makeSquareData();
// The group rotation marker: a level band of radii 0.09 to 0.12 about the vertical through the
// origin with a low rim of 0.03 around it, seen from the side too; one index group.
std::shared_ptr<rl::auxrenderables::AuxRenderableData> makeMarkerData();

} // namespace vistrel::renderer::editing::placeholder
