#pragma once

// An area drawn as a flat shape on the scene (a strip or a disc). Its candidate points are
// dropped vertically onto whatever lies below them, starting just above the area when something
// covers it (a roof) and from high above otherwise, and are kept only when they land inside the
// shape.

#include "editing/selection/AreaSelection.h"

#include <vector>

namespace vistrel::renderer::editing::selection {

class AreaSelectionProjected : public AreaSelection {
public:
    AreaSelectionProjected(const glm::vec3& origin, const glm::vec3& axisU, const glm::vec3& axisV)
        : m_origin(origin)
        , m_axisU(axisU)
        , m_axisV(axisV)
    {
    }

    void getPlane(glm::vec3& origin, glm::vec3& axisU, glm::vec3& axisV) const override;
    std::vector<glm::vec3>
    projectCandidatePointsOntoGeometry(const std::vector<glm::vec2>& candidates, const physics::IPhysics& physics,
                                       std::unordered_set<world::EntityId>& hostEntities) const override;

    // Whether the point, projected onto the area's plane, lies in the shape (its edge included).
    virtual bool isInside(const glm::vec3& point) const = 0;
    // Where to look upward for a roof over the area.
    virtual void getIndoorProbePoints(std::vector<glm::vec3>& points) const = 0;

    // Something lies straight above one of the probe points.
    bool isSelectionIndoors(const physics::IPhysics& physics) const;
    // The nearest hit of the ray from `from` along `direction`: false without one (the outputs
    // stay); else the point, its distance, the model instance hit (when it is one) and whether
    // it may carry an asset.
    bool getNearestHit(const physics::IPhysics& physics, const glm::vec3& from, const glm::vec3& direction,
                       glm::vec3& hitPoint, float& distance, world::EntityId& entityId) const;
    // How far above the area the projection rays start.
    float getPlacementHeightOffset(const physics::IPhysics& physics) const;

protected:
    // The point's area coordinates after projection onto the plane.
    glm::vec2 toArea(const glm::vec3& point) const;
    glm::vec3 fromArea(float u, float v) const { return m_origin + m_axisU * u + m_axisV * v; }

    glm::vec3 m_origin;
    glm::vec3 m_axisU;
    glm::vec3 m_axisV;
};

} // namespace vistrel::renderer::editing::selection
