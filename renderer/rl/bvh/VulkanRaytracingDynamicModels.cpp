// Dynamic models (billboards) of the hardware updater between builds: their instance records and
// UV transforms rewritten where they moved or turned, and the top levels refit in place.

#include "rl/bvh/VulkanRaytracingBuildSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/memory/BufferResource.h"

#include "vulkan/raytracing/AccelerationStructureHierarchy.h"
#include "control/camera/Camera.h"
#include "world/models/BillboardTurning.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"
#include "vulkan/raytracing/AccelerationStructureResource.h"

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
    std::memcpy(record.data(), rows, sizeof(rows));
}

// Where a dynamic model's UV transform lies: in which top level's buffer, at which byte.
struct UvSlot {
    uint32_t topLevel = 0;
    uint64_t offset = 0;
};
UvSlot uvSlotOf(const Manager::AccelerationStructureData& set, uint32_t instance)
{
    const uint32_t first = set.instanceCountPerTlas[0];
    const uint64_t size = sizeof(Manager::DynamicModelData::uvTransform);
    return instance < first ? UvSlot{0, instance * size} : UvSlot{1, (instance - first) * size};
}

} // namespace

bool Manager::updateDynamicInstances(const std::function<std::optional<glm::mat4>(world::EntityId)>& transformOf,
                                     BvhInstance instance)
{
    return updateDynamicPlacements(
        [&transformOf](world::EntityId entity) -> std::optional<DynamicPlacement> {
            const std::optional<glm::mat4> transform = transformOf(entity);
            return transform ? std::optional<DynamicPlacement>(DynamicPlacement{*transform, std::nullopt})
                             : std::nullopt;
        },
        instance);
}

bool Manager::updateDynamicPlacements(const DynamicPlacementFunction& placementOf, BvhInstance instance)
{
    AccelerationStructureData& set = m_sets[instance == BvhInstance::Secondary ? 1 : 0];
    const bool usable = set.state == ConstructionState::Active || set.state == ConstructionState::Retained;
    if (m_device == nullptr || !usable || !set.hierarchy || set.dynamicModels.empty() || !set.instanceBuffer
        || set.hierarchy->getTopLevelStructures().size() == 0) {
        return false;
    }
    const std::shared_ptr<AccelerationStructureResource>& topLevel = set.hierarchy->getTopLevelStructures()[0];
    if (!topLevel || !topLevel->handle() || !topLevel->allowUpdate()) {
        return false;
    }
    bool moved = false;
    // The models whose UV transforms changed (where the set keeps them).
    std::vector<size_t> turnedViews;
    for (size_t i = 0; i < set.dynamicModels.size(); ++i) {
        DynamicModelData& dynamic = set.dynamicModels[i];
        const std::optional<DynamicPlacement> placement = placementOf(dynamic.entity);
        if (!placement) {
            continue;
        }
        if (placement->uvTransform && *placement->uvTransform != dynamic.uvTransform
            && (uvSlotOf(set, dynamic.instance).topLevel == 0 ? set.uvsTransformsBuffer
                                                              : set.secondUvsTransformsBuffer)) {
            dynamic.uvTransform = *placement->uvTransform;
            turnedViews.push_back(i);
            moved = true;
        }
        if (placement->transform != dynamic.transform) {
            dynamic.transform = placement->transform;
            writeRecordTransform(dynamic.record, placement->transform);
            moved = true;
        }
    }
    if (!moved) {
        return false;
    }
    recordDynamicUpdate(set, turnedViews);
    return true;
}

void Manager::recordDynamicUpdate(AccelerationStructureData& set, const std::vector<size_t>& turnedViews)
{
    Device& device = *m_device;
    // The dynamic models are the last instances of each top level's range: their records go in
    // one copy a run; behind them in the staging buffer the changed UV transforms.
    const uint64_t recordSize = AccelerationStructureResource::InstanceRecordSize;
    const uint64_t uvSize = sizeof(DynamicModelData::uvTransform);
    const uint64_t recordBytes = set.dynamicModels.size() * recordSize;
    auto staging =
        stagingBuffer(device, "DynamicInstanceStagingBuffer", recordBytes + turnedViews.size() * uvSize, stagingPool());
    auto* records = static_cast<uint8_t*>(staging->map());
    for (size_t i = 0; i < set.dynamicModels.size(); ++i) {
        std::memcpy(records + i * recordSize, set.dynamicModels[i].record.data(), recordSize);
    }
    for (size_t k = 0; k < turnedViews.size(); ++k) {
        std::memcpy(records + recordBytes + k * uvSize, set.dynamicModels[turnedViews[k]].uvTransform.data(), uvSize);
    }
    staging->unmap();
    const auto& topLevels = set.hierarchy->getTopLevelStructures();
    uint64_t updateScratch = 0;
    for (const auto& structure : topLevels) {
        updateScratch = std::max(updateScratch, structure ? structure->getUpdateScratchBufferSize() : 0);
    }
    if (!m_updateScratchBuffer || m_updateScratchBuffer->size() < updateScratch) {
        m_updateScratchBuffer = scratchBuffer(device, "UpdateScratchBuffer", updateScratch);
    }
    TimedCommand command(device);
    CommandBuffer& commands = command.commands();
    commands.pipelineBarrier(vk::PipelineStageFlagBits::eAllCommands, vk::PipelineStageFlagBits::eTransfer,
                             vk::MemoryBarrier(vk::AccessFlagBits::eMemoryRead | vk::AccessFlagBits::eMemoryWrite,
                                               vk::AccessFlagBits::eTransferWrite));
    for (size_t run = 0; run < set.dynamicModels.size();) {
        size_t end = run + 1;
        while (end < set.dynamicModels.size()
               && set.dynamicModels[end].instance == set.dynamicModels[end - 1].instance + 1) {
            ++end;
        }
        commands.copyBuffer(staging->handle(), set.instanceBuffer->handle(), (end - run) * recordSize, run * recordSize,
                            uint64_t(set.dynamicModels[run].instance) * recordSize);
        run = end;
    }
    for (size_t k = 0; k < turnedViews.size(); ++k) {
        const UvSlot slot = uvSlotOf(set, set.dynamicModels[turnedViews[k]].instance);
        const std::shared_ptr<BufferResource>& buffer =
            slot.topLevel == 0 ? set.uvsTransformsBuffer : set.secondUvsTransformsBuffer;
        if (slot.offset + uvSize <= buffer->size()) {
            commands.copyBuffer(staging->handle(), buffer->handle(), uvSize, recordBytes + k * uvSize, slot.offset);
        }
    }
    commands.pipelineBarrier(
        vk::PipelineStageFlagBits::eTransfer,
        vk::PipelineStageFlagBits::eAccelerationStructureBuildKHR | vk::PipelineStageFlagBits::eAllCommands,
        vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eAccelerationStructureReadKHR
                                                                  | vk::AccessFlagBits::eMemoryRead
                                                                  | vk::AccessFlagBits::eShaderRead));
    // Each top level refits over its range.
    uint32_t first = 0;
    for (size_t t = 0; t < topLevels.size() && t < set.instanceCountPerTlas.size(); ++t) {
        const std::shared_ptr<AccelerationStructureResource>& structure = topLevels[t];
        if (structure && structure->handle() && structure->allowUpdate()) {
            commands.accelerationStructureBuildBarrier();
            structure->recordUpdateCommands(commands, first, set.instanceCountPerTlas[t], set.instanceBuffer,
                                            *structure, *m_updateScratchBuffer, 0);
        }
        first += set.instanceCountPerTlas[t];
    }
    commands.accelerationStructureUseBarrier();
    command.submitAndWait();
}

namespace {

// Where each of `entities` stands, by entity.
std::function<std::optional<glm::mat4>(world::EntityId)>
transformsOf(const std::vector<std::shared_ptr<world::ModelEntity>>& entities)
{
    auto transforms = std::make_shared<std::unordered_map<uint64_t, glm::mat4>>();
    for (const std::shared_ptr<world::ModelEntity>& entity : entities) {
        if (entity) {
            transforms->emplace(entity->getEntityId().getFullId(), entity->getTransformMatrix());
        }
    }
    return [transforms](world::EntityId entity) -> std::optional<glm::mat4> {
        const auto found = transforms->find(entity.getFullId());
        return found == transforms->end() ? std::nullopt : std::optional<glm::mat4>(found->second);
    };
}

} // namespace

bool Manager::updateDynamicMeshes(const std::vector<std::shared_ptr<world::ModelEntity>>& entities)
{
    if (m_sets[0].dynamicModels.empty() && m_sets[1].dynamicModels.empty()) {
        return false;
    }
    const auto transformOf = transformsOf(entities);
    const bool primary = updateDynamicInstances(transformOf, BvhInstance::Primary);
    const bool secondary = updateDynamicInstances(transformOf, BvhInstance::Secondary);
    return primary || secondary;
}

void Manager::updateDynamicMeshes(int, const world::Camera& camera, BvhInstance instance)
{
    if (!m_dynamicModelEntities || m_sets[instance == BvhInstance::Secondary ? 1 : 0].dynamicModels.empty()) {
        return;
    }
    // Each billboard turned towards the camera, as the raster passes place it.
    auto placements = std::make_shared<std::unordered_map<uint64_t, DynamicPlacement>>();
    for (const std::shared_ptr<world::ModelEntity>& entity : m_dynamicModelEntities()) {
        const std::shared_ptr<world::ModelData> model = entity ? entity->getModelData() : nullptr;
        if (!model || !model->isDynamicModel()) {
            continue;
        }
        const world::BillboardTurn turn =
            world::TurnBillboard(entity->getTransformMatrix(), model->getBillboardType(),
                                 world::BillboardTowardsCamera(camera, entity->getPosition()));
        placements->emplace(entity->getEntityId().getFullId(), DynamicPlacement{turn.transform, turn.uvTransform});
    }
    updateDynamicPlacements(
        [&placements](world::EntityId entity) -> std::optional<DynamicPlacement> {
            const auto found = placements->find(entity.getFullId());
            return found == placements->end() ? std::nullopt : std::optional<DynamicPlacement>(found->second);
        },
        instance);
}

} // namespace vistrel::renderer::vulkan
