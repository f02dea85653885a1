/*
 * Turns one index collector of a placed model into a level plane and drops candidate points from
 * that plane onto the model. The constructor does the geometry once: it takes the collector's
 * triangle corners in world space, keeps their X/Z extent as the bounds and puts the plane over
 * their highest point. Later calls read these stored values, so a model moved afterwards needs a
 * new surface. While `m_empty` is set, host checks fail and projection returns no points.
 */
#include "editing/selection/AreaSelectionSurface.h"

#include "editing/selection/ModelInstanceElement.h"
#include "physics/IPhysics.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelEntityManager.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace vistrel::renderer::editing::selection {

namespace {

using physics::CollisionType;

// Both lifts add up: with a highest corner at y = 5 the plane lies at 5.1 and the drop rays start
// at 5.11, clear of the geometry they have to hit.
constexpr float SurfacePlaneLift = 0.1f;
constexpr float SurfaceStartLift = 0.01f;
constexpr float SurfaceDropLength = 10000.0f;
// What stands over the surface blocks a candidate; foliage, the viewer, windows, auxiliary
// objects, dynamic bodies and decorations let it through.
constexpr CollisionType SurfaceDropMask =
    ~(CollisionType::FOLIAGE | CollisionType::SPECTATOR | CollisionType::WINDOW | CollisionType::AUX_RENDERABLE
      | CollisionType::DYNAMIC | CollisionType::EXTERNAL_MODEL);

} // namespace

namespace detail {

void getSelectedWorldSpaceTrianglesForModelEntity(const std::shared_ptr<const world::ModelEntity>& modelEntity,
                                                  std::uint32_t indexCollector, std::vector<glm::vec3>& vertices)
{
    // Without an entity `vertices` keeps what it held; without a model it is emptied.
    if (!modelEntity) {
        return;
    }
    const std::shared_ptr<world::ModelData> model = modelEntity->getModelData();
    if (!model) {
        vertices.clear();
        return;
    }
    // at() throws std::out_of_range for a collector the model does not have, the same type as the
    // throws below, so a caller needs one handler.
    const rl::IndexCollector& collector = model->getIndexCollectors().at(indexCollector);
    const std::vector<std::uint32_t>& indices = model->getIndices();
    const std::vector<glm::vec3>& positions = model->getVertices();
    // Comparing against the remainder avoids the unsigned wrap that firstIndex + indexCount could
    // have. With 12 indices, firstIndex 10 and indexCount 6, 6 > 2 throws; the first test keeps
    // the subtraction from going below zero.
    if (collector.firstIndex > indices.size() || collector.indexCount > indices.size() - collector.firstIndex) {
        throw std::out_of_range("index collector beyond the model's index list");
    }
    const glm::mat4 transform = modelEntity->getXForm().getMat4();
    // The size is set before the indices are checked, so after a throw in the loop the vector is
    // only partly filled and must not be used.
    vertices.resize(collector.indexCount);
    for (std::uint32_t i = 0; i < collector.indexCount; ++i) {
        const std::uint32_t index = indices[collector.firstIndex + i];
        if (index >= positions.size()) {
            throw std::out_of_range("index beyond the model's vertices");
        }
        vertices[i] = glm::vec3(transform * glm::vec4(positions[index], 1.0f));
    }
}

} // namespace detail

AreaSelectionSurface::AreaSelectionSurface(const world::ModelEntityManager& models, const world::EntityId& entity,
                                           std::uint32_t indexCollector)
    : m_entity(entity)
    , m_indexCollector(indexCollector)
{
    // Every early return from here on leaves `m_empty` true and the bounds at zero.
    const auto found = models.getEntities().find(entity);
    if (found == models.getEntities().end() || !found->second || !found->second->getModelData()) {
        return;
    }
    const std::shared_ptr<const world::ModelEntity> modelEntity = found->second;
    const std::size_t collectors = modelEntity->getModelData()->getIndexCollectors().size();
    if (collectors == 0) {
        return;
    }
    // The member itself is reset, so getIndexCollector and the host check both go by the collector
    // really used.
    if (m_indexCollector >= collectors) {
        m_indexCollector = 0;
    }
    std::vector<glm::vec3> vertices;
    try {
        detail::getSelectedWorldSpaceTrianglesForModelEntity(modelEntity, m_indexCollector, vertices);
    } catch (const std::out_of_range&) {
        return;
    }
    if (vertices.empty()) {
        return;
    }
    // lowest() is the most negative float; min() would be the smallest positive one and hide
    // corners below zero.
    float top = std::numeric_limits<float>::lowest();
    // The order is min X, min Z, max X, max Z. Starting inside out lets the first corner set all
    // four.
    m_bounds = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const glm::vec3& v : vertices) {
        m_bounds[0] = std::min(m_bounds[0], v.x);
        m_bounds[1] = std::min(m_bounds[1], v.z);
        m_bounds[2] = std::max(m_bounds[2], v.x);
        m_bounds[3] = std::max(m_bounds[3], v.z);
        top = std::max(top, v.y);
    }
    // X and Z stay 0, so plane coordinates equal world X and Z and the bounds need no shift.
    m_origin = glm::vec3(0.0f, top + SurfacePlaneLift, 0.0f);
    m_empty = false;
}

void AreaSelectionSurface::getPlane(glm::vec3& origin, glm::vec3& axisU, glm::vec3& axisV) const
{
    origin = m_origin;
    axisU = glm::vec3(1.0f, 0.0f, 0.0f);
    axisV = glm::vec3(0.0f, 0.0f, 1.0f);
}

bool AreaSelectionSurface::isValidHostGeometry(const world::EntityId& entity, int partIndex, int) const
{
    // The sign test comes before the cast, as -1 would turn into 4294967295.
    return !m_empty && entity == m_entity && partIndex >= 0 && std::uint32_t(partIndex) == m_indexCollector;
}

std::vector<glm::vec3>
AreaSelectionSurface::projectCandidatePointsOntoGeometry(const std::vector<glm::vec2>& candidates,
                                                         const physics::IPhysics& physics,
                                                         std::unordered_set<world::EntityId>& hostEntities) const
{
    std::vector<glm::vec3> points;
    if (m_empty) {
        return points;
    }
    points.reserve(candidates.size());
    for (const glm::vec2& candidate : candidates) {
        // The candidate's second coordinate runs along the plane's v axis, which is world Z.
        const glm::vec3 p(m_origin.x + candidate.x, m_origin.y, m_origin.z + candidate.y);
        const physics::RayTestResult result =
            physics.rayTest(glm::vec3(p.x, p.y + SurfaceStartLift, p.z), glm::vec3(p.x, p.y - SurfaceDropLength, p.z),
                            CollisionType::AUX_RENDERABLE, SurfaceDropMask);
        if (!result.hit) {
            continue;
        }
        const ModelInstanceElement element = getModelInstanceElementForHit(result);
        // One ray is cast per candidate and its hit decides: if that belongs to another instance
        // or collector, the candidate is dropped and nothing beneath it is tried.
        if (!isValidHostGeometry(element.entity, element.indexCollector, result.triangleIndex)) {
            continue;
        }
        points.push_back(result.position);
        hostEntities.insert(element.entity);
    }
    return points;
}

} // namespace vistrel::renderer::editing::selection
