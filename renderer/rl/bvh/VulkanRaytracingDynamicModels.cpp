// Dynamic models of the hardware updater between builds: their instance records rewritten where
// they moved and the top level refit in place.

#include "rl/bvh/VulkanRaytracingBuildSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/memory/BufferResource.h"

#include "vulkan/raytracing/AccelerationStructureHierarchy.h"
#include "world/models/ModelEntity.h"
#include "vulkan/raytracing/AccelerationStructureResource.h"

#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>

namespace vistrel::renderer::vulkan {

using namespace raytracing_build;
using Manager = VulkanRaytracingAccelerationStructureUpdateManager;

bool Manager::updateDynamicInstances(const std::function<std::optional<glm::mat4>(world::EntityId)>& transformOf,
                                     BvhInstance instance)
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
    for (DynamicModelData& dynamic : set.dynamicModels) {
        const std::optional<glm::mat4> transform = transformOf(dynamic.entity);
        if (!transform || *transform == dynamic.transform) {
            continue;
        }
        dynamic.transform = *transform;
        // The record starts with the 3 x 4 row-major transform.
        float rows[3][4];
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                rows[row][column] = (*transform)[column][row];
            }
        }
        std::memcpy(dynamic.record.data(), rows, sizeof(rows));
        moved = true;
    }
    if (!moved) {
        return false;
    }
    Device& device = *m_device;
    // The dynamic models are the last instances of each top level's range: their records go in
    // one copy a run.
    const uint64_t recordSize = AccelerationStructureResource::InstanceRecordSize;
    const uint64_t bytes = set.dynamicModels.size() * recordSize;
    auto staging = stagingBuffer(device, "DynamicInstanceStagingBuffer", bytes, stagingPool());
    auto* records = static_cast<uint8_t*>(staging->map());
    for (size_t i = 0; i < set.dynamicModels.size(); ++i) {
        std::memcpy(records + i * recordSize, set.dynamicModels[i].record.data(), recordSize);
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
    commands.pipelineBarrier(
        vk::PipelineStageFlagBits::eTransfer, vk::PipelineStageFlagBits::eAccelerationStructureBuildKHR,
        vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite,
                          vk::AccessFlagBits::eAccelerationStructureReadKHR | vk::AccessFlagBits::eMemoryRead));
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
    return true;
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

void Manager::updateDynamicMeshes(int, const world::Camera&, BvhInstance instance)
{
    if (!m_dynamicModelEntities || m_sets[instance == BvhInstance::Secondary ? 1 : 0].dynamicModels.empty()) {
        return;
    }
    updateDynamicInstances(transformsOf(m_dynamicModelEntities()), instance);
}

} // namespace vistrel::renderer::vulkan
