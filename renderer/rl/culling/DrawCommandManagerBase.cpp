/*
 * Lays out one slot for each instance side that the slot rules accept, and runs the compute
 * culling that turns the slots into indirect draws. buildSlotTables fills the CPU tables;
 * initializeBuffers uploads them together with a command template whose instance counts are zero;
 * each culling dispatch first copies that template over its target commands. The required order is
 * therefore tables, buffers, culling resources, cull, draw. Front entries stand before back
 * entries in every table, and draw and the visibility readback depend on it.
 */
#include "rl/culling/DrawCommandManagerBase.h"

#include "rl/culling/CullingBindings.h"
#include "rl/geometry/IndexCollectorInstance.h"
#include "rl/geometry/IndexCollectorManager.h"

#include "foundation/Log.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/Texture2D.h"
#include "world/models/ModelData.h"

#include <algorithm>

namespace vistrel::renderer::rl {

namespace {

// Bits of the draw call's user flag word that mark the last culling dispatch of a culling id.
constexpr uint32_t LastCommandDispatchFlags = 0x10 | 0x100;

// Expects a count already rounded up to a multiple of GroupSize; the division would drop the slots
// of a partly filled last group.
uint32_t slotGroupCount(size_t paddedSlots)
{
    return uint32_t(paddedSlots / DrawCommandManagerBase::GroupSize);
}

} // namespace

// Only stores what it is given. The tables and buffers stay empty until a derived class has built
// the commands and then called initializeBuffers, as DrawCommandManager does in its own
// constructor.
DrawCommandManagerBase::DrawCommandManagerBase(const rhi::GPUResourceAllocatorPtr& allocator,
                                               rhi::RenderExecutor& executorToUse, const CVarRegistry& registryToUse,
                                               std::shared_ptr<rhi::VBO> transformationIds,
                                               std::shared_ptr<rhi::VBO> materialIds)
    : GPUResourceAllocatorUser("DrawCommandManagerBase", allocator)
    , registry(registryToUse)
    , executor(executorToUse)
    , globalTransformationIds(std::move(transformationIds))
    , globalMaterialIds(std::move(materialIds))
{
}

DrawCommandManagerBase::~DrawCommandManagerBase() = default;

void DrawCommandManagerBase::buildSlotTables(const Models& models, const IndexCollectorManager& collectors,
                                             const SlotRules& rules)
{
    // Starts from empty tables, so a repeated build replaces the old slots instead of appending to
    // them.
    frontCommands.clear();
    backCommands.clear();
    drawCommandIndicesPerInstance.clear();
    baseInstanceOffsetsPerDrawCommand.clear();
    globalIndicesPerInstance.clear();
    // Back entries are collected separately with positions counted from zero, and are moved behind
    // the front ones once the front totals are known.
    std::vector<uint32_t> backCommandIndices;
    std::vector<uint32_t> backGlobalIndices;
    std::vector<uint32_t> backBases;

    uint64_t globalCollector = 0;
    for (const std::shared_ptr<world::ModelData>& model : models) {
        if (!model) {
            continue;
        }
        for (const IndexCollector& collector : model->getIndexCollectors()) {
            // The slots of one collector and orientation are pushed without a gap, so the start
            // and the count describe them completely. That is what lets a single instanced command
            // cover them.
            const uint32_t frontStart = uint32_t(globalIndicesPerInstance.size());
            const uint32_t backStart = uint32_t(backGlobalIndices.size());
            uint32_t frontSlots = 0;
            uint32_t backSlots = 0;
            // A collector the manager does not know gets no slots and no command, but still takes
            // its number below.
            if (globalCollector < collectors.getCollectorCount()) {
                for (const auto& [entityIndex, instance] : collectors.getInstances(globalCollector)) {
                    if (!instance || instance->drawInstances.empty()) {
                        continue;
                    }
                    const uint64_t global = instance->globalInstanceIndex;
                    if (rules.hasFrontSlot(*instance)) {
                        // The command is pushed only after this loop, so the current list size is
                        // the index it is going to have. The hook runs before the pushes for the
                        // same reason: the table size is still this slot's own position.
                        rules.onSlot(*instance, rhi::FaceOrientation::FRONT, int64_t(frontCommands.size()),
                                     int64_t(globalIndicesPerInstance.size()), global);
                        drawCommandIndicesPerInstance.push_back(uint32_t(frontCommands.size()));
                        globalIndicesPerInstance.push_back(uint32_t(global));
                        ++frontSlots;
                    }
                    // Tested independently of the front side, so one instance can own a slot in
                    // both halves, with the same global index in each.
                    if (rules.hasBackSlot(*instance)) {
                        rules.onSlot(*instance, rhi::FaceOrientation::BACK, int64_t(backCommands.size()),
                                     int64_t(backGlobalIndices.size()), global);
                        backCommandIndices.push_back(uint32_t(backCommands.size()));
                        backGlobalIndices.push_back(uint32_t(global));
                        ++backSlots;
                    }
                }
            }
            // Advances even when the collector produced no slots. Otherwise the following
            // collectors would be paired with the instances of the wrong number.
            ++globalCollector;
            // The collector counts its indices from the start of its model, so the model's offset
            // is added to get the position the command needs.
            const uint32_t firstIndex = collector.firstIndex + model->getIndexOffset();
            // Collectors without slots leave no command. Commands and base offsets are pushed
            // together and so share one index.
            if (frontSlots > 0) {
                frontCommands.push_back(
                    {collector.indexCount, frontSlots, firstIndex, model->getVertexOffset(), frontStart});
                baseInstanceOffsetsPerDrawCommand.push_back(frontStart);
            }
            if (backSlots > 0) {
                backCommands.push_back(
                    {collector.indexCount, backSlots, firstIndex, model->getVertexOffset(), backStart});
                backBases.push_back(backStart);
            }
        }
    }

    // Has to be taken before the back indices are appended. Example: collector A has 2 front and 1
    // back slot, B has 1 and 1. The front commands start at 0 and 2, the back commands at 0 and 1,
    // which become 3 and 4. The command indices per slot end as 0, 0, 1, 2, 3 and the base offsets
    // as 0, 2, 3, 4.
    const uint32_t frontSlotCount = uint32_t(globalIndicesPerInstance.size());
    addFrontInstanceOffsetToBacksideDrawCommands(frontSlotCount);
    globalIndicesPerInstance.insert(globalIndicesPerInstance.end(), backGlobalIndices.begin(), backGlobalIndices.end());
    addBacksidesDrawCommandIndices(backCommandIndices);
    addBacksideBaseInstanceIndices(backBases, frontSlotCount);
}

void DrawCommandManagerBase::addFrontInstanceOffsetToBacksideDrawCommands(uint32_t offset)
{
    // Adds to the stored values, so it must run once per build. Afterwards firstInstance addresses
    // the combined slot range for back commands too.
    for (rhi::DrawElementsIndirectCommand& command : backCommands) {
        command.firstInstance += offset;
    }
}

void DrawCommandManagerBase::addBacksidesDrawCommandIndices(const std::vector<uint32_t>& indices)
{
    // The offset here is the number of front commands, not of front slots, because these entries
    // index the combined command list. With 2 front commands, back command 1 becomes 3.
    const uint32_t frontCount = uint32_t(frontCommands.size());
    for (const uint32_t index : indices) {
        drawCommandIndicesPerInstance.push_back(index + frontCount);
    }
}

void DrawCommandManagerBase::addBacksideBaseInstanceIndices(const std::vector<uint32_t>& indices, uint32_t offset)
{
    // Here the offset is the number of front slots, since the entries are positions in the
    // instance data. They end up equal to firstInstance of the matching back commands.
    for (const uint32_t index : indices) {
        baseInstanceOffsetsPerDrawCommand.push_back(index + offset);
    }
}

void DrawCommandManagerBase::initializeBuffers()
{
    // Leaves all buffers null. createNewCullingDrawCommandBuffer then returns null as well, and
    // the culling methods stop before they bind anything.
    if (frontCommands.empty() && backCommands.empty()) {
        return;
    }
    const auto memory = rhi::MemoryPropertyFlags(rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    const auto withData = [](rhi::BufferUsageFlagBits usage) {
        return rhi::BufferUsageFlags(usage) | rhi::BufferUsageFlagBits::TRANSFER_DST;
    };

    std::vector<rhi::DrawElementsIndirectCommand> templateCommands = frontCommands;
    templateCommands.insert(templateCommands.end(), backCommands.begin(), backCommands.end());
    // Zero counts make a freshly reset buffer draw nothing, so after a cull the counts hold only
    // what the dispatch wrote. The full counts remain in frontCommands and backCommands.
    for (rhi::DrawElementsIndirectCommand& command : templateCommands) {
        command.instanceCount = 0;
    }
    templateCommandBuffer = allocateBufferPtr<rhi::DrawIndirectBo>(
        "DrawCommandManagerBase::TemplateCommandBuffer", unsigned(templateCommands.size() * CommandSize),
        templateCommands.data(), withData(rhi::BufferUsageFlagBits::TRANSFER_SRC), memory);
    drawCommandIndicesBuffer = allocateBufferPtr<rhi::SSBO>(
        "DrawCommandManagerBase::DrawCommandIndicesPerInstance", unsigned(drawCommandIndicesPerInstance.size() * 4),
        drawCommandIndicesPerInstance.data(), withData(rhi::BufferUsageFlagBits::STORAGE), memory);
    // Rounds up so that whole groups cover every slot: with a GroupSize of 8, 13 slots would
    // become 16 and take 2 groups. The added entries hold PaddingEntry and belong to no instance.
    // Only this table is padded, so its size no longer equals the slot count from here on.
    const size_t padded = (globalIndicesPerInstance.size() + GroupSize - 1) / GroupSize * GroupSize;
    globalIndicesPerInstance.resize(padded, PaddingEntry);
    globalIndicesBuffer = allocateBufferPtr<rhi::SSBO>(
        "DrawCommandManagerBase::GlobalIndicesPerInstance", unsigned(globalIndicesPerInstance.size() * 4),
        globalIndicesPerInstance.data(), withData(rhi::BufferUsageFlagBits::STORAGE), memory);
    baseInstanceOffsetsBuffer = allocateBufferPtr<rhi::SSBO>(
        "DrawCommandManagerBase::BaseInstanceOffsetsPerDrawCommand",
        unsigned(baseInstanceOffsetsPerDrawCommand.size() * 4), baseInstanceOffsetsPerDrawCommand.data(),
        withData(rhi::BufferUsageFlagBits::STORAGE), memory);
}

void DrawCommandManagerBase::draw(rhi::PrimitiveType primitive, rhi::FaceOrientation orientation,
                                  const std::shared_ptr<rhi::DrawIndirectBo>& commandBuffer, rhi::DrawCall& drawCall)
{
    if (getSlotCount() == 0 || !commandBuffer) {
        return;
    }
    // The buffer must hold both orientations even if only one is drawn, because the back commands
    // sit at a fixed place behind the front ones.
    const uint64_t needed = uint64_t(CommandSize) * (frontCommands.size() + backCommands.size());
    if (commandBuffer->getSize() < needed) {
        LOGE << "DrawCommandBuffer too small for number of draw commands!";
        return;
    }
    const bool front = orientation == rhi::FaceOrientation::FRONT;
    const size_t count = front ? frontCommands.size() : backCommands.size();
    if (count == 0) {
        return;
    }
    // Skips the front commands, a distance in bytes. The commands already carry a firstInstance in
    // the combined range, so the instance buffer needs no offset of its own.
    const int offset = front ? 0 : int(CommandSize * frontCommands.size());
    drawCall.setupMultiDrawElementsIndirect(primitive, rhi::IndexBufferType::UINT32, commandBuffer, offset, int(count),
                                            int(CommandSize));
    executor.executeDrawCall(drawCall);
}

std::shared_ptr<rhi::DrawIndirectBo> DrawCommandManagerBase::createNewCullingDrawCommandBuffer() const
{
    // There is no template when no commands were built, and the null result makes later culls with
    // these resources return early.
    if (!templateCommandBuffer) {
        return nullptr;
    }
    const auto usage = rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_SRC)
                       | rhi::BufferUsageFlagBits::TRANSFER_DST | rhi::BufferUsageFlagBits::STORAGE
                       | rhi::BufferUsageFlagBits::INDIRECT_DRAW;
    auto buffer = allocateBufferPtr<rhi::DrawIndirectBo>("DrawCommandManagerBase::CullingDrawCommandBuffer",
                                                         unsigned(templateCommandBuffer->getSize()), nullptr, usage,
                                                         rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    // Gives the new buffer valid commands with zero counts, so drawing from it before the first
    // cull shows nothing instead of reading undefined contents.
    executor.copyBuffer(*templateCommandBuffer, *buffer, templateCommandBuffer->getSize());
    return buffer;
}

std::shared_ptr<rhi::VBO> DrawCommandManagerBase::createNewInstanceDataBuffer() const
{
    if (getSlotCount() == 0) {
        return nullptr;
    }
    const auto usage = rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_SRC) | rhi::BufferUsageFlagBits::STORAGE
                       | rhi::BufferUsageFlagBits::VERTEX;
    // Sized for the padded slot count and left uninitialized. Which records are valid follows from
    // the counts in the command buffer that belongs to it.
    return allocateBufferPtr<rhi::VBO>("DrawCommandManagerBase::InstanceDataBuffer",
                                       unsigned(getPaddedSlotCount() * InstanceRecordSize), nullptr, usage,
                                       rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
}

void DrawCommandManagerBase::initCullingResources(CullingDrawResources& resources) const
{
    // The two buffers form a pair: the commands' firstInstance and instanceCount describe ranges
    // of this instance data. Either can be null when there is nothing to draw.
    resources.drawCommands = createNewCullingDrawCommandBuffer();
    resources.instanceData = createNewInstanceDataBuffer();
}

void DrawCommandManagerBase::resetBuffer(const std::shared_ptr<rhi::DrawIndirectBo>& commandBuffer)
{
    // The target must be at least as large as the template, which holds for buffers from
    // createNewCullingDrawCommandBuffer.
    if (templateCommandBuffer && commandBuffer) {
        executor.copyBuffer(*templateCommandBuffer, *commandBuffer, templateCommandBuffer->getSize());
    }
}

size_t DrawCommandManagerBase::getNumberOfDrawCommands(std::optional<rhi::FaceOrientation> orientation) const noexcept
{
    if (!orientation) {
        return frontCommands.size() + backCommands.size();
    }
    return *orientation == rhi::FaceOrientation::FRONT ? frontCommands.size() : backCommands.size();
}

void DrawCommandManagerBase::frustumCull(const CullingDrawResources& resources, rhi::DrawCall& drawCall, bool isLast)
{
    if (getNumberOfDrawCommands() == 0 || !resources.drawCommands || !resources.instanceData) {
        return;
    }
    // Must come before the dispatch, or the counts of the previous cull would still be in the
    // commands.
    resetBuffer(resources.drawCommands);
    // Adds only the slot tables, the outputs and the group count to the caller's draw call. The
    // shader and its other inputs have to be set by the caller, unlike in dispatchResolve, which
    // builds its own call.
    drawCall.storageBuffer("GlobalInstanceIdBuffer", globalIndicesBuffer, culling::readOnly(), false, {});
    drawCall.storageBuffer("DrawCommandsBuffer", resources.drawCommands, culling::readWrite(), true, {});
    drawCall.storageBuffer("BaseInstanceOffsets", baseInstanceOffsetsBuffer, culling::readOnly(), false, {});
    drawCall.storageBuffer("DrawCommandIdBuffer", drawCommandIndicesBuffer, culling::readOnly(), false, {});
    drawCall.storageBuffer("InstanceDataVisibleBuffer", resources.instanceData, culling::writeOnly(), true, {});
    drawCall.setupComputeDispatchGroups(glm::uvec3(slotGroupCount(getPaddedSlotCount()), 1, 1));
    if (isLast) {
        drawCall.userFlags |= LastCommandDispatchFlags;
    }
    executor.executeDrawCall(drawCall);
}

void DrawCommandManagerBase::resolveCulling(const CullingDrawResources& previous, const CullingDrawResources& next,
                                            const std::shared_ptr<rhi::Texture2D>& previousVisibility,
                                            const std::shared_ptr<rhi::Texture2D>& currentVisibility, bool isLast)
{
    dispatchResolve(&previous, next, previousVisibility, currentVisibility, isLast);
}

void DrawCommandManagerBase::resolveNewlyVisibleCulling(const CullingDrawResources& next,
                                                        const std::shared_ptr<rhi::Texture2D>& currentVisibility,
                                                        bool isLast)
{
    dispatchResolve(nullptr, next, nullptr, currentVisibility, isLast);
}

void DrawCommandManagerBase::dispatchResolve(const CullingDrawResources* previous, const CullingDrawResources& next,
                                             const std::shared_ptr<rhi::Texture2D>& previousVisibility,
                                             const std::shared_ptr<rhi::Texture2D>& currentVisibility, bool isLast)
{
    if (getSlotCount() == 0) {
        return;
    }
    // A null previous set selects the variant that writes the new results only; resolveCulling
    // always passes a set and so gets both.
    const bool newlyVisibleOnly = previous == nullptr;
    // All inputs are checked before the first reset, so a call that lacks something leaves the
    // results of an earlier cull as they were.
    if (!next.drawCommands || !next.instanceData || !currentVisibility
        || (!newlyVisibleOnly && (!previous->drawCommands || !previous->instanceData || !previousVisibility))) {
        return;
    }
    resetBuffer(next.drawCommands);
    if (!newlyVisibleOnly) {
        resetBuffer(previous->drawCommands);
    }
    rhi::DrawCall call;
    rhi::shader::UberParams params;
    if (newlyVisibleOnly) {
        // The macro must agree with the bindings below: in this variant the previous visibility
        // texture and the previous result buffers are not bound.
        params.setEmptyMacro("NEWLY_VISIBLE_ONLY", true);
    }
    call.setShader("Vistrel/Culling/CullingResolve.glsl", params);
    call.uniformSampler("CurrentlyVisibleInstances", std::static_pointer_cast<rhi::TextureBase>(currentVisibility),
                        culling::nearestSampler());
    if (!newlyVisibleOnly) {
        call.uniformSampler("PrevVisibleInstances", std::static_pointer_cast<rhi::TextureBase>(previousVisibility),
                            culling::nearestSampler());
        call.storageBuffer("DrawCommandsPrevious", previous->drawCommands, culling::readWrite(), true, {});
        call.storageBuffer("InstanceDataPrev", previous->instanceData, culling::writeOnly(), true, {});
    }
    call.storageBuffer("DrawCommandsNew", next.drawCommands, culling::readWrite(), true, {});
    call.storageBuffer("GlobalTransformationIds", globalTransformationIds, culling::readOnly(), false, {});
    call.storageBuffer("GlobalMaterialIds", globalMaterialIds, culling::readOnly(), false, {});
    call.storageBuffer("InstanceDataNew", next.instanceData, culling::writeOnly(), true, {});
    call.storageBuffer("DrawCommandIdBuffer", drawCommandIndicesBuffer, culling::readOnly(), false, {});
    call.storageBuffer("GlobalInstanceIdBuffer", globalIndicesBuffer, culling::readOnly(), false, {});
    call.storageBuffer("BaseInstanceOffsets", baseInstanceOffsetsBuffer, culling::readOnly(), false, {});
    // One dispatch covers both orientations, since front and back slots share the tables.
    call.setupComputeDispatchGroups(glm::uvec3(slotGroupCount(getPaddedSlotCount()), 1, 1));
    if (isLast) {
        call.userFlags |= LastCommandDispatchFlags;
    }
    executor.executeDrawCall(call);
}

float DrawCommandManagerBase::getDrawInstanceVisibility(const IndexCollectorInstance& instance,
                                                        const CullingDrawResources& resources, uint32_t entityIndex)
{
    // The search stops at the real slots, as the table may have been padded behind them. Front
    // slots come first, so an instance with both sides is answered from its front command. The
    // global index is narrowed to 32 bits just as when it was stored.
    const size_t slots = getSlotCount();
    const auto found = std::find(globalIndicesPerInstance.begin(), globalIndicesPerInstance.begin() + slots,
                                 uint32_t(instance.globalInstanceIndex));
    if (found == globalIndicesPerInstance.begin() + slots || !resources.drawCommands || !resources.instanceData) {
        return 0.0f;
    }
    // The position found is also valid in this table, because both were filled slot by slot in the
    // same order. Its value indexes the combined command list, so it gives the byte offset of the
    // command directly.
    const uint32_t command = drawCommandIndicesPerInstance[size_t(found - globalIndicesPerInstance.begin())];
    rhi::DrawElementsIndirectCommand read;
    executor.downloadBufferContents(*resources.drawCommands, &read, CommandSize, uint64_t(command) * CommandSize);
    // No instance of this collector side passed the cull, so the second download can be skipped.
    if (read.instanceCount == 0) {
        return 0.0f;
    }
    // Never read past the buffer, whatever the counts say.
    const uint64_t capacity = resources.instanceData->getSize() / InstanceRecordSize;
    if (read.firstInstance >= capacity) {
        return 0.0f;
    }
    // With room for 10 records, a command starting at 8 with a count of 5 is cut to 2.
    const uint64_t count = std::min<uint64_t>(read.instanceCount, capacity - read.firstInstance);
    std::vector<InstanceRecord> records(count);
    executor.downloadBufferContents(*resources.instanceData, records.data(), count * InstanceRecordSize,
                                    uint64_t(read.firstInstance) * InstanceRecordSize);
    // The visible records of a command need not lie at their original slots, so the entity is
    // searched for in the whole range of the command.
    for (const InstanceRecord& record : records) {
        if ((record.entityIndex & InstanceRecord::EntityIndexMask) == (entityIndex & InstanceRecord::EntityIndexMask)) {
            // The top eight bits carry the visibility, which is why both sides are masked for the
            // comparison. A stored 128 returns about 0.502, and 255 returns 1. An entity that is
            // not among the records gets 0.
            return float(record.entityIndex >> 24) / 255.0f;
        }
    }
    return 0.0f;
}

} // namespace vistrel::renderer::rl
