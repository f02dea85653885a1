#pragma once

// The light tools' shared geometry: screen-space handle hit tests, the point of an axis closest
// to the mouse's pick ray, the point lists the tools draw (cone fan, box and conical frustums,
// the scroll icon), angles, default targets and the handle colours. Points are in the host
// model's coordinates (inches); screen positions in pixels. Stateless; main thread only.

#include "ViewInteractions.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace Vistrel::Sketchup::SketchupApi {
class IColor;
class IModel;
class IView;
} // namespace Vistrel::Sketchup::SketchupApi

namespace Vistrel::Sketchup::Plugin::Tools {

// A handle is hit within this many pixels of the mouse on both screen axes.
constexpr double HandleHitDistance = 5.0;
// Handles are drawn as points of this size and host point style.
constexpr int HandlePointSize = 10;
constexpr int HandlePointStyle = 2;

const std::shared_ptr<SketchupApi::IColor>& InactiveHandleColor();
const std::shared_ptr<SketchupApi::IColor>& InactiveRotationHandleColor();
const std::shared_ptr<SketchupApi::IColor>& ActiveHandleColor();
const std::shared_ptr<SketchupApi::IColor>& HighlightColor();
const std::shared_ptr<SketchupApi::IColor>& HighlightEdgeColor();

namespace ToolUtils {

using Line = std::pair<glm::dvec3, glm::dvec3>; // origin, direction

// Whether the point's projection lies within HandleHitDistance of (x, y) on both axes.
bool IsNearPoint(const SketchupApi::IView& view, double x, double y, const glm::dvec3& point);
bool IsNearPoint(const ToolActions::ViewMouseInteraction& interaction, const glm::dvec3& point);
// The point of the line through a and b closest to line. Parallel lines (or a == b) give no
// finite point: the result is then a, so that a drag keeps a defined value.
glm::dvec3 GetLotfusspunkt(const Line& line, const glm::dvec3& a, const glm::dvec3& b);
// Apex, then segments + 1 rim points at z = height (the last repeats the first); fewer than one
// segment gives an empty list.
std::vector<glm::dvec3> CreateConeTriangleFan(double height, double radius, int segments);
std::vector<glm::dvec3> CreateFrustumVertices(double sizeX, double sizeY, double height, double angle);
std::vector<glm::dvec3> CreateFrustumTriangles(double sizeX, double sizeY, double height);
std::vector<glm::dvec3> CreateFrustumPolyLine(double sizeX, double sizeY, double height);
std::vector<glm::dvec3> CreateConicalFrustumTriangles(double height, double radius);
// Two triangles pointing left and right, as pixel offsets from the mouse.
std::vector<glm::dvec2> CreateEastWestScrollIcon();
// acos of the normalised dot product, unclamped (NaN for a zero vector).
double GetAngleBetween(const glm::dvec3& u, const glm::dvec3& v);
// The host's ray hit, else origin + 100 · direction.
glm::dvec3 GetTargetFromDirection(const SketchupApi::IModel& model, const glm::dvec3& origin,
                                  const glm::dvec3& direction);

} // namespace ToolUtils
} // namespace Vistrel::Sketchup::Plugin::Tools
