#pragma once

// Test aid of the GPU culling: a scene of unit quads (in the z = 0 plane, facing +Z) placed by
// model entities, its per-entity instance buffer, the same plain CPU frustum test the culling
// must agree with, read-backs of culled commands and instance records, and a pass that draws
// culled results into a depth target and an entity-id target.

#include "FrameTestSupport.h"

#include "rl/culling/CullingManager.h"
#include "rl/geometry/ModelsVertexData.h"

#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace vistrel::renderer::rl::testing {

class CullingTest : public FrameTest {
protected:
    void SetUp() override;
    // Releases the scene's GPU objects before the device goes.
    void TearDown() override;

    // A collector over the quad's six indices with a unit box in z = 0; material slots 1 (front)
    // and 2 (back, when a back draw type is given).
    static IndexCollector quadCollector(rhi::DrawType front, rhi::DrawType back = rhi::DrawType::INVALID_DRAW_TYPE,
                                        rhi::ShadowDrawType shadow = rhi::ShadowDrawType::OPAQUE);
    // A model with the collectors, shown by one new entity per transform (entity indices in the
    // order entities are made).
    std::shared_ptr<world::ModelData> addModel(std::vector<IndexCollector> collectors,
                                               const std::vector<glm::mat4>& transforms);
    // 128 bytes per entity: its transform, then the same again.
    std::shared_ptr<rhi::BufferObject> uploadInstances();

    // Entity indices whose padded box the plain CPU frustum test keeps.
    std::multiset<uint32_t> cpuVisible(const world::Camera& camera, const IndexCollectorManager& collectors) const;
    // Entity indices of the records that the commands of one orientation list, as the GPU
    // wrote them (count per command, records from its first slot).
    std::multiset<uint32_t> culledEntities(const CullingDrawResources& resources, const DrawCommandManagerBase& manager,
                                           rhi::FaceOrientation orientation = rhi::FaceOrientation::FRONT);
    std::vector<rhi::DrawElementsIndirectCommand> readCommands(const rhi::DrawIndirectBo& buffer);
    std::vector<InstanceRecord> readRecords(const rhi::VBO& buffer);
    // The texels of a visibility texture, row by row.
    std::vector<uint32_t> readVisibility(const std::shared_ptr<rhi::Texture2D>& texture);

    // Depth (DEPTH_32F, cleared to 0) and entity-id (R_32UI, id + 1, cleared to 0) targets.
    void makeViewTargets(glm::uvec2 size);
    void clearViewTargets();
    // Draws the culled results of one draw type into the view targets with depth written.
    void drawCulled(CullingManager& manager, const world::Camera& camera, CullingId id,
                    CullingParameters::CullingResultType result);
    // Draws every instance unculled.
    void drawAll(CullingManager& manager, const world::Camera& camera);
    // Entity indices whose id covers at least one pixel of the id target.
    std::set<uint32_t> entitiesOnScreen();

    std::vector<std::shared_ptr<world::ModelData>> models;
    std::vector<glm::mat4> transforms;
    std::unique_ptr<ModelsVertexData> vertexData;
    std::shared_ptr<rhi::BufferObject> instances;
    rhi::RenderTarget depth;
    rhi::RenderTarget ids;

private:
    void drawPrepared(rhi::DrawCall& call, const world::Camera& camera);
    std::vector<std::shared_ptr<world::ModelEntity>> m_entities;
};

} // namespace vistrel::renderer::rl::testing
