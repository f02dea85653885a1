/*
 * Drops an area's flat candidate points onto the scene with vertical rays and keeps those that
 * land on valid host geometry within the shape. Upward probes first decide, once for the whole
 * area, whether the rays start just above it or far up. The derived shape supplies the probe
 * points and the inside test, while toArea and fromArea convert between world positions and plane
 * coordinates.
 */
#include "editing/selection/AreaSelectionProjected.h"

#include "editing/selection/ModelInstanceElement.h"
#include "physics/IPhysics.h"

#include <glm/geometric.hpp>

namespace vistrel::renderer::editing::selection {

namespace {

using physics::CollisionType;

constexpr float ProbeRayLength = 100000.0f;
constexpr float DropLength = 10000.0f;
constexpr float IndoorStartHeight = 0.8f;
constexpr float OutdoorStartHeight = 10000.0f;
// The probes look for anything solid: not foliage, the viewer, other auxiliary objects, dynamic
// bodies nor the editing handles. Decorations (the models' group 0x100) count, as for single
// placement.
constexpr CollisionType ProbeMask = ~(CollisionType::FOLIAGE | CollisionType::SPECTATOR | CollisionType::AUX_RENDERABLE
                                      | CollisionType::DYNAMIC | CollisionType::GIZMO);
// Assets land on neither of those nor on windows.
constexpr CollisionType DropMask = ProbeMask & ~CollisionType::WINDOW;

// The model instance and index collector the ray hit; for any other body the id `otherwise`
// and the hit part.
ModelInstanceElement hitElement(const physics::RayTestResult& result, const world::EntityId& otherwise)
{
    ModelInstanceElement element = getModelInstanceElementForHit(result);
    if (element.entity.isInvalid()) {
        element.entity = otherwise;
        element.indexCollector = result.shapePart;
    }
    return element;
}

} // namespace

void AreaSelectionProjected::getPlane(glm::vec3& origin, glm::vec3& axisU, glm::vec3& axisV) const
{
    origin = m_origin;
    axisU = m_axisU;
    axisV = m_axisV;
}

// Distance from the plane does not affect the result: a point 3 above the centre of a level disc
// gives (0, 0). It undoes fromArea only while the axes are perpendicular and of unit length.
glm::vec2 AreaSelectionProjected::toArea(const glm::vec3& point) const
{
    const glm::vec3 normal = glm::cross(m_axisU, m_axisV);
    const float length = glm::length(normal);
    glm::vec3 onPlane = point;
    if (length > 1e-6f) {
        const glm::vec3 n = normal / length;
        onPlane -= n * glm::dot(point - m_origin, n);
    }
    return {glm::dot(onPlane - m_origin, m_axisU), glm::dot(onPlane - m_origin, m_axisV)};
}

// The entity id is also an input: it is kept when the hit body is no model instance. False can
// also mean that a hit was found but may not carry an asset, and then the outputs have been
// written.
bool AreaSelectionProjected::getNearestHit(const physics::IPhysics& physics, const glm::vec3& from,
                                           const glm::vec3& direction, glm::vec3& hitPoint, float& distance,
                                           world::EntityId& entityId) const
{
    // Starting slightly along the ray keeps it from hitting the very surface `from` lies on. The
    // direction should have unit length, as both offsets scale with it.
    const physics::RayTestResult result = physics.rayTest(from + direction * 0.001f, from + direction * ProbeRayLength,
                                                          CollisionType::SPECTATOR, ProbeMask);
    if (!result.hit) {
        return false;
    }
    hitPoint = result.position;
    distance = glm::length(result.position - from);
    const ModelInstanceElement element = hitElement(result, entityId);
    entityId = element.entity;
    return isValidHostGeometry(entityId, element.indexCollector, result.triangleIndex);
}

bool AreaSelectionProjected::isSelectionIndoors(const physics::IPhysics& physics) const
{
    std::vector<glm::vec3> probes;
    getIndoorProbePoints(probes);
    for (const glm::vec3& probe : probes) {
        glm::vec3 hit(0.0f);
        float distance = 0.0f;
        // A new id for each probe, so that one found by an earlier probe is not carried over.
        world::EntityId entity;
        if (getNearestHit(physics, probe, glm::vec3(0.0f, 1.0f, 0.0f), hit, distance, entity)) {
            return true;
        }
    }
    return false;
}

float AreaSelectionProjected::getPlacementHeightOffset(const physics::IPhysics& physics) const
{
    return isSelectionIndoors(physics) ? IndoorStartHeight : OutdoorStartHeight;
}

std::vector<glm::vec3>
AreaSelectionProjected::projectCandidatePointsOntoGeometry(const std::vector<glm::vec2>& candidates,
                                                           const physics::IPhysics& physics,
                                                           std::unordered_set<world::EntityId>& hostEntities) const
{
    std::vector<glm::vec3> points;
    points.reserve(candidates.size());
    // Over a point at height 2 the ray starts at 2.8 indoors, staying below the roof, or at 10002
    // outdoors, and ends at -9998 in both cases.
    const float start = getPlacementHeightOffset(physics);
    for (const glm::vec2& candidate : candidates) {
        const glm::vec3 p = fromArea(candidate.x, candidate.y);
        const physics::RayTestResult result =
            physics.rayTest(glm::vec3(p.x, p.y + start, p.z), glm::vec3(p.x, p.y - DropLength, p.z),
                            CollisionType::AUX_RENDERABLE, DropMask);
        // The hit is tested, not the candidate: on a strip sloping at 45 degrees, landing 1 below
        // the plane shifts v by about -0.71, so a candidate near an end may drop out. On a level
        // disc the drop changes nothing.
        if (!result.hit || !isInside(result.position)) {
            continue;
        }
        const ModelInstanceElement element = hitElement(result, world::EntityId());
        const world::EntityId& entity = element.entity;
        if (!isValidHostGeometry(entity, element.indexCollector, result.triangleIndex)) {
            continue;
        }
        // Rejected candidates leave no gap, so indices do not match the input. Points on bodies
        // without a model instance are kept but add no host; the set is added to, not cleared.
        points.push_back(result.position);
        if (!entity.isInvalid()) {
            hostEntities.insert(entity);
        }
    }
    return points;
}

} // namespace vistrel::renderer::editing::selection
