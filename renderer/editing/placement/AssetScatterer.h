#pragma once

// Filling an area of multi placement with copies of several assets: candidate points laid over
// the area on a grid (regular or jittered) or at random are dropped onto the scene's geometry,
// turned at random about the vertical if asked, and handed to the assets in turn so that no two
// placed assets overlap by more than a set depth. An asset with a collision shape is dropped
// where that shape meets the scene, the model instances the candidates landed on aside (the
// ground it stands on): their surfaces are disabled for the run's own scene test only, so that the
// physics world the render thread owns is left as it is. The survivors reach the application's
// callback as asset ids with transforms; nothing is created in the world.
//
// A run is one task on the physics worker (its rays run there at once), seeded from a run
// counter, so two runs in a row give different layouts; the callback is called on that thread.
// The number of candidate points is bounded on both ways (the grid by widening its spacing).

#include "editing/placement/Grid2D.h"
#include "editing/selection/AreaSelection.h"

#include "api/public/VistrelPlaceholderTypes.h"
#include "foundation/math/Aabb.h"
#include "foundation/math/BoundingBox.h"
#include "world/entities/EntityId.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <future>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::physics {
class CollisionShape;
class IPhysics;
class IPhysicsWrappable;
} // namespace vistrel::physics
namespace vistrel::renderer::world {
class ModelEntityManager;
class ModelEntitySubPhysicsObject;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::editing::placement {

struct GridParameters {
    float spacing = 1.0f;
    // The fraction of the spacing by which each point moves at random (0: a regular grid).
    float jitter = 0.0f;
    glm::vec3 planeOrigin{0.0f};
    std::array<glm::vec3, 2> planeAxes{glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
};

struct RandomParameters {
    // Candidate points per square unit of the area's bounds.
    float density = 1.0f;
};

struct ScatterParameters {
    // 0 a grid, 1 random points.
    int operationType = 0;
    bool randomRotation = false;
    // How deeply two placed assets may overlap, as a fraction of the smallest asset's diagonal.
    float overlapFactor = 0.0f;
    std::variant<GridParameters, RandomParameters> distribution;
};

class AssetScatterer {
public:
    using Callback = AssetDistributionCallback;

    struct CandidateAsset {
        std::size_t assetIndex = std::size_t(-1);
        world::EntityId entityId;
        glm::vec3 position{0.0f};
        glm::mat4 transform{1.0f};
        BoundingBox boundingBox;
        // Covered by an asset placed elsewhere.
        bool invalid = false;
    };

    explicit AssetScatterer(physics::IPhysics& physics)
        : m_physics(physics)
    {
    }

    using CollisionShapes = std::vector<std::shared_ptr<physics::CollisionShape>>;
    // The physics objects of the scene's model instances, by instance, as the world held them when
    // the run was asked for (held, so that the owners the physics world answers stay these).
    using SurfaceObjects =
        std::unordered_map<world::EntityId, std::vector<std::shared_ptr<world::ModelEntitySubPhysicsObject>>>;
    // The physics objects a run's scene test passes by.
    using DisabledSurfaces = std::unordered_set<const physics::IPhysicsWrappable*>;

    // Asset i is `assetIds[i]` (its short id the application's) with the model-space box
    // `assetBoxes[i]` and the collision shape `collisionShapes[i]` (none: it meets nothing).
    // `models`' physics objects are taken here, on the render thread that owns them. Answers at
    // once; the callback hears the placements.
    std::future<void>
    placeAssetsOnSelection(const world::ModelEntityManager& models, const std::vector<world::EntityId>& assetIds,
                           const std::vector<Aabb>& assetBoxes, const CollisionShapes& collisionShapes,
                           const ScatterParameters& parameters, const selection::AreaSelectionPtr& area,
                           std::size_t maxCandidates, Callback callback);
    // The physics objects of `models`' instances that have a body. Render thread.
    static SurfaceObjects surfaceObjectsOf(const world::ModelEntityManager& models);
    // The physics objects of the instances in `hostEntities` (ids no longer in `surfaces` are
    // skipped): the run's scene test passes them by until `enableSurfaceCollisions`.
    static DisabledSurfaces disableSurfaceCollisions(const SurfaceObjects& surfaces,
                                                     const std::unordered_set<world::EntityId>& hostEntities);
    static void enableSurfaceCollisions(DisabledSurfaces& disabled) noexcept { disabled.clear(); }

    // The candidate points in the area's coordinates; none for an unknown operation type.
    static std::vector<glm::vec2> CandidatePositionsInSelection(std::mt19937& random,
                                                                const ScatterParameters& parameters,
                                                                const selection::AreaSelection& area,
                                                                std::size_t maxCandidates);
    // The two ways of it: the grid's points and the random points (each needs its alternative in
    // the parameters' distribution; std::bad_variant_access otherwise).
    static std::vector<glm::vec2> GenerateGridCandidatePoints(std::mt19937& random, const ScatterParameters& parameters,
                                                              const selection::AreaSelection& area,
                                                              std::size_t maxCandidates);
    static std::vector<glm::vec2> GenerateRandomCandidatePoints(std::mt19937& random,
                                                                const ScatterParameters& parameters,
                                                                const selection::AreaSelection& area,
                                                                std::size_t maxCandidates);
    // The points' per-axis least and greatest coordinates in the grid's plane (at least one point).
    static std::array<glm::vec2, 2> ProjectedBounds(const GridParameters& grid, const std::vector<glm::vec3>& points);
    // Hands the assets in turn to candidates where they overlap no placed asset by more than the
    // allowance; an asset that finds no place drops out, the others go on. The candidates lie
    // over the plane (`planeOrigin`, `planeAxes`) within `bounds` in its coordinates (those
    // outside still take part).
    static void PlaceNonOverlappingAssetsInSequence(std::mt19937& random, const glm::vec3& planeOrigin,
                                                    const std::array<glm::vec3, 2>& planeAxes,
                                                    const std::array<glm::vec2, 2>& bounds,
                                                    std::vector<CandidateAsset>& candidates,
                                                    const std::vector<world::EntityId>& assetIds,
                                                    const std::vector<Aabb>& assetBoxes, float overlapFactor);
    // A free candidate (`chosen`) where asset `assetIndex` overlaps no candidate of `placedGrid`
    // by more than `allowedOverlap`, the free list tried in a random order; placed boxes reach
    // at most `margin` beyond their positions.
    static bool FindNonCollidingPosition(std::mt19937& random, std::vector<CandidateAsset>& candidates,
                                         const std::vector<Aabb>& assetBoxes, float allowedOverlap,
                                         const std::vector<std::size_t>& freeList, Grid2D<std::size_t>& placedGrid,
                                         float margin, std::size_t assetIndex, std::size_t& chosen);
    // Takes `placed` and the candidates standing inside `placedBox` out of the grid and the free
    // list; those others are marked invalid.
    static void InvalidateOverlappingCandidates(std::vector<CandidateAsset>& candidates,
                                                std::vector<std::size_t>& freeList, Grid2D<std::size_t>& candidateGrid,
                                                std::size_t placed, const BoundingBox& placedBox);

    // Whether the candidate's asset, by its collision shape at the candidate's transform, meets
    // anything of the scene but the viewer, the auxiliary renderables, the editing handles and
    // the disabled surfaces. Physics worker only.
    static bool collidesWithScene(physics::IPhysics& physics, const CandidateAsset& candidate,
                                  const CollisionShapes& collisionShapes, const DisabledSurfaces& disabled);

    // The candidates of a run: the points over the area dropped onto the geometry (the model
    // instances they landed on added to `hostEntities`), each turned about the vertical by its
    // angle, no asset assigned.
    static std::vector<CandidateAsset> buildCandidateAssets(physics::IPhysics& physics, std::mt19937& random,
                                                            const ScatterParameters& parameters,
                                                            const selection::AreaSelection& area,
                                                            std::unordered_set<world::EntityId>& hostEntities,
                                                            std::size_t maxCandidates);
    // The candidates with an asset, not covered, whose asset meets nothing of the scene but the
    // surfaces of `hostEntities`: their application ids and transforms, in candidate order.
    static void rejectAssetsIntersectingScene(physics::IPhysics& physics, const SurfaceObjects& surfaces,
                                              const std::unordered_set<world::EntityId>& hostEntities,
                                              const std::vector<CandidateAsset>& candidates,
                                              const CollisionShapes& collisionShapes,
                                              std::vector<std::uint32_t>& outAssetIds,
                                              std::vector<PlaceholderTransformation>& outTransforms);

private:
    static void run(physics::IPhysics& physics, std::uint32_t seed, const SurfaceObjects& surfaces,
                    const std::vector<world::EntityId>& assetIds, const std::vector<Aabb>& assetBoxes,
                    const CollisionShapes& collisionShapes, const ScatterParameters& parameters,
                    const selection::AreaSelection& area, std::size_t maxCandidates, Callback callback);

    physics::IPhysics& m_physics;
    std::atomic<std::uint32_t> m_runCounter{0};
};

namespace detail {
// The spacing, widened until the grid over the bounds has at most `maxCount` points.
float getReducedGridSpacing(glm::vec2 min, glm::vec2 max, float spacing, std::size_t maxCount);
// `count` turns about the vertical, in degrees from [0, 360), in draw order.
std::vector<float> getRandomRotationAngles(std::mt19937& random, std::size_t count);
// About ten of `count` candidates per cell over the bounds.
float getAccelerationGridCellSize(const std::array<glm::vec2, 2>& bounds, std::size_t count);
// The shortest and longest diagonal of the boxes (FLT_MAX and FLT_MIN without boxes).
std::pair<float, float> getMinAndMaxDiagonal(const std::vector<Aabb>& boxes);

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
};
// Whether the ray meets the triangle (a, b, c) within `maxDistance` along it (in units of its
// direction's length): `t` the distance, `u` and `v` the barycentric weights of b and c. A ray
// in the triangle's plane, or a triangle without area, meets nothing; `t`, `u` and `v` are then
// left as they were.
bool intersectTriangle(const Ray& ray, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float maxDistance,
                       float& t, float& u, float& v);
} // namespace detail

} // namespace vistrel::renderer::editing::placement
