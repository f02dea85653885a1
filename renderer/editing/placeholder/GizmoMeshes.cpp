#include "editing/placeholder/GizmoMeshes.h"

#include "rl/auxrenderables/AuxRenderableData.h"

#include "foundation/math/PackedUnitVec3.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vistrel::renderer::editing::placeholder {

namespace {

using rl::auxrenderables::AuxRenderableData;

// Appends the six faces of the box between `low` and `high` (flat normals); the new triangles.
std::vector<std::uint32_t> addBox(AuxRenderableData& data, const glm::vec3& low, const glm::vec3& high)
{
    std::vector<std::uint32_t> triangles;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            glm::vec3 normal(0.0f);
            normal[axis] = side == 0 ? -1.0f : 1.0f;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const auto first = std::uint32_t(data.getVertices().size());
            for (int corner = 0; corner < 4; ++corner) {
                glm::vec3 p;
                p[axis] = side == 0 ? low[axis] : high[axis];
                p[u] = (corner == 1 || corner == 2) ? high[u] : low[u];
                p[v] = corner >= 2 ? high[v] : low[v];
                data.getVertices().push_back(p);
                data.getNormals().emplace_back(normal);
                data.getUVs().emplace_back(float(corner == 1 || corner == 2), float(corner >= 2));
            }
            for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
                triangles.push_back(first + i);
            }
        }
    }
    return triangles;
}

// The triangles of a strip of `segments` quads whose vertices, from `first` on, come in pairs.
std::vector<std::uint32_t> stripTriangles(std::uint32_t first, int segments)
{
    std::vector<std::uint32_t> triangles;
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = first + std::uint32_t(2 * i);
        for (const std::uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u}) {
            triangles.push_back(a + k);
        }
    }
    return triangles;
}

// The flat band between radii `inner` and `outer` about the Y axis, from `from` to `to` degrees
// (from +X toward +Z); the new triangles.
std::vector<std::uint32_t> addBand(AuxRenderableData& data, float inner, float outer, float from = 0.0f,
                                   float to = 360.0f)
{
    const int Segments = std::max(1, int(std::lround(48.0f * std::abs(to - from) / 360.0f)));
    const auto first = std::uint32_t(data.getVertices().size());
    for (int i = 0; i <= Segments; ++i) {
        const float angle = glm::radians(from + (to - from) * float(i) / float(Segments));
        const glm::vec3 direction(std::cos(angle), 0.0f, std::sin(angle));
        data.getVertices().push_back(direction * inner);
        data.getVertices().push_back(direction * outer);
        for (int k = 0; k < 2; ++k) {
            data.getNormals().emplace_back(glm::vec3(0.0f, 1.0f, 0.0f));
            data.getUVs().emplace_back(float(i) / float(Segments), float(k));
        }
    }
    return stripTriangles(first, Segments);
}

// The upright wall of a cylinder of `radius` about the Y axis from 0 to `height`, facing out;
// the new triangles.
std::vector<std::uint32_t> addWall(AuxRenderableData& data, float radius, float height)
{
    constexpr int Segments = 48;
    const auto first = std::uint32_t(data.getVertices().size());
    for (int i = 0; i <= Segments; ++i) {
        const float angle = glm::radians(360.0f) * float(i) / float(Segments);
        const glm::vec3 direction(std::cos(angle), 0.0f, std::sin(angle));
        for (int k = 0; k < 2; ++k) {
            data.getVertices().push_back(direction * radius + glm::vec3(0.0f, height * float(k), 0.0f));
            data.getNormals().emplace_back(direction);
            data.getUVs().emplace_back(float(i) / float(Segments), float(k));
        }
    }
    return stripTriangles(first, Segments);
}

} // namespace

std::shared_ptr<AuxRenderableData> makeMarkerData()
{
    auto data = std::make_shared<AuxRenderableData>();
    std::vector<std::uint32_t> triangles = addBand(*data, 0.09f, 0.12f);
    const std::vector<std::uint32_t> wall = addWall(*data, 0.12f, 0.03f);
    triangles.insert(triangles.end(), wall.begin(), wall.end());
    data->addIndexGroup(triangles);
    data->updateBounds();
    return data;
}

std::shared_ptr<AuxRenderableData> makeSquareData()
{
    auto data = std::make_shared<AuxRenderableData>();
    for (const glm::vec2 corner :
         {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f), glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)}) {
        data->getVertices().emplace_back(corner.x, 0.0f, corner.y);
        data->getNormals().emplace_back(glm::vec3(0.0f, 1.0f, 0.0f));
        data->getUVs().emplace_back(0.5f + corner.x, 0.5f + corner.y);
    }
    data->addIndexGroup({0u, 1u, 2u, 0u, 2u, 3u});
    data->updateBounds();
    return data;
}

std::shared_ptr<AuxRenderableData> makeCircleData()
{
    auto data = std::make_shared<AuxRenderableData>();
    data->addIndexGroup(addBand(*data, 0.16f, 0.2f));
    data->addIndexGroup(addBand(*data, 0.0f, 0.08f));
    // Made about Y: turned so that they lie in the XY plane, facing +Z.
    for (glm::vec3& p : data->getVertices()) {
        p = glm::vec3(p.x, p.z, 0.0f);
    }
    for (PackedUnitVec3& n : data->getNormals()) {
        n = PackedUnitVec3(glm::vec3(0.0f, 0.0f, 1.0f));
    }
    data->updateBounds();
    return data;
}

std::shared_ptr<AuxRenderableData> makeArrowData(const glm::vec3& axis)
{
    auto data = std::make_shared<AuxRenderableData>();
    const glm::vec3 across = glm::vec3(1.0f) - glm::abs(axis);
    const glm::vec3 shaftHalf = across * 0.04f;
    const glm::vec3 headHalf = across * 0.1f;
    // One group, shaft and head: the whole arrow takes a handle's look.
    std::vector<std::uint32_t> triangles = addBox(*data, axis * 0.15f - shaftHalf, axis * 0.75f + shaftHalf);
    const std::vector<std::uint32_t> head = addBox(*data, axis * 0.75f - headHalf, axis * 1.0f + headHalf);
    triangles.insert(triangles.end(), head.begin(), head.end());
    data->addIndexGroup(triangles);
    data->updateBounds();
    return data;
}

std::shared_ptr<AuxRenderableData> makeRingData(const glm::vec3& axis)
{
    auto data = std::make_shared<AuxRenderableData>();
    // The front half toward +X for a ring about Z, toward +Z for the others: the band is made
    // about Y, where the turn below takes its +X to +X and its +Z to -Y about Z.
    const bool aboutZ = std::abs(axis.z) > 0.5f;
    const float front = aboutZ ? 0.0f : 90.0f;
    data->addIndexGroup(addBand(*data, 0.55f, 0.65f, front - 90.0f, front + 90.0f));
    data->addIndexGroup(addBand(*data, 0.55f, 0.65f, front + 90.0f, front + 270.0f));
    // Turned so that Y becomes `axis` (X about Z, Z about X).
    if (std::abs(axis.x) > 0.5f || aboutZ) {
        const bool aboutX = std::abs(axis.x) > 0.5f;
        for (glm::vec3& p : data->getVertices()) {
            p = aboutX ? glm::vec3(p.y, -p.x, p.z) : glm::vec3(p.x, -p.z, p.y);
        }
        for (PackedUnitVec3& n : data->getNormals()) {
            n = PackedUnitVec3(axis);
        }
    }
    data->updateBounds();
    return data;
}

} // namespace vistrel::renderer::editing::placeholder
