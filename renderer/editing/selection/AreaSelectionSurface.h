#pragma once

// The surface of one index collector of one model instance, picked by a click while multi
// placement fills a picked surface. Its plane is level (u along X, v along Z) just above the
// collector's highest point; candidate points are dropped straight down from there and kept only
// where they land on that collector of that instance. A collector without triangles, or an
// instance the model entities do not hold, gives an empty surface that accepts nothing.

#include "editing/selection/AreaSelection.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer::world {
class ModelEntity;
class ModelEntityManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::editing::selection {

namespace detail {
// The world-space corners of the collector's triangles, three per triangle in index order
// (`vertices` is resized to the collector's index count); nothing for an empty entity. Throws
// std::out_of_range for a collector the model does not have.
void getSelectedWorldSpaceTrianglesForModelEntity(const std::shared_ptr<const world::ModelEntity>& modelEntity,
                                                  std::uint32_t indexCollector, std::vector<glm::vec3>& vertices);
} // namespace detail

class AreaSelectionSurface : public AreaSelection {
public:
    // A collector number beyond the model's collectors stands for its first.
    AreaSelectionSurface(const world::ModelEntityManager& models, const world::EntityId& entity,
                         std::uint32_t indexCollector);

    void getPlane(glm::vec3& origin, glm::vec3& axisU, glm::vec3& axisV) const override;
    Bounds getProjectedBounds() const override { return m_bounds; }
    // Only the surface's own collector of its own instance.
    bool isValidHostGeometry(const world::EntityId& entity, int partIndex, int triangleIndex) const override;
    std::vector<glm::vec3>
    projectCandidatePointsOntoGeometry(const std::vector<glm::vec2>& candidates, const physics::IPhysics& physics,
                                       std::unordered_set<world::EntityId>& hostEntities) const override;

    const world::EntityId& getEntityId() const noexcept { return m_entity; }
    std::uint32_t getIndexCollector() const noexcept { return m_indexCollector; }
    // No triangle to land on.
    bool isEmpty() const noexcept { return m_empty; }

private:
    glm::vec3 m_origin{0.0f};
    world::EntityId m_entity;
    std::uint32_t m_indexCollector = 0;
    Bounds m_bounds{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_empty = true;
};

} // namespace vistrel::renderer::editing::selection
