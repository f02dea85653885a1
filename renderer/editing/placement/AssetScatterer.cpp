#include "editing/placement/AssetScatterer.h"

#include "foundation/Log.h"
#include "foundation/math/MathUtils.h"
#include "foundation/math/XForm.h"
#include "physics/IPhysics.h"
#include "physics/IPhysicsWrappable.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelEntityManager.h"
#include "world/models/ModelEntitySubPhysicsObject.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace vistrel::renderer::editing::placement {

namespace {

// Both corners of the area's bounds.
std::array<glm::vec2, 2> boundsOf(const selection::AreaSelection& area)
{
    const selection::AreaSelection::Bounds b = area.getProjectedBounds();
    return {glm::vec2(b[0], b[1]), glm::vec2(b[2], b[3])};
}

std::size_t gridCount(glm::vec2 min, glm::vec2 max, float s)
{
    const double columns = std::ceil(double(max.x) / s) - std::floor(double(min.x) / s) + 1.0;
    const double rows = std::ceil(double(max.y) / s) - std::floor(double(min.y) / s) + 1.0;
    return std::size_t(std::max(0.0, columns) * std::max(0.0, rows));
}

std::vector<glm::vec2> gridPoints(std::mt19937& random, const GridParameters& grid, glm::vec2 min, glm::vec2 max,
                                  std::size_t maxCandidates)
{
    if (maxCandidates == 0 || !(grid.spacing > 0.0f) || !std::isfinite(grid.spacing)) {
        return {};
    }
    const float s = detail::getReducedGridSpacing(min, max, grid.spacing, maxCandidates);
    if (s != grid.spacing) {
        PLOG_INFO << "Changed grid spacing from " << grid.spacing << " to " << s << " to stay below " << maxCandidates
                  << " grid candidate positions";
    }
    std::uniform_real_distribution<float> jitter(-grid.jitter / 2.0f, grid.jitter / 2.0f);
    std::vector<glm::vec2> points;
    for (auto ix = std::int64_t(std::floor(min.x / s)); ix <= std::int64_t(std::ceil(max.x / s)); ++ix) {
        for (auto iy = std::int64_t(std::floor(min.y / s)); iy <= std::int64_t(std::ceil(max.y / s)); ++iy) {
            const float jx = jitter(random);
            const float jy = jitter(random);
            points.emplace_back((float(ix) + jx) * s, (float(iy) + jy) * s);
        }
    }
    return points;
}

std::vector<glm::vec2> randomPoints(std::mt19937& random, const RandomParameters& parameters, glm::vec2 min,
                                    glm::vec2 max, std::size_t maxCandidates)
{
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const double wanted = std::ceil(double(w) * h * parameters.density);
    std::size_t count = std::isfinite(wanted) && wanted > 0.0 ? std::size_t(std::min(wanted, 1e12)) : 0;
    if (count > maxCandidates) {
        PLOG_INFO << "Reached internal limit of " << maxCandidates << " positions when generating random position "
                  << "candidates";
        count = maxCandidates;
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<glm::vec2> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float u = unit(random);
        points.emplace_back(min.x + u * w, min.y + unit(random) * h);
    }
    return points;
}

} // namespace

float detail::getReducedGridSpacing(glm::vec2 min, glm::vec2 max, float spacing, std::size_t maxCount)
{
    if (maxCount == 0) {
        return spacing;
    }
    float s = spacing;
    for (std::size_t count = gridCount(min, max, s); count > maxCount; count = gridCount(min, max, s)) {
        s *= std::sqrt(float(count) / float(maxCount));
    }
    return s;
}

std::vector<glm::vec2> AssetScatterer::CandidatePositionsInSelection(std::mt19937& random,
                                                                     const ScatterParameters& parameters,
                                                                     const selection::AreaSelection& area,
                                                                     std::size_t maxCandidates)
{
    if (parameters.operationType == 0) {
        return GenerateGridCandidatePoints(random, parameters, area, maxCandidates);
    }
    if (parameters.operationType == 1) {
        return GenerateRandomCandidatePoints(random, parameters, area, maxCandidates);
    }
    PLOG_ERROR << "Unknown scattering operation type";
    return {};
}

std::vector<glm::vec2> AssetScatterer::GenerateGridCandidatePoints(std::mt19937& random,
                                                                   const ScatterParameters& parameters,
                                                                   const selection::AreaSelection& area,
                                                                   std::size_t maxCandidates)
{
    const auto [min, max] = boundsOf(area);
    return gridPoints(random, std::get<GridParameters>(parameters.distribution), min, max, maxCandidates);
}

std::vector<glm::vec2> AssetScatterer::GenerateRandomCandidatePoints(std::mt19937& random,
                                                                     const ScatterParameters& parameters,
                                                                     const selection::AreaSelection& area,
                                                                     std::size_t maxCandidates)
{
    const auto [min, max] = boundsOf(area);
    return randomPoints(random, std::get<RandomParameters>(parameters.distribution), min, max, maxCandidates);
}

std::vector<float> detail::getRandomRotationAngles(std::mt19937& random, std::size_t count)
{
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    std::vector<float> angles(count);
    for (float& a : angles) {
        a = angle(random);
    }
    return angles;
}

std::array<glm::vec2, 2> AssetScatterer::ProjectedBounds(const GridParameters& grid,
                                                         const std::vector<glm::vec3>& points)
{
    std::array<glm::vec2, 2> bounds{glm::vec2(FLT_MAX), glm::vec2(-FLT_MAX)};
    for (const glm::vec3& p : points) {
        const glm::vec2 q(glm::dot(p - grid.planeOrigin, grid.planeAxes[0]),
                          glm::dot(p - grid.planeOrigin, grid.planeAxes[1]));
        bounds[0] = glm::min(bounds[0], q);
        bounds[1] = glm::max(bounds[1], q);
    }
    return bounds;
}

float detail::getAccelerationGridCellSize(const std::array<glm::vec2, 2>& bounds, std::size_t count)
{
    const glm::vec2 size = bounds[1] - bounds[0];
    return std::sqrt(size.x * size.y * 10.0f / float(count));
}

std::pair<float, float> detail::getMinAndMaxDiagonal(const std::vector<Aabb>& boxes)
{
    std::pair<float, float> diagonals(FLT_MAX, FLT_MIN);
    for (const Aabb& box : boxes) {
        const float diagonal = glm::length(box.getDimensions());
        diagonals.first = std::min(diagonals.first, diagonal);
        diagonals.second = std::max(diagonals.second, diagonal);
    }
    return diagonals;
}

void AssetScatterer::PlaceNonOverlappingAssetsInSequence(std::mt19937& random, const glm::vec3& planeOrigin,
                                                         const std::array<glm::vec3, 2>& planeAxes,
                                                         const std::array<glm::vec2, 2>& bounds,
                                                         std::vector<CandidateAsset>& candidates,
                                                         const std::vector<world::EntityId>& assetIds,
                                                         const std::vector<Aabb>& assetBoxes, float overlapFactor)
{
    std::vector<std::size_t> freeList(candidates.size());
    for (std::size_t i = 0; i < freeList.size(); ++i) {
        freeList[i] = i;
    }
    const float cellSize = detail::getAccelerationGridCellSize(bounds, candidates.size());
    Grid2D<std::size_t> placedGrid(planeOrigin, planeAxes, bounds, cellSize);
    Grid2D<std::size_t> candidateGrid(planeOrigin, planeAxes, bounds, cellSize);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        candidateGrid.insert(candidates[i].position, i);
    }
    const auto [smallest, largest] = detail::getMinAndMaxDiagonal(assetBoxes);
    const float allowedOverlap = smallest * overlapFactor;
    // How far any asset's box reaches from its position: half the diagonal for a box around its
    // origin, more for one beside it.
    float reach = largest * 0.5f;
    for (const Aabb& box : assetBoxes) {
        if (box.isValid()) {
            reach = std::max(reach, glm::length(glm::max(glm::abs(box.getMin()), glm::abs(box.getMax()))));
        }
    }
    const float margin = reach;
    const std::size_t assetCount = std::min(assetIds.size(), assetBoxes.size());
    std::vector<bool> active(assetCount, true);
    std::size_t activeCount = assetCount;
    std::size_t current = 0;
    while (activeCount > 0) {
        std::size_t chosen = 0;
        if (FindNonCollidingPosition(random, candidates, assetBoxes, allowedOverlap, freeList, placedGrid, margin,
                                     current, chosen)) {
            CandidateAsset& candidate = candidates[chosen];
            candidate.assetIndex = current;
            candidate.entityId = assetIds[current];
            candidate.boundingBox = BoundingBox(assetBoxes[current], candidate.transform);
            placedGrid.insert(candidate.position, chosen);
            InvalidateOverlappingCandidates(candidates, freeList, candidateGrid, chosen, candidate.boundingBox);
        } else {
            active[current] = false;
            --activeCount;
        }
        for (std::size_t step = 1; step <= assetCount && activeCount > 0; ++step) {
            const std::size_t next = (current + step) % assetCount;
            if (active[next]) {
                current = next;
                break;
            }
        }
    }
}

bool AssetScatterer::FindNonCollidingPosition(std::mt19937& random, std::vector<CandidateAsset>& candidates,
                                              const std::vector<Aabb>& assetBoxes, float allowedOverlap,
                                              const std::vector<std::size_t>& freeList, Grid2D<std::size_t>& placedGrid,
                                              float margin, std::size_t assetIndex, std::size_t& chosen)
{
    // The free list is tried in a random order: a full-period walk over the power of two above
    // its length.
    chosen = 0;
    const std::uint64_t k = freeList.size();
    const auto g = std::uint64_t(std::pow(2.0, std::ceil(std::log2(double(k) + 1.0))));
    std::uniform_int_distribution<std::uint64_t> cDraw(0, g / 2 - 1);
    std::uniform_int_distribution<std::uint64_t> aDraw(0, g / 4 - 1);
    std::uniform_int_distribution<std::uint64_t> xDraw(0, g - 1);
    const std::uint64_t c0 = cDraw(random);
    const std::uint64_t a0 = aDraw(random);
    std::uint64_t x = xDraw(random);
    const Aabb& assetBox = assetBoxes[assetIndex];
    const Aabb reach(assetBox.getMin() - glm::vec3(margin), assetBox.getMax() + glm::vec3(margin));
    std::uint64_t counted = 0;
    while (counted < k) {
        x = (x * (4 * a0 + 1) + 2 * c0 + 1) % g;
        if (x >= k) {
            continue;
        }
        ++counted;
        const CandidateAsset& candidate = candidates[freeList[x]];
        if (candidate.invalid || candidate.assetIndex != std::size_t(-1)) {
            continue;
        }
        const BoundingBox box(assetBox, candidate.transform);
        bool collides = false;
        placedGrid.iterate(BoundingBox(reach, candidate.transform), [&](std::vector<std::size_t>& cell) {
            collides = std::any_of(cell.begin(), cell.end(), [&](std::size_t p) {
                const BoundingBox::Intersection hit = box.intersection(candidates[p].boundingBox);
                return hit && !(allowedOverlap > 0.0f && hit.second <= allowedOverlap);
            });
            return !collides;
        });
        if (!collides) {
            chosen = freeList[x];
            return true;
        }
    }
    return false;
}

void AssetScatterer::InvalidateOverlappingCandidates(std::vector<CandidateAsset>& candidates,
                                                     std::vector<std::size_t>& freeList,
                                                     Grid2D<std::size_t>& candidateGrid, std::size_t placed,
                                                     const BoundingBox& placedBox)
{
    std::vector<std::size_t> covered;
    candidateGrid.iterate(placedBox, [&](std::vector<std::size_t>& cell) {
        const auto leaving = std::stable_partition(cell.begin(), cell.end(), [&](std::size_t i) {
            return i != placed && !placedBox.isInside(candidates[i].position);
        });
        covered.insert(covered.end(), leaving, cell.end());
        cell.erase(leaving, cell.end());
        return true;
    });
    for (const std::size_t i : covered) {
        if (i != placed) {
            candidates[i].invalid = true;
        }
    }
    std::sort(covered.begin(), covered.end());
    freeList.erase(std::remove_if(freeList.begin(), freeList.end(),
                                  [&](std::size_t i) { return std::binary_search(covered.begin(), covered.end(), i); }),
                   freeList.end());
}

std::future<void> AssetScatterer::placeAssetsOnSelection(
    const world::ModelEntityManager& models, const std::vector<world::EntityId>& assetIds,
    const std::vector<Aabb>& assetBoxes, const CollisionShapes& collisionShapes, const ScatterParameters& parameters,
    const selection::AreaSelectionPtr& area, std::size_t maxCandidates, Callback callback)
{
    // The run's seed: the counter as this call leaves it; the run counts once more. The task
    // holds what it needs, so the scatterer may go while it runs.
    const std::uint32_t seed = m_runCounter.fetch_add(2) + 1;
    physics::IPhysics* physics = &m_physics;
    auto surfaces = std::make_shared<const SurfaceObjects>(surfaceObjectsOf(models));
    auto task = std::make_shared<std::packaged_task<void()>>(
        [physics, seed, surfaces, assetIds, assetBoxes, collisionShapes, parameters, area, maxCandidates, callback] {
            run(*physics, seed, *surfaces, assetIds, assetBoxes, collisionShapes, parameters, *area, maxCandidates,
                callback);
        });
    std::future<void> done = task->get_future();
    m_physics.execute([task] { (*task)(); });
    return done;
}

AssetScatterer::SurfaceObjects AssetScatterer::surfaceObjectsOf(const world::ModelEntityManager& models)
{
    SurfaceObjects surfaces;
    for (const std::shared_ptr<world::ModelEntity>& entity : models.getModelEntities()) {
        if (!entity) {
            continue;
        }
        for (const std::shared_ptr<world::ModelEntitySubPhysicsObject>& object : entity->getEntityPhysicsObjects()) {
            if (object && object->getRigidBody()) {
                surfaces[entity->getEntityId()].push_back(object);
            }
        }
    }
    return surfaces;
}

AssetScatterer::DisabledSurfaces
AssetScatterer::disableSurfaceCollisions(const SurfaceObjects& surfaces,
                                         const std::unordered_set<world::EntityId>& hostEntities)
{
    DisabledSurfaces disabled;
    for (const world::EntityId& host : hostEntities) {
        const auto found = surfaces.find(host);
        if (found == surfaces.end()) {
            continue;
        }
        for (const std::shared_ptr<world::ModelEntitySubPhysicsObject>& object : found->second) {
            disabled.insert(object.get());
        }
    }
    return disabled;
}

bool AssetScatterer::collidesWithScene(physics::IPhysics& physics, const CandidateAsset& candidate,
                                       const CollisionShapes& collisionShapes, const DisabledSurfaces& disabled)
{
    if (candidate.assetIndex >= collisionShapes.size() || !collisionShapes[candidate.assetIndex]) {
        return false;
    }
    std::shared_ptr<physics::CollisionShape> shape = collisionShapes[candidate.assetIndex];
    using physics::CollisionType;
    constexpr CollisionType Ignored = CollisionType::SPECTATOR | CollisionType::AUX_RENDERABLE | CollisionType::GIZMO;
    // Touching (the ground, a neighbour) is not meeting: only what the shape reaches into counts.
    constexpr float TouchingDepth = 1e-3f;
    for (const std::shared_ptr<physics::IPhysicsWrappable>& owner :
         physics.testForPenetrations(shape, XForm(candidate.transform), TouchingDepth)) {
        if (!owner || (owner->getCollisionGroup() & Ignored) != CollisionType::NOTHING
            || disabled.contains(owner.get())) {
            continue;
        }
        return true;
    }
    return false;
}

std::vector<AssetScatterer::CandidateAsset>
AssetScatterer::buildCandidateAssets(physics::IPhysics& physics, std::mt19937& random,
                                     const ScatterParameters& parameters, const selection::AreaSelection& area,
                                     std::unordered_set<world::EntityId>& hostEntities, std::size_t maxCandidates)
{
    const std::vector<glm::vec2> points = CandidatePositionsInSelection(random, parameters, area, maxCandidates);
    const std::vector<glm::vec3> projected = area.projectCandidatePointsOntoGeometry(points, physics, hostEntities);
    // No angle is drawn without the random turn.
    const std::vector<float> angles =
        parameters.randomRotation ? detail::getRandomRotationAngles(random, projected.size()) : std::vector<float>();
    std::vector<CandidateAsset> candidates(projected.size());
    for (std::size_t i = 0; i < projected.size(); ++i) {
        candidates[i].position = projected[i];
        const float turn = angles.empty() ? 0.0f : glm::radians(angles[i]);
        candidates[i].transform =
            glm::rotate(glm::translate(glm::mat4(1.0f), projected[i]), turn, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    return candidates;
}

void AssetScatterer::rejectAssetsIntersectingScene(physics::IPhysics& physics, const SurfaceObjects& surfaces,
                                                   const std::unordered_set<world::EntityId>& hostEntities,
                                                   const std::vector<CandidateAsset>& candidates,
                                                   const CollisionShapes& collisionShapes,
                                                   std::vector<std::uint32_t>& outAssetIds,
                                                   std::vector<PlaceholderTransformation>& outTransforms)
{
    // The ground the assets stand on does not count as meeting the scene.
    DisabledSurfaces disabled = disableSurfaceCollisions(surfaces, hostEntities);
    for (const CandidateAsset& candidate : candidates) {
        if (candidate.assetIndex == std::size_t(-1) || candidate.invalid
            || collidesWithScene(physics, candidate, collisionShapes, disabled)) {
            continue;
        }
        outAssetIds.push_back(candidate.entityId.getShortId());
        const XForm placed(candidate.transform);
        PlaceholderTransformation record{};
        static_assert(sizeof(record) == sizeof(placed), "both are twelve floats");
        std::memcpy(&record, &placed, sizeof(record));
        outTransforms.push_back(record);
    }
    enableSurfaceCollisions(disabled);
}

void AssetScatterer::run(physics::IPhysics& physics, std::uint32_t seed, const SurfaceObjects& surfaces,
                         const std::vector<world::EntityId>& assetIds, const std::vector<Aabb>& assetBoxes,
                         const CollisionShapes& collisionShapes, const ScatterParameters& parameters,
                         const selection::AreaSelection& area, std::size_t maxCandidates, Callback callback)
{
    std::mt19937 random(seed);
    std::unordered_set<world::EntityId> hosts;
    std::vector<CandidateAsset> candidates =
        buildCandidateAssets(physics, random, parameters, area, hosts, maxCandidates);
    glm::vec3 origin;
    std::array<glm::vec3, 2> axes;
    area.getPlane(origin, axes[0], axes[1]);
    PlaceNonOverlappingAssetsInSequence(random, origin, axes, boundsOf(area), candidates, assetIds, assetBoxes,
                                        parameters.overlapFactor);
    std::vector<std::uint32_t> ids;
    std::vector<PlaceholderTransformation> transforms;
    rejectAssetsIntersectingScene(physics, surfaces, hosts, candidates, collisionShapes, ids, transforms);
    if (callback != nullptr) {
        callback(std::uint32_t(ids.size()), ids.data(), transforms.data());
    }
}

bool detail::intersectTriangle(const Ray& ray, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                               float maxDistance, float& t, float& u, float& v)
{
    return util::math::RayTriangle(ray.origin, ray.direction, a, b, c, t, u, v) && t >= 0.0f && t <= maxDistance;
}

} // namespace vistrel::renderer::editing::placement
