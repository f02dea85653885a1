// What changes in the hardware updater's sets between builds: the copies of animated vegetation
// swayed by the wind with their bottom levels refit, the dynamic models' (billboards') instance
// records and UV transforms rewritten where they moved or turned, and the top levels refit in
// place.

#include "rl/bvh/VulkanRaytracingBuildSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/memory/BufferResource.h"

#include "vulkan/raytracing/AccelerationStructureHierarchy.h"
#include "control/camera/Camera.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rl/bvh/BvhCullingBase.h"
#include "rl/bvh/VegetationUpdateChoice.h"
#include "rl/scene/ISceneRenderingManager.h"
#include "world/models/BillboardTurning.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"
#include "vulkan/raytracing/AccelerationStructureResource.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::vulkan {

using namespace raytracing_build;
using Manager = VulkanRaytracingAccelerationStructureUpdateManager;

namespace {

// The instance record's 3 x 4 row-major transform of `transform`.
void writeRecordTransform(std::array<uint32_t, 16>& record, const glm::mat4& transform)
{
    float rows[3][4];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            rows[row][column] = transform[column][row];
        }
    }
    // Only the first 48 of the record's 64 bytes are replaced; the last four words, which hold the
    // index, mask, flags and bottom-level reference, keep their values.
    std::memcpy(record.data(), rows, sizeof(rows));
}

// Where a dynamic model's UV transform lies: in which top level's buffer, at which byte.
struct UvSlot {
    uint32_t topLevel = 0;
    uint64_t offset = 0;
};
// Instances are numbered through both top levels, but each level's UV buffer starts again at zero.
// With 10 instances in the first level, instance 3 is slot 3 of the first buffer and instance 12
// is slot 2 of the second. The set must have at least one instance count.
UvSlot uvSlotOf(const Manager::AccelerationStructureData& set, uint32_t instance)
{
    const uint32_t first = set.instanceCountPerTlas[0];
    const uint64_t size = sizeof(Manager::DynamicModelData::uvTransform);
    return instance < first ? UvSlot{0, instance * size} : UvSlot{1, (instance - first) * size};
}

} // namespace

namespace {

constexpr const char* VegetationShader = "Vistrel/Lighting/VegetationTransform.glsl";
constexpr uint32_t VegetationGroupSize = 64;

// "VegetationTransformParams": the copy's vertices, its placement and the way back into its
// model's space, its model's vegetation parameters and the wind (the noise scroll and vector).
struct VegetationTransformParams {
    // First vertex of the model's rest positions, vertex count, first vertex of the copy's own
    // range; the fourth component is unused.
    glm::uvec4 range{0u};
    glm::mat4 transform{1.0f};
    glm::mat4 inverseLinear{1.0f};
    glm::vec4 vegetation{0.0f};
    glm::vec4 wind{0.0f};
    glm::vec4 scroll{0.0f};
};
// 16 bytes of range, two matrices of 64 and three vectors of 16 make 192. The struct is handed
// over as raw bytes, so a change of layout here has to be matched in the shader's block.
static_assert(sizeof(VegetationTransformParams) == 192);

// Guards the refit paths, which dereference the hierarchy and the instance buffer without further
// tests. The order matters: the first top level is indexed only once the list is known not to be
// empty.
bool usable(const Manager::AccelerationStructureData& set)
{
    return (set.state == Manager::ConstructionState::Active || set.state == Manager::ConstructionState::Retained)
           && set.hierarchy && set.instanceBuffer && !set.hierarchy->getTopLevelStructures().empty()
           && set.hierarchy->getTopLevelStructures()[0] && set.hierarchy->getTopLevelStructures()[0]->handle();
}

uint64_t alignedScratch(uint64_t size)
{
    // Rounds up to the next multiple of 256: 0 stays 0, 256 stays 256, 257 becomes 512.
    return (size + ScratchAlignment - 1) / ScratchAlignment * ScratchAlignment;
}

// Whether `box` lies wholly behind one of `planes` (more than a millimetre).
bool behindAPlane(const BoundingBox& box, const std::vector<TPlane<float>>& planes)
{
    const std::array<glm::vec3, 8> corners = box.getPoints();
    for (const TPlane<float>& plane : planes) {
        // All eight corners must be behind the same plane. A box that lies outside the volume but
        // behind no single plane is kept, which costs an update but never loses a visible one.
        // With no planes the answer is false.
        if (std::all_of(corners.begin(), corners.end(),
                        [&plane](const glm::vec3& corner) { return plane.dotCoords(corner) < -0.001f; })) {
            return true;
        }
    }
    return false;
}

} // namespace

// Uploads the stored UV transforms of the dynamic models without comparing old and new values, and
// touches neither instance records nor acceleration structures.
void Manager::updateUvTransforms(AccelerationStructureData& set)
{
    std::vector<size_t> slots;
    for (size_t i = 0; i < set.dynamicModels.size(); ++i) {
        // A model counts only if the top level that holds it has a UV buffer; the other models
        // have nowhere to be written.
        if (uvSlotOf(set, set.dynamicModels[i].instance).topLevel == 0 ? set.uvsTransformsBuffer
                                                                       : set.secondUvsTransformsBuffer) {
            slots.push_back(i);
        }
    }
    // Leaves before a staging buffer and a GPU command are made for nothing.
    if (slots.empty()) {
        return;
    }
    Device& device = *m_device;
    const uint64_t uvSize = sizeof(DynamicModelData::uvTransform);
    auto staging = stagingBuffer(device, "UVsTransformsStagingBuffer", slots.size() * uvSize, stagingPool());
    auto* bytes = static_cast<uint8_t*>(staging->map());
    for (size_t k = 0; k < slots.size(); ++k) {
        // Packed by position in `slots`, not by model index: with slots {2, 5}, model 5 lies at
        // byte uvSize. copyUvTransforms reads them back by the same rule.
        std::memcpy(bytes + k * uvSize, set.dynamicModels[slots[k]].uvTransform.data(), uvSize);
    }
    staging->unmap();
    TimedCommand command(device);
    copyUvTransforms(command.commands(), set, *staging, 0, slots);
    // The wait keeps the local staging buffer alive until the copies have run.
    command.submitAndWait();
}

// Only records; the caller submits and must keep `staging` alive until the work is done. The
// staging buffer holds the transforms of `models` back to back in that order, starting at
// `stagingOffset`.
void Manager::copyUvTransforms(CommandBuffer& commands, const AccelerationStructureData& set,
                               const BufferResource& staging, uint64_t stagingOffset, const std::vector<size_t>& models)
{
    const uint64_t uvSize = sizeof(DynamicModelData::uvTransform);
    // Earlier work may still read or write the UV buffers, so the copies wait for it.
    commands.pipelineBarrier(vk::PipelineStageFlagBits::eAllCommands, vk::PipelineStageFlagBits::eTransfer,
                             vk::MemoryBarrier(vk::AccessFlagBits::eMemoryRead | vk::AccessFlagBits::eMemoryWrite,
                                               vk::AccessFlagBits::eTransferWrite));
    for (size_t k = 0; k < models.size(); ++k) {
        const UvSlot slot = uvSlotOf(set, set.dynamicModels[models[k]].instance);
        const std::shared_ptr<BufferResource>& buffer =
            slot.topLevel == 0 ? set.uvsTransformsBuffer : set.secondUvsTransformsBuffer;
        // A slot without a buffer or past its end is left out, but it still takes up its place k
        // in the staging data, so the models after it read the right bytes.
        if (buffer && slot.offset + uvSize <= buffer->size()) {
            commands.copyBuffer(staging.handle(), buffer->handle(), uvSize, stagingOffset + k * uvSize, slot.offset);
        }
    }
    // Makes the new transforms visible to shaders that run later.
    commands.pipelineBarrier(vk::PipelineStageFlagBits::eTransfer, vk::PipelineStageFlagBits::eAllCommands,
                             vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite,
                                               vk::AccessFlagBits::eShaderRead | vk::AccessFlagBits::eMemoryRead));
}

bool Manager::updateDynamicInstances(const std::function<std::optional<glm::mat4>(world::EntityId)>& transformOf,
                                     BvhInstance instance)
{
    return updateDynamicPlacements(
        [&transformOf](world::EntityId entity) -> std::optional<DynamicPlacement> {
            const std::optional<glm::mat4> transform = transformOf(entity);
            // An empty UV transform means "leave it as it is", so this path moves models without
            // turning their texture views.
            return transform ? std::optional<DynamicPlacement>(DynamicPlacement{*transform, std::nullopt})
                             : std::nullopt;
        },
        instance);
}

// Returns true only when a placement really changed and the refit was run; an unusable set, one
// without dynamic models or one with unchanged placements costs no GPU work.
bool Manager::updateDynamicPlacements(const DynamicPlacementFunction& placementOf, BvhInstance instance)
{
    AccelerationStructureData& set = m_sets[instance == BvhInstance::Secondary ? 1 : 0];
    if (m_device == nullptr || !usable(set) || set.dynamicModels.empty()) {
        return false;
    }
    std::vector<size_t> turnedViews;
    if (!applyDynamicPlacements(set, placementOf, turnedViews)) {
        return false;
    }
    // `records` is true even if only a UV transform changed, so the records of all dynamic models
    // are uploaded again; unchanged ones are simply rewritten with the same values.
    updateASForAnimatedModels(set, true, turnedViews, {});
    return true;
}

// Changes only the CPU copies. When it returns true, the caller has to upload them with
// updateASForAnimatedModels, or the GPU keeps the old placement while the next comparison finds no
// difference. Indices of models with new UV transforms are appended to `turnedViews`, which is not
// cleared here.
bool Manager::applyDynamicPlacements(AccelerationStructureData& set, const DynamicPlacementFunction& placementOf,
                                     std::vector<size_t>& turnedViews)
{
    bool moved = false;
    for (size_t i = 0; i < set.dynamicModels.size(); ++i) {
        DynamicModelData& dynamic = set.dynamicModels[i];
        const std::optional<DynamicPlacement> placement = placementOf(dynamic.entity);
        if (!placement) {
            // A model without a placement stays where it was last put.
            continue;
        }
        // The buffer test keeps models whose level has no UV buffer out of `turnedViews`, so a UV
        // difference alone cannot trigger a refit for them.
        if (placement->uvTransform && *placement->uvTransform != dynamic.uvTransform
            && (uvSlotOf(set, dynamic.instance).topLevel == 0 ? set.uvsTransformsBuffer
                                                              : set.secondUvsTransformsBuffer)) {
            dynamic.uvTransform = *placement->uvTransform;
            turnedViews.push_back(i);
            moved = true;
        }
        // An exact comparison: a model that stands still yields the same matrix and causes no
        // upload, while the smallest change counts as a move.
        if (placement->transform != dynamic.transform) {
            dynamic.transform = placement->transform;
            writeRecordTransform(dynamic.record, placement->transform);
            moved = true;
        }
    }
    return moved;
}

// Dispatches one compute pass per chosen copy and marks it for the refit that must follow in
// updateASForAnimatedModels; until then its bottom level still describes the former vertices.
// `chosen` holds indices into the set's animated models.
void Manager::swayAnimatedModels(AccelerationStructureData& set, const std::vector<size_t>& chosen,
                                 const std::array<float, 8>& wind, const std::shared_ptr<rhi::Texture2D>& noise)
{
    rhi::DrawCall call;
    call.setShader(VegetationShader, rhi::shader::UberParams());
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    const auto readWrite = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ)
                           | rhi::BufferAccessDirectionFlagBits::WRITE;
    // One buffer holds both the model's rest positions and the copies' own vertices, hence the
    // read-write access.
    call.attachResource("VtxPositions", rhi::StorageBufferBindingDefinition{set.vertexBuffer, 0, 0, readWrite});
    call.attachResource("VtxColors", rhi::StorageBufferBindingDefinition{set.colorBuffer, 0, 0, read});
    call.uniformSampler("NoiseTexture", std::static_pointer_cast<rhi::TextureBase>(noise),
                        rhi::SamplerSpecification(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureFilter::LINEAR,
                                                  rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT,
                                                  rhi::TextureWrapMode::REPEAT));
    for (const size_t k : chosen) {
        AnimatedModelData& animated = set.animatedModels[k];
        VegetationTransformParams params;
        params.range = glm::uvec4(animated.sourceFirstVertex, animated.vertexCount, animated.ownFirstVertex, 0u);
        params.transform = animated.transform;
        // Only the 3 x 3 part is inverted, so the translation drops out and the matrix suits
        // directions and offsets, not positions.
        params.inverseLinear = glm::mat4(glm::inverse(glm::mat3(animated.transform)));
        params.vegetation =
            glm::vec4(animated.vegetation[0], animated.vegetation[1], animated.vegetation[2], animated.vegetation[3]);
        // `wind` is one flat array: elements 0 to 3 are the noise scroll and 4 to 7 the wind
        // vector, in the order updateVegetation fills it.
        params.scroll = glm::vec4(wind[0], wind[1], wind[2], wind[3]);
        params.wind = glm::vec4(wind[4], wind[5], wind[6], wind[7]);
        call.attachResource("VegetationTransformParams", rhi::DataBlock<128>(&params, sizeof(params)));
        call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(animated.vertexCount, 1, 1),
                                                       glm::uvec3(VegetationGroupSize, 1, 1));
        m_executor.executeDrawCall(call);
        // Remembering the wind lets updateVegetation skip this copy while scroll and vector stay
        // the same.
        animated.lastWind = wind;
        // Picked up and cleared by the bottom-level loop of updateASForAnimatedModels.
        animated.needsUpdate = true;
    }
    // The refit's own command runs after what the executor holds now.
    m_executor.executePendingDrawCommands();
}

// Records all changes of one set into a single command and waits for it: uploads first, then
// bottom levels, then top levels, since each stage reads what the one before wrote. The set must
// have passed usable(). `records` asks for the dynamic models' instance records, `turnedViews`
// lists models with new UV transforms, and `toRest` lists animated copies to be reset.
void Manager::updateASForAnimatedModels(AccelerationStructureData& set, bool records,
                                        const std::vector<size_t>& turnedViews, const std::vector<size_t>& toRest)
{
    Device& device = *m_device;
    // The dynamic models are the last instances of each top level's range: their records go in
    // one copy a run; behind them in the staging buffer the changed UV transforms.
    const uint64_t recordSize = AccelerationStructureResource::InstanceRecordSize;
    const uint64_t uvSize = sizeof(DynamicModelData::uvTransform);
    // Also the offset of the UV transforms in the staging buffer: 5 records of 64 bytes put the
    // first transform at byte 320, and without records they start at 0.
    const uint64_t recordBytes = records ? set.dynamicModels.size() * recordSize : 0;
    std::shared_ptr<BufferResource> staging;
    // With nothing to upload the staging buffer stays null; the copies below that use it are
    // skipped under the same conditions.
    if (recordBytes + turnedViews.size() * uvSize > 0) {
        staging = stagingBuffer(device, "DynamicInstanceStagingBuffer", recordBytes + turnedViews.size() * uvSize,
                                stagingPool());
        auto* bytes = static_cast<uint8_t*>(staging->map());
        for (size_t i = 0; records && i < set.dynamicModels.size(); ++i) {
            std::memcpy(bytes + i * recordSize, set.dynamicModels[i].record.data(), recordSize);
        }
        for (size_t k = 0; k < turnedViews.size(); ++k) {
            std::memcpy(bytes + recordBytes + k * uvSize, set.dynamicModels[turnedViews[k]].uvTransform.data(), uvSize);
        }
        staging->unmap();
    }
    // The update scratch: the animated bottom levels side by side, each top level from the start.
    const auto& topLevels = set.hierarchy->getTopLevelStructures();
    // The animated structures get separate scratch ranges so that their refits need no barrier
    // between them. Sizes of 300 and 100 bytes give offsets 0 and 512 and a total of 612.
    uint64_t updateScratch = 0;
    // Structures that need no refit this time are counted too, so the size does not depend on
    // which copies were swayed and the buffer is not remade from frame to frame.
    for (const AnimatedModelData& animated : set.animatedModels) {
        if (animated.blas) {
            updateScratch = alignedScratch(updateScratch) + animated.blas->getUpdateScratchBufferSize();
        }
    }
    for (const auto& structure : topLevels) {
        // A maximum, not a sum: the top levels are refit one after another and can reuse the same
        // memory from offset 0.
        updateScratch = std::max(updateScratch, structure ? structure->getUpdateScratchBufferSize() : 0);
    }
    // The buffer is shared by both sets and only grows here. Replacing it is possible because this
    // method waits for its command before it returns, so no earlier refit still uses the old one.
    if (!m_updateScratchBuffer || m_updateScratchBuffer->size() < updateScratch) {
        m_updateScratchBuffer = scratchBuffer(device, "UpdateScratchBuffer", updateScratch);
    }
    TimedCommand command(device);
    CommandBuffer& commands = command.commands();
    // After whatever wrote or read the buffers before (the sway's compute pass among them).
    commands.pipelineBarrier(vk::PipelineStageFlagBits::eAllCommands, vk::PipelineStageFlagBits::eTransfer,
                             vk::MemoryBarrier(vk::AccessFlagBits::eMemoryRead | vk::AccessFlagBits::eMemoryWrite,
                                               vk::AccessFlagBits::eTransferWrite));
    // Merges neighbours into one copy. Instances 7, 8, 9, 20, 21 form two runs: three records from
    // staging record 0 to instance 7, then two from staging record 3 to instance 20. Models whose
    // numbers do not follow one another still copy correctly, just in more pieces.
    for (size_t run = 0; records && run < set.dynamicModels.size();) {
        size_t end = run + 1;
        while (end < set.dynamicModels.size()
               && set.dynamicModels[end].instance == set.dynamicModels[end - 1].instance + 1) {
            ++end;
        }
        commands.copyBuffer(staging->handle(), set.instanceBuffer->handle(), (end - run) * recordSize, run * recordSize,
                            uint64_t(set.dynamicModels[run].instance) * recordSize);
        // The next run starts at the first model that broke the sequence; each run has at least
        // one model, so the loop always advances.
        run = end;
    }
    if (!turnedViews.empty()) {
        copyUvTransforms(commands, set, *staging, recordBytes, turnedViews);
    }
    // Copies back at rest: their model's vertices again.
    for (const size_t k : toRest) {
        AnimatedModelData& animated = set.animatedModels[k];
        const uint64_t vertex = sizeof(glm::vec3);
        // Source and destination are ranges of the same buffer. Vulkan forbids overlap in such a
        // copy, so a copy's own vertices must lie apart from its model's.
        commands.copyBuffer(set.vertexBuffer->handle(), set.vertexBuffer->handle(), animated.vertexCount * vertex,
                            animated.sourceFirstVertex * vertex, animated.ownFirstVertex * vertex);
        // An all-zero wind is the mark for "at rest", which updateVegetation tests before it lists
        // a copy for resetting.
        animated.lastWind = {};
        animated.needsUpdate = true;
    }
    // The refits read vertices and instance records as build inputs, so the transfers above and
    // the sway's shader writes have to be finished and visible first.
    commands.pipelineBarrier(
        vk::PipelineStageFlagBits::eTransfer | vk::PipelineStageFlagBits::eAllCommands,
        vk::PipelineStageFlagBits::eAccelerationStructureBuildKHR | vk::PipelineStageFlagBits::eAllCommands,
        vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite | vk::AccessFlagBits::eShaderWrite
                              | vk::AccessFlagBits::eMemoryWrite,
                          vk::AccessFlagBits::eAccelerationStructureReadKHR | vk::AccessFlagBits::eMemoryRead
                              | vk::AccessFlagBits::eShaderRead));
    // The swayed copies' bottom levels, each in place.
    uint64_t offset = 0;
    // Walks the structures in the same order and with the same rounding as the sizing loop above;
    // if the two differ, a refit could run past the end of the scratch buffer.
    for (AnimatedModelData& animated : set.animatedModels) {
        if (!animated.blas) {
            continue;
        }
        offset = alignedScratch(offset);
        if (animated.needsUpdate) {
            // Source and destination are the same structure: a refit keeps its topology and its
            // handle, so the instance records that refer to it stay valid.
            animated.blas->recordUpdateCommands(commands, *animated.blas, *m_updateScratchBuffer, offset);
            animated.needsUpdate = false;
        }
        // Advances past structures that were not refit as well, which keeps the offsets equal to
        // those the buffer was sized for.
        offset += animated.blas->getUpdateScratchBufferSize();
    }
    // Each top level refits over its range, after the bottom levels.
    uint32_t first = 0;
    for (size_t t = 0; t < topLevels.size() && t < set.instanceCountPerTlas.size(); ++t) {
        const std::shared_ptr<AccelerationStructureResource>& structure = topLevels[t];
        // Missing levels and those built without update support keep their contents.
        if (structure && structure->handle() && structure->allowUpdate()) {
            // Repeated before each level for two reasons: a top level reads the bounds of the
            // bottom levels just refit, and the levels share scratch memory from offset 0.
            commands.accelerationStructureBuildBarrier();
            structure->recordUpdateCommands(commands, first, set.instanceCountPerTlas[t], set.instanceBuffer,
                                            *structure, *m_updateScratchBuffer, 0);
        }
        // The levels' records lie back to back in one buffer, so the start moves on even for a
        // skipped level: counts 10 and 4 mean records 0 to 9 and 10 to 13.
        first += set.instanceCountPerTlas[t];
    }
    commands.accelerationStructureUseBarrier();
    // Returning earlier would release the staging buffer while the copies still read it.
    command.submitAndWait();
}

namespace {

// Where each of `entities` stands, by entity.
std::function<std::optional<glm::mat4>(world::EntityId)>
transformsOf(const std::vector<std::shared_ptr<world::ModelEntity>>& entities)
{
    // Held by a shared_ptr so that copies of the returned function share one map, which lives as
    // long as any of them.
    auto transforms = std::make_shared<std::unordered_map<uint64_t, glm::mat4>>();
    for (const std::shared_ptr<world::ModelEntity>& entity : entities) {
        if (entity) {
            // If an id occurs twice, emplace keeps the first transform.
            transforms->emplace(entity->getEntityId().getFullId(), entity->getTransformMatrix());
        }
    }
    return [transforms](world::EntityId entity) -> std::optional<glm::mat4> {
        const auto found = transforms->find(entity.getFullId());
        return found == transforms->end() ? std::nullopt : std::optional<glm::mat4>(found->second);
    };
}

} // namespace

// Applies plain entity transforms to both sets, without turning billboards or swaying vegetation;
// true if either set changed.
bool Manager::updateDynamicMeshes(const std::vector<std::shared_ptr<world::ModelEntity>>& entities)
{
    // Avoids building the lookup when neither set has a dynamic model.
    if (m_sets[0].dynamicModels.empty() && m_sets[1].dynamicModels.empty()) {
        return false;
    }
    const auto transformOf = transformsOf(entities);
    const bool primary = updateDynamicInstances(transformOf, BvhInstance::Primary);
    // Evaluated before the `||` below, because short-circuiting would skip the secondary set
    // whenever the primary one moved.
    const bool secondary = updateDynamicInstances(transformOf, BvhInstance::Secondary);
    return primary || secondary;
}

// Gathers vegetation and billboard changes of one set and pays for at most one refit. `limit` goes
// to the choice of vegetation copies and does not restrict the billboards.
void Manager::updateDynamicMeshes(int limit, const world::Camera& camera, BvhInstance instance)
{
    AccelerationStructureData& set = m_sets[instance == BvhInstance::Secondary ? 1 : 0];
    if (m_device == nullptr || !m_dynamicModelEntities || !usable(set)
        || (set.dynamicModels.empty() && set.animatedModels.empty())) {
        return;
    }
    // Only the billboards and the swaying vegetation move here: the other entities are not looked up.
    std::unordered_map<uint64_t, std::shared_ptr<world::ModelEntity>> entities;
    for (const std::shared_ptr<world::ModelEntity>& entity : m_dynamicModelEntities()) {
        const world::ModelData* data = entity ? entity->getModelData().get() : nullptr;
        // Entities without model data are dropped here, so the placement function below can
        // dereference it.
        if (data != nullptr && (data->isDynamicModel() || data->isAnimatedVegetation())) {
            entities.emplace(entity->getEntityId().getFullId(), entity);
        }
    }
    std::vector<size_t> toRest;
    // Runs the sway's compute passes first, so that the refit command submitted below sees the new
    // vertices.
    const bool swayed = updateVegetation(set, limit, camera, entities, toRest);
    // Each billboard turned towards the camera, as the raster passes place it.
    std::vector<size_t> turnedViews;
    const bool moved = applyDynamicPlacements(
        set,
        [&entities, &camera](world::EntityId id) -> std::optional<DynamicPlacement> {
            const auto found = entities.find(id.getFullId());
            // An entity that has gone or is no longer a dynamic model gives no placement and keeps
            // its last record.
            if (found == entities.end() || !found->second->getModelData()->isDynamicModel()) {
                return std::nullopt;
            }
            const world::ModelEntity& entity = *found->second;
            const world::BillboardTurn turn =
                world::TurnBillboard(entity.getTransformMatrix(), entity.getModelData()->getBillboardType(),
                                     world::BillboardTowardsCamera(camera, entity.getPosition()));
            return DynamicPlacement{turn.transform, turn.uvTransform};
        },
        turnedViews);
    // `toRest` is tested on its own because updateVegetation returns false when it only asks for
    // copies to be reset.
    if (swayed || moved || !toRest.empty()) {
        // With `moved` false the instance records are not uploaded; swayed copies change only
        // their bottom levels and the top levels' bounds.
        updateASForAnimatedModels(set, moved, turnedViews, toRest);
    }
}

// Has two outcomes: true when copies were swayed by compute passes, or false with `toRest` filled
// when the wind has just stopped. In both cases the caller must run the refit.
bool Manager::updateVegetation(AccelerationStructureData& set, int limit, const world::Camera& camera,
                               const std::unordered_map<uint64_t, std::shared_ptr<world::ModelEntity>>& entities,
                               std::vector<size_t>& toRest)
{
    const rl::ISceneRenderingManager* scene = getMaterialTables();
    // The vertex colours are an input of the sway shader, so a set without that buffer cannot be
    // swayed.
    if (set.animatedModels.empty() || !set.colorBuffer || scene == nullptr) {
        return false;
    }
    const glm::vec4 windVector = scene->getWindVector();
    const rl::ISceneRenderingManager::VegetationWind wind = scene->getVegetationWind();
    // Wind without a noise texture counts as calm, since the sway pass samples it.
    const bool blows = rl::ISceneRenderingManager::windBlows(windVector) && wind.noise;
    const bool blew = set.windBlew;
    // Stored on the set before the early return, so the reset below happens once, on the first
    // calm update, and later calm updates skip the loop.
    set.windBlew = blows;
    if (!blows) {
        // The wind stopped: every swayed copy back at rest at once, as the raster draws it.
        for (size_t k = 0; blew && k < set.animatedModels.size(); ++k) {
            // Copies that were never swayed, or are already reset, still hold zeros and are left
            // alone.
            if (set.animatedModels[k].lastWind != std::array<float, 8>{}) {
                toRest.push_back(k);
            }
        }
        return false;
    }
    const std::array<float, 8> current = {wind.scroll.x, wind.scroll.y, wind.scroll.z, wind.scroll.w,
                                          windVector.x,  windVector.y,  windVector.z,  windVector.w};
    // Which copies matter: where the sun is traced, those whose box is not wholly behind one of
    // the culler's planes for the camera.
    std::vector<TPlane<float>> planes;
    glm::vec3 direction(0.0f);
    if (registry().r_rtxSunLight.value != 0 && getCuller()) {
        getCuller()->generateCullingPlanesForView(camera, direction, planes);
    }
    // One candidate per animated model at the same index, so the chosen indices can be used on the
    // set directly.
    std::vector<rl::bvh::VegetationCandidate> candidates(set.animatedModels.size());
    for (size_t k = 0; k < set.animatedModels.size(); ++k) {
        const AnimatedModelData& animated = set.animatedModels[k];
        rl::bvh::VegetationCandidate& candidate = candidates[k];
        const auto found = entities.find(animated.entity.getFullId());
        // A copy already swayed by exactly this scroll and wind would come out the same, so it is
        // skipped along with those that lack an entity or a bottom level.
        candidate.skipped = found == entities.end() || !animated.blas || animated.lastWind == current;
        if (found == entities.end()) {
            continue;
        }
        const BoundingBox box = found->second->getBoundingBox();
        candidate.inFrustum = !camera.cullBox(box);
        candidate.relevant = !behindAPlane(box, planes);
        // The squared distance is enough for comparing copies and saves the square root.
        const glm::vec3 offset = found->second->getPosition() - camera.getPosition();
        candidate.distanceSquared = glm::dot(offset, offset);
    }
    // The set's cursor is handed over with each call, so the choice has state that belongs to this
    // set and not to the other one.
    const std::vector<size_t> chosen = rl::bvh::ChooseVegetationUpdates(candidates, limit, set.animatedCursor);
    if (chosen.empty()) {
        return false;
    }
    swayAnimatedModels(set, chosen, current, wind.noise);
    return true;
}

} // namespace vistrel::renderer::vulkan
