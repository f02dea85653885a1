/*
 * Computes handle hits, closest points and point lists, keeping nothing between calls but the
 * colours. The two box frustum lists pick by index from the same eight corners, so the corner
 * order of CreateFrustumVertices binds them: bit 0 of an index means +x, bit 1 means +y, and
 * indices 4 to 7 lie at z = height. Reordering the corners would break the triangles, the outline
 * and the 10 degree widening.
 */
#include "ToolUtils.h"

#include "api/IModel.h"
#include "api/IView.h"
#include "geometry/SketchupColors.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace Vistrel::Sketchup::Plugin::Tools {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Tan10 = 0.17632698070846498;
constexpr double Sin10 = 0.17364817766693033;

} // namespace

const std::shared_ptr<SketchupApi::IColor>& InactiveHandleColor()
{
    // Built on the first call and shared afterwards, so no colour is created during static
    // initialisation.
    static const auto color = SketchupColors::Rgba(255, 0, 0, 255);
    return color;
}
const std::shared_ptr<SketchupApi::IColor>& InactiveRotationHandleColor()
{
    static const auto color = SketchupColors::Rgba(255, 0, 255, 255);
    return color;
}
const std::shared_ptr<SketchupApi::IColor>& ActiveHandleColor()
{
    static const auto color = SketchupColors::Rgba(0, 0, 255, 255);
    return color;
}
const std::shared_ptr<SketchupApi::IColor>& HighlightColor()
{
    // Alpha 35 of 255 is about 14 percent opaque, so what lies beneath still shows.
    static const auto color = SketchupColors::Rgba(255, 255, 0, 35);
    return color;
}
const std::shared_ptr<SketchupApi::IColor>& HighlightEdgeColor()
{
    static const auto color = SketchupColors::Rgba(127, 127, 127, 255);
    return color;
}

namespace ToolUtils {

bool IsNearPoint(const SketchupApi::IView& view, double x, double y, const glm::dvec3& point)
{
    const glm::dvec2 screen = view.ScreenCoords(point);
    // Both limits are inclusive and depth plays no part: with the mouse at (100, 100), a point at
    // (105, 95) is hit and one at (106, 100) is not.
    return std::fabs(screen.x - x) <= HandleHitDistance && std::fabs(screen.y - y) <= HandleHitDistance;
}

bool IsNearPoint(const ToolActions::ViewMouseInteraction& interaction, const glm::dvec3& point)
{
    return IsNearPoint(interaction.view, static_cast<double>(interaction.x), static_cast<double>(interaction.y), point);
}

glm::dvec3 GetLotfusspunkt(const Line& line, const glm::dvec3& a, const glm::dvec3& b)
{
    const auto& [origin, direction] = line;
    // The plane through origin with normal n contains line and the common perpendicular w, so it
    // cuts the line a-b at the closest point. For origin (3, 0, 5), direction (0, 0, -1), a = (0,
    // 0, 0) and b = (1, 0, 0), n is (-1, 0, 0), s is -3 / -1 = 3 and the result (3, 0, 0). s is
    // not clamped: the result may lie beyond a or b.
    const glm::dvec3 u = b - a;
    const glm::dvec3 w = glm::cross(direction, u);
    const glm::dvec3 n = glm::cross(direction, w);
    const double denominator = glm::dot(n, u);
    const double s = (glm::dot(n, origin) - glm::dot(n, a)) / denominator;
    if (!std::isfinite(s)) {
        return a;
    }
    return a + s * u;
}

std::vector<glm::dvec3> CreateConeTriangleFan(double height, double radius, int segments)
{
    if (segments < 1) {
        return {};
    }
    std::vector<glm::dvec3> points{glm::dvec3(0.0)};
    for (int i = 0; i <= segments; ++i) {
        // The last rim point uses angle 0 instead of a full turn, so the fan closes on exactly the
        // same coordinates.
        const double angle = 2.0 * Pi * (i == segments ? 0 : i) / segments;
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle), height);
    }
    return points;
}

std::vector<glm::dvec3> CreateFrustumVertices(double sizeX, double sizeY, double height, double angle)
{
    const double t = height * std::tan(angle);
    const double x = sizeX / 2.0;
    const double y = sizeY / 2.0;
    return {{-x, -y, 0.0},
            {x, -y, 0.0},
            {-x, y, 0.0},
            {x, y, 0.0},
            {-x - t, -y - t, height},
            {x + t, -y - t, height},
            {-x - t, y + t, height},
            {x + t, y + t, height}};
}

namespace {

// The frustum corners of the fixed 10 degree opening.
std::vector<glm::dvec3> tenDegreeFrustum(double sizeX, double sizeY, double height)
{
    // Angle 0 puts the top straight above the base, then the loop widens it. At height 10, t is
    // about 1.763 and a half width of 2 becomes 3.763.
    auto corners = CreateFrustumVertices(sizeX, sizeY, height, 0.0);
    const double t = height * Tan10;
    for (int i = 4; i < 8; ++i) {
        corners[i].x += (i & 1) ? t : -t;
        corners[i].y += (i & 2) ? t : -t;
    }
    return corners;
}

std::vector<glm::dvec3> pick(const std::vector<glm::dvec3>& corners, std::initializer_list<int> indices)
{
    std::vector<glm::dvec3> points;
    points.reserve(indices.size());
    for (const int index : indices) {
        points.push_back(corners[index]);
    }
    return points;
}

} // namespace

std::vector<glm::dvec3> CreateFrustumTriangles(double sizeX, double sizeY, double height)
{
    // Two triangles for each of the four sides, wound outward for a positive height; both ends
    // stay open.
    return pick(tenDegreeFrustum(sizeX, sizeY, height),
                {0, 1, 4, 1, 5, 4, 1, 3, 5, 3, 7, 5, 2, 0, 6, 0, 4, 6, 3, 2, 7, 2, 6, 7});
}

std::vector<glm::dvec3> CreateFrustumPolyLine(double sizeX, double sizeY, double height)
{
    // One stroke over all 12 edges. Three edges meet at each corner, so some have to be drawn
    // twice.
    return pick(tenDegreeFrustum(sizeX, sizeY, height), {0, 2, 6, 7, 5, 4, 0, 1, 3, 2, 6, 4, 5, 1, 3, 7, 3, 1});
}

std::vector<glm::dvec3> CreateConicalFrustumTriangles(double height, double radius)
{
    // Radius 1 and height 10 give a top radius of about 2.736.
    const double top = radius + height * Sin10;
    const auto ring = [](double r, double z, int k) {
        // The modulo maps k = 16 back to 0, so the last side meets the first exactly.
        const double angle = (k % 16) * 22.5 * Pi / 180.0;
        return glm::dvec3(r * std::cos(angle), r * std::sin(angle), z);
    };
    std::vector<glm::dvec3> points;
    points.reserve(96);
    for (int k = 0; k < 16; ++k) {
        points.push_back(ring(radius, 0.0, k));
        points.push_back(ring(radius, 0.0, k + 1));
        points.push_back(ring(top, height, k));
        points.push_back(ring(radius, 0.0, k + 1));
        points.push_back(ring(top, height, k + 1));
        points.push_back(ring(top, height, k));
    }
    return points;
}

std::vector<glm::dvec2> CreateEastWestScrollIcon()
{
    return {{-5, -5}, {-10, 0}, {-5, 5}, {15, -5}, {15, 5}, {20, 0}};
}

double GetAngleBetween(const glm::dvec3& u, const glm::dvec3& v)
{
    return std::acos(glm::dot(u, v) / (glm::length(u) * glm::length(v)));
}

glm::dvec3 GetTargetFromDirection(const SketchupApi::IModel& model, const glm::dvec3& origin,
                                  const glm::dvec3& direction)
{
    if (const auto hit = model.RayTest(origin, direction)) {
        return *hit;
    }
    // The distance scales with the direction's length: only a unit vector lands 100 units away.
    return origin + 100.0 * direction;
}

} // namespace ToolUtils
} // namespace Vistrel::Sketchup::Plugin::Tools
