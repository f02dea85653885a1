/*
 * Breaks debug shapes down into flat, unindexed vertex lists. Spheres, boxes and frusta all become
 * segments that pass through addLine into m_lines, while addPolygon fills m_polygons. Vertices are
 * pushed in whole pairs or whole triples, so each list can be drawn as it stands. Shapes pile up
 * until clearBuffers empties both lists.
 */
#include "foundation/meshes/IndicatorGeometry.h"

#include "foundation/math/Frustum.h"

#include <cmath>

namespace vistrel::renderer::rl::meshes {

void IndicatorGeometry::initialize()
{
    clearBuffers();
}

void IndicatorGeometry::clearBuffers()
{
    m_lines.clear();
    m_polygons.clear();
}

void IndicatorGeometry::addLine(const glm::vec3& from, const glm::vec3& to, const Color& fromColor,
                                const Color& toColor)
{
    m_lines.push_back({from, fromColor});
    m_lines.push_back({to, toColor});
}

void IndicatorGeometry::addSphere(const glm::vec3& center, const Color& color, float radius)
{
    constexpr float kPi = 3.14159265358979f;
    // Gives point i of the circle lying in the plane perpendicular to the axis. With 24 segments a
    // step is 15 degrees, so i = 6 lies at 90 degrees. The last segment ends at i = 24, a full
    // turn, which meets point 0 up to float rounding.
    const auto onCircle = [&](int axis, int i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(SPHERE_SEGMENTS);
        const float c = std::cos(angle) * radius;
        const float s = std::sin(angle) * radius;
        switch (axis) {
        case 0:
            return center + glm::vec3(0.0f, c, s);
        case 1:
            return center + glm::vec3(c, 0.0f, s);
        default:
            return center + glm::vec3(c, s, 0.0f);
        }
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (int i = 0; i < SPHERE_SEGMENTS; ++i) {
            addLine(onCircle(axis, i), onCircle(axis, i + 1), color, color);
        }
    }
}

void IndicatorGeometry::addBoxEdges(const std::array<glm::vec3, 8>& corners, const Color& color)
{
    // Corner index bits: 1 = x, 2 = y, 4 = z; an edge joins corners that differ in one bit.
    for (int i = 0; i < 8; ++i) {
        // Taking only clear bits visits an edge once, from its lower corner: corner 0 yields 0-1,
        // 0-2 and 0-4, corner 6 yields 6-7, and corner 7 yields none.
        for (int bit = 1; bit < 8; bit <<= 1) {
            if ((i & bit) == 0) {
                addLine(corners[i], corners[i | bit], color, color);
            }
        }
    }
}

void IndicatorGeometry::addAabb(const Aabb& box, const Color& color)
{
    if (box.isValid()) {
        addBoxEdges(box.getPoints(), color);
    }
}

void IndicatorGeometry::addBBox(const BoundingBox& box, const Color& color)
{
    if (box.isValid()) {
        addBoxEdges(box.getPoints(), color);
    }
}

void IndicatorGeometry::addFrustum(const Frustum* frustum, const Color& nearColor, const Color& farColor)
{
    if (frustum == nullptr) {
        return;
    }
    const auto p = Frustum::CalculateFrustumPointsFromViewProjection(frustum->getViewProjMatrix());
    for (int i = 0; i < 4; ++i) {
        // Wraps 3 back to 0 to close both rectangles. The loop relies on points 0 to 3 running
        // around the near rectangle and on point i + 4 being the far end of the side edge from
        // point i.
        const int next = (i + 1) % 4;
        addLine(p[i], p[next], nearColor, nearColor);
        addLine(p[i + 4], p[next + 4], farColor, farColor);
        addLine(p[i], p[i + 4], nearColor, farColor);
    }
}

void IndicatorGeometry::addPolygon(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Color& color)
{
    m_polygons.push_back({a, color});
    m_polygons.push_back({b, color});
    m_polygons.push_back({c, color});
}

} // namespace vistrel::renderer::rl::meshes
