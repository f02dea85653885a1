/*
 * Chooses the models and meshlets for the sun-shadow structure and for the artificial lights.
 * cullModels drives it: it reads the sun's parameters, gathers candidates with their boxes, tests
 * the boxes, finds the models in reach of a light, and only then takes what is visible, since a
 * light's reach decides whether a split model comes as meshlets or whole. The steps share one
 * SunCandidates, whose vectors are tied together by index. Apart from that,
 * generateCullingPlanesForView derives from the sun's camera and a view's frustum the planes that
 * bound possible casters.
 */
#include "rl/bvh/BvhGlobalCulling.h"

#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/bvh/nextgen/BVHCullingArtificialLights.h"
#include "rl/bvh/nextgen/BVHCullingBase.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/math/Frustum.h"
#include "rhi/IJobScheduler.h"
#include "world/lights/Light.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vistrel::renderer::rl::bvh {

namespace {

// Decides which index ranges count as triangles in collectModelData; transparent and water
// surfaces are left out.
bool isTraceable(rhi::DrawType type) noexcept
{
    return type != rhi::DrawType::TRANSPARENT_DRAW && type != rhi::DrawType::WATER_DRAW;
}

// The sort key of the model lists; a model entity without model data sorts with type 0 instead of
// being dereferenced.
std::uint32_t billboardType(const world::ModelEntity& entity)
{
    const auto model = entity.getModelData();
    return model ? model->getBillboardType().getValue() : 0u;
}

} // namespace

// The registry and the sun's generator are kept by reference and read at each culling, so both
// must outlive this object.
BvhGlobalCulling::BvhGlobalCulling(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                                   rhi::IJobScheduler& scheduler, unsigned long tag, const CVarRegistry& registry,
                                   const ShadowGeneratorDirectional& sunShadowGenerator, ISceneRenderingManager& scene,
                                   std::function<Lights()> lights)
    : m_registry(registry)
    , m_sunShadowGenerator(sunShadowGenerator)
    , m_lights(std::move(lights))
    , m_boxCulling(executor, allocator, scheduler, tag, registry, sunShadowGenerator, scene)
{
}

// The lambda holds the light manager by reference and asks it anew at each culling, so lights
// added or removed later are seen, and the manager must outlive this object.
BvhGlobalCulling::BvhGlobalCulling(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                                   rhi::IJobScheduler& scheduler, unsigned long tag, const CVarRegistry& registry,
                                   const ShadowGeneratorDirectional& sunShadowGenerator, ISceneRenderingManager& scene,
                                   const world::LightManagerBase& lightManager)
    : BvhGlobalCulling(executor, allocator, scheduler, tag, registry, sunShadowGenerator, scene,
                       [&lightManager] { return nextgen::BVHCullingArtificialLights::gatherLights(lightManager); })
{
}

// The candidates of one culling: every usable model, and in the meshlet way the usable meshlets
// of the models that are split, with the boxes to test (those of the models tested whole first,
// then the meshlets').
struct BvhGlobalCulling::SunCandidates {
    // entities, byMeshlets and wholeBox run in parallel, one entry per usable model.
    std::vector<std::shared_ptr<world::ModelEntity>> entities;
    std::vector<bool> byMeshlets;
    // The model's place in wholeData's boxes and in wholeVisible; the largest size_t for a split
    // model, which has no box of its own.
    std::vector<std::size_t> wholeBox;
    std::vector<BvhMeshletInstance> meshlets;
    // Parallel to meshlets: the index in entities of the model each meshlet came from.
    std::vector<std::size_t> meshletOwner;
    nextgen::detail::SunShadowCullingData wholeData;
    nextgen::detail::SunShadowCullingData meshletData;
    // One flag per box, in the order of the boxes; testBoxes fills both flag vectors, and
    // takeVisible must not run before it.
    std::vector<std::uint8_t> wholeVisible;
    std::vector<std::uint8_t> meshletVisible;
};

// Appends exactly two lists to modelLists, the sun's and then the lights', after those already
// there. An aborted GPU job gives nullopt, and the outputs then hold no usable result.
std::optional<BvhCullingBase::CullResult> BvhGlobalCulling::cullModels(
    const ModelEntityList& models, const glm::vec3&, const glm::vec3&,
    std::vector<BvhMeshletInstance>& meshletInstances, std::vector<ModelEntityList>& modelLists,
    std::vector<std::shared_ptr<world::ModelData>>& modelDatas, std::vector<BVHNode>& lightNodes)
{
    // The boxes' margins matter only to a test against the sun's map.
    nextgen::detail::ShadowMapParams params;
    // Reading the sun can wait on jobs, so it is skipped where no box test will follow; the
    // default parameters then only feed boxes that nobody tests.
    if (m_registry.r_rtxShadowCulling.value && m_registry.r_rtxSunLight.value != 0 && !models.empty()) {
        try {
            params = m_boxCulling.readSun();
        } catch (const rhi::IJobScheduler::JobAbortException&) {
            return std::nullopt;
        }
    }
    const std::size_t first = modelLists.size();
    modelLists.resize(first + 2);
    // Both references point into modelLists, so they are taken after the resize and the vector
    // must not grow again while they are in use.
    ModelEntityList& sunList = modelLists[first];
    ModelEntityList& lightList = modelLists[first + 1];

    SunCandidates candidates = gatherCandidates(models, params);
    const bool culling = m_registry.r_rtxShadowCulling.value && !candidates.entities.empty();
    if (!testBoxes(candidates, culling, params)) {
        return std::nullopt;
    }
    // Has to come before takeVisible, which needs to know the split models that a light already
    // brings whole.
    const std::vector<bool> inLightRange = cullByLights(candidates, culling, lightList, lightNodes);

    CullResult result;
    result.meshletTriangleCount = takeVisible(candidates, inLightRange, sunList, meshletInstances);
    // Groups models of one billboard type together; the stable sort keeps the scene's order within
    // a type, so equal input gives equal lists.
    const auto byBillboard = [](const std::shared_ptr<world::ModelEntity>& a,
                                const std::shared_ptr<world::ModelEntity>& b) {
        return billboardType(*a) < billboardType(*b);
    };
    std::stable_sort(sunList.begin(), sunList.end(), byBillboard);
    std::stable_sort(lightList.begin(), lightList.end(), byBillboard);
    // Both lists feed the same modelDatas, so model data used in both is counted once.
    for (const ModelEntityList* list : {&sunList, &lightList}) {
        collectModelData(*list, modelDatas, result);
    }
    PLOG_DEBUG << "Sun culling result: " << sunList.size() << " models selected out of " << models.size();
    if (m_sunMeshlets) {
        PLOG_DEBUG << "Sun culling result: " << meshletInstances.size() << " static meshlets selected out of "
                   << candidates.meshlets.size();
    }
    PLOG_DEBUG << "Art.lights culling result: " << lightList.size() << " models selected out of " << models.size();
    return result;
}

// Turns the scene's models into candidates. A model is split only with sun meshlets on, when it
// need not be taken whole and has meshlets; otherwise its own box is tested.
BvhGlobalCulling::SunCandidates BvhGlobalCulling::gatherCandidates(const ModelEntityList& models,
                                                                   const nextgen::detail::ShadowMapParams& params) const
{
    SunCandidates candidates;
    for (const auto& entity : models) {
        if (!nextgen::BVHCullingBase::isUsableModel(entity.get())) {
            continue;
        }
        const std::shared_ptr<world::ModelData> model = entity->getModelData();
        const glm::mat4 world = entity->getTransformMatrix();
        const glm::vec3 scale = entity->getXForm().getScale();
        // The light direction is brought into the model's space because the boxes handed over with
        // it are the model's and meshlets' own, untransformed ones.
        const glm::vec4 light =
            nextgen::detail::lightDirectionInModelSpace(entity->getInvTransformMatrix(), params.lightDirection);
        const bool split =
            m_sunMeshlets && !nextgen::BVHCullingBase::isWholeModel(*entity) && !model->getMeshlets().empty();
        if (split) {
            for (const auto& meshlet : model->getMeshlets()) {
                if (meshlet && nextgen::BVHCullingBase::isUsableMeshlet(*meshlet)) {
                    candidates.meshlets.push_back(nextgen::BVHCullingBase::makeMeshletInstance(meshlet, *entity));
                    // The owner is pushed only after its meshlets, so the present size of entities
                    // is the index it will get. This holds because nothing below skips a model
                    // once its meshlets are added.
                    candidates.meshletOwner.push_back(candidates.entities.size());
                    nextgen::detail::addToCullingData(candidates.meshletData, meshlet->aabb, scale, world, light,
                                                      params);
                }
            }
            // Keeps wholeBox in step with entities; takeVisible looks at byMeshlets first and so
            // never uses this value as an index.
            candidates.wholeBox.push_back(std::numeric_limits<std::size_t>::max());
        } else {
            // Read before the box is added, so that it is that box's index.
            candidates.wholeBox.push_back(candidates.wholeData.boundingBoxData.size());
            nextgen::detail::addToCullingData(candidates.wholeData, model->getAabb(), scale, world, light, params);
        }
        candidates.entities.push_back(entity);
        candidates.byMeshlets.push_back(split);
    }
    return candidates;
}

// Fills the visibility flags, running at most one GPU test. Returns false only when the test's
// jobs were aborted.
bool BvhGlobalCulling::testBoxes(SunCandidates& candidates, bool culling,
                                 const nextgen::detail::ShadowMapParams& params)
{
    // Every candidate passes while the culling is off; otherwise the boxes are tested while the
    // sun is traced, and none passes while it is not.
    candidates.wholeVisible.assign(candidates.wholeData.boundingBoxData.size(), culling ? 0 : 1);
    candidates.meshletVisible.assign(candidates.meshletData.boundingBoxData.size(), culling ? 0 : 1);
    // With the sun not traced the flags stay 0, so the sun's list comes out empty while the light
    // list can still be filled.
    if (!culling || m_registry.r_rtxSunLight.value == 0) {
        return true;
    }
    try {
        // One test over both kinds of boxes: the meshlets' records follow the models'.
        nextgen::detail::SunShadowCullingData all = std::move(candidates.wholeData);
        const nextgen::detail::SunShadowCullingData& meshletData = candidates.meshletData;
        // Each box names its instance record by index, so appended boxes must be shifted by the
        // records already there: after 3 whole models, a meshlet box with index 0 refers to record
        // 3. Without the shift it would be tested with a model's transform.
        const auto offset = std::uint32_t(all.instanceData.size());
        all.instanceData.insert(all.instanceData.end(), meshletData.instanceData.begin(),
                                meshletData.instanceData.end());
        for (nextgen::detail::BoundingBoxInstanceData box : meshletData.boundingBoxData) {
            box.modelEntityIndex += offset;
            all.boundingBoxData.push_back(box);
        }
        const std::vector<std::uint8_t> visible = m_boxCulling.test(all, params);
        // The results come back in box order, so the first wholeVisible.size() flags are the
        // models' and the rest the meshlets'. With 3 whole models and 5 meshlets, flags 0 to 2 and
        // 3 to 7.
        std::copy_n(visible.begin(), candidates.wholeVisible.size(), candidates.wholeVisible.begin());
        std::copy_n(visible.begin() + std::ptrdiff_t(candidates.wholeVisible.size()), candidates.meshletVisible.size(),
                    candidates.meshletVisible.begin());
    } catch (const rhi::IJobScheduler::JobAbortException&) {
        return false;
    }
    return true;
}

// Puts a box around each light, builds a hierarchy over the boxes and tests every candidate's
// world box against it. Split models are tested by their whole box too, as a light takes them
// whole. The result has one entry per candidate, all false when the culling or the artificial
// lights are off or there are no lights.
std::vector<bool> BvhGlobalCulling::cullByLights(const SunCandidates& candidates, bool culling,
                                                 ModelEntityList& lightList, std::vector<BVHNode>& lightNodes)
{
    std::vector<bool> inLightRange(candidates.entities.size(), false);
    if (!culling || m_registry.r_rtxArtificialLights.value == 0) {
        return inLightRange;
    }
    // An empty function counts as no lights, where calling it would throw.
    const Lights lights = m_lights ? m_lights() : Lights();
    if (lights.empty()) {
        return inLightRange;
    }
    // The builder's input vectors are members so that their memory is reused between cullings; two
    // cullings must therefore not run on one object at once.
    m_prims.clear();
    m_prims.reserve(lights.size());
    for (const auto& light : lights) {
        const glm::vec3 position = light->getPosition();
        // The radius is spread to all three axes, giving a cube around the light's sphere: a light
        // at x = 10 with radius 5 spans 5 to 15. Near the cube's corners a model may be accepted
        // that the sphere misses.
        const glm::vec3 r(light->getAdjustedRadiusIfAvailable());
        m_prims.push_back({Aabb(position - r, position + r)});
    }
    lightNodes.clear();
    m_primIndices.clear();
    m_builder.buildLBVH(m_prims.data(), m_prims.size(), lightNodes, m_primIndices);
    for (std::size_t i = 0; i < candidates.entities.size() && !lightNodes.empty(); ++i) {
        const auto& entity = candidates.entities[i];
        if (touchesAnyPrim(entity->getBoundingBox().getTransformedAabb(), lightNodes, m_primIndices, m_prims)) {
            inLightRange[i] = true;
            lightList.push_back(entity);
        }
    }
    return inLightRange;
}

// Hands out the survivors and returns the triangle count of the meshlets taken singly. It runs
// over the meshlets first, because they settle which split models the sun's list needs whole.
std::uint64_t BvhGlobalCulling::takeVisible(SunCandidates& candidates, const std::vector<bool>& inLightRange,
                                            ModelEntityList& sunList, std::vector<BvhMeshletInstance>& meshletInstances)
{
    // A split model within a light's reach is built whole for the light; where the sun reaches
    // any of its meshlets, the whole model stands for them in the sun's list too.
    std::uint64_t meshletTriangles = 0;
    std::vector<bool> sunReachesWhole(candidates.entities.size(), false);
    for (std::size_t m = 0; m < candidates.meshlets.size(); ++m) {
        if (candidates.meshletVisible[m] == 0) {
            continue;
        }
        const std::size_t owner = candidates.meshletOwner[m];
        if (inLightRange[owner]) {
            // Several visible meshlets may set the same flag, yet their model enters the sun's
            // list once.
            sunReachesWhole[owner] = true;
        } else {
            meshletTriangles += candidates.meshlets[m].getMeshlet()->getFaceCount();
            // Moves the instance out but leaves its slot, so the number of candidates can still be
            // logged afterwards.
            meshletInstances.push_back(std::move(candidates.meshlets[m]));
        }
    }
    for (std::size_t i = 0; i < candidates.entities.size(); ++i) {
        // Testing byMeshlets first matters, since a split model's wholeBox is no valid index.
        const bool visible =
            candidates.byMeshlets[i] ? sunReachesWhole[i] : candidates.wholeVisible[candidates.wholeBox[i]] != 0;
        if (visible) {
            sunList.push_back(candidates.entities[i]);
        }
    }
    return meshletTriangles;
}

// Keeps modelDatas sorted by pointer and without duplicates, adding the counts of newly inserted
// model data only. The vector must already be in that order when passed in, or the binary search
// may miss an entry and count it twice.
void BvhGlobalCulling::collectModelData(const ModelEntityList& list,
                                        std::vector<std::shared_ptr<world::ModelData>>& modelDatas, CullResult& result)
{
    for (const auto& entity : list) {
        std::shared_ptr<world::ModelData> model = entity->getModelData();
        const auto at = std::lower_bound(modelDatas.begin(), modelDatas.end(), model,
                                         [](const auto& a, const auto& b) { return a.get() < b.get(); });
        if (!model || (at != modelDatas.end() && *at == model)) {
            continue;
        }
        // Vertices are counted for the whole model, triangles only for its traceable ranges; a
        // range of 36 indices adds 12.
        result.modelVertexCount += model->getVertices().size();
        for (const IndexCollector& collector : model->getIndexCollectors()) {
            if (isTraceable(collector.front.drawType)) {
                result.modelTriangleCount += collector.indexCount / 3;
            }
        }
        modelDatas.insert(at, std::move(model));
    }
}

void BvhGlobalCulling::generateCullingPlanesForView(const world::Camera& camera, glm::vec3& direction,
                                                    std::vector<TPlane<float>>& planes)
{
    const world::Camera& sun = m_sunShadowGenerator.getShadowCamera();
    const glm::vec3 light = sun.getView();
    for (const TPlane<float>& plane : camera.getFrustumPlanes()) {
        // The normals point into the frustum, so a negative product marks a plane through which
        // the light leaves. With light (0, -1, 0) the floor's normal (0, 1, 0) gives -1 and is
        // kept; the ceiling's gives 1 and is dropped, as casters above it can shadow the view.
        if (glm::dot(plane.normal, light) < 0.0f) {
            planes.push_back(plane);
        }
    }
    const std::array<glm::vec3, 8> corners =
        Frustum::CalculateFrustumPointsFromViewProjection(camera.getUnjitteredViewProjectionMat4());
    // The corners as the sun's camera sees them; in this flat picture the frustum's outline can be
    // found with 2D tests.
    std::array<glm::vec2, 8> projected{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec4 clip = sun.getViewProjMatrix() * glm::vec4(corners[i], 1.0f);
        projected[i] = glm::vec2(clip) / clip.w;
    }
    // Pairs of corner indices: the loop 0 to 3, the loop 4 to 7, and the four edges joining i to i
    // + 4. The table depends on the order in which the frustum's corners are returned.
    static constexpr std::array<std::array<int, 2>, 12> Edges{
        {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
    constexpr float Vertical = 1.1920929e-7f;
    constexpr float Same = 0.001f;
    std::vector<std::array<int, 2>> kept;
    for (const auto& edge : Edges) {
        int a = edge[0];
        int b = edge[1];
        const glm::vec2 along = projected[size_t(b)] - projected[size_t(a)];
        int side = 0;
        bool silhouette = true;
        // The frustum is convex, so an edge lies on the outline when the other corners are all on
        // one side of its line. The sign of the 2D cross product tells the side: along (1, 0) and
        // offset (0, 1) give 1. The first corner off the line sets the side, and a later one that
        // disagrees ends the loop.
        for (int c = 0; c < 8 && silhouette; ++c) {
            if (c == a || c == b) {
                continue;
            }
            const glm::vec2 offset = projected[size_t(c)] - projected[size_t(a)];
            const float cross = along.x * offset.y - along.y * offset.x;
            const int sign = cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
            if (side == 0) {
                side = sign;
            } else if (sign != side) {
                silhouette = false;
            }
        }
        if (!silhouette) {
            continue;
        }
        if (side > 0) {
            std::swap(a, b);
        }
        // Describes an edge's line by slope and intercept: (0, 1) to (2, 2) gives 0.5 and 1. A
        // vertical line has no slope, so its x stands in the intercept, and the flag keeps the two
        // meanings apart.
        const auto line = [&projected](const std::array<int, 2>& e, bool& vertical, float& slope, float& intercept) {
            const glm::vec2 p = projected[size_t(e[0])];
            const glm::vec2 q = projected[size_t(e[1])];
            vertical = std::abs(q.x - p.x) < Vertical;
            slope = vertical ? 0.0f : (q.y - p.y) / (q.x - p.x);
            intercept = vertical ? p.x : p.y - slope * p.x;
        };
        bool vertical = false;
        float slope = 0.0f;
        float intercept = 0.0f;
        line({a, b}, vertical, slope, intercept);
        // Two edges can project onto one line, for instance where the sun sees a frustum side
        // edge-on; they would give the same plane, so only the first is kept.
        const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const std::array<int, 2>& other) {
            bool otherVertical = false;
            float otherSlope = 0.0f;
            float otherIntercept = 0.0f;
            line(other, otherVertical, otherSlope, otherIntercept);
            if (vertical != otherVertical) {
                return false;
            }
            return vertical ? std::abs(intercept - otherIntercept) < Same
                            : std::abs(slope - otherSlope) < Same && std::abs(intercept - otherIntercept) < Same;
        });
        if (!repeated) {
            kept.push_back({a, b});
        }
    }
    // Which way a silhouette plane faces follows from the handedness of the sun's projection;
    // like the frustum's planes, each faces the view's inside, where its corners lie.
    glm::vec3 centre(0.0f);
    for (const glm::vec3& corner : corners) {
        centre += corner / float(corners.size());
    }
    for (const auto& edge : kept) {
        const glm::vec3 a = corners[size_t(edge[0])];
        const glm::vec3 b = corners[size_t(edge[1])];
        // Since b + light - a is the edge plus the light direction, the product equals cross(b -
        // a, light): the plane holds the edge and runs along the sun's rays.
        glm::vec3 normal = glm::normalize(glm::cross(b - a, b + light - a));
        if (glm::dot(normal, centre - a) < 0.0f) {
            normal = -normal;
        }
        // The distance puts corner a on the plane: normal (1, 0, 0) and a = (2, 0, 0) give -2.
        planes.emplace_back(normal, -glm::dot(normal, a));
    }
    direction = light;
}

} // namespace vistrel::renderer::rl::bvh
