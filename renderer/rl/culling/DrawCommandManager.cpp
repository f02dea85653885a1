/*
 * Builds the draw-all data of one draw type and issues the draws that use it. The constructor
 * walks the models once through buildSlotTables, whose hooks write each slot's position back into
 * the matching IndexCollectorInstanceDraw and gather one instance record per slot, and then
 * uploads the results. Front slots come first and back slots follow, in the records as in the
 * commands. The instance draws rely on that layout: they find a command through drawCommandIndex
 * and use instanceDataOffset as the base instance. drawAll goes through the virtual draw, while
 * the instance draws hand their calls straight to the executor.
 */
#include "rl/culling/DrawCommandManager.h"

#include "rl/geometry/IndexCollectorInstance.h"
#include "rl/geometry/IndexCollectorManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/meshes/IndexedMesh.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "world/models/ModelData.h"

#include <sstream>

namespace vistrel::renderer::rl {

namespace {

// The draw record of an orientation when it exists and has the type.
const IndexCollectorInstanceDraw* recordOf(const IndexCollectorInstance& instance, rhi::FaceOrientation orientation,
                                           rhi::DrawType type)
{
    // Element 0 is the front record and element 1 serves any other orientation. The size is tested
    // before the type, so an instance with a single record simply has no back side. The pointer
    // leads into drawInstances and holds only while that vector is unchanged.
    const size_t index = orientation == rhi::FaceOrientation::FRONT ? 0 : 1;
    if (instance.drawInstances.size() <= index || instance.drawInstances[index].drawType != type) {
        return nullptr;
    }
    return &instance.drawInstances[index];
}

} // namespace

DrawCommandManager::DrawCommandManager(const rhi::GPUResourceAllocatorPtr& allocator,
                                       rhi::RenderExecutor& executorToUse, rhi::DrawType type,
                                       const CVarRegistry& registryToUse, std::shared_ptr<rhi::VBO> transformationIds,
                                       std::shared_ptr<rhi::VBO> materialIds, const Models& models,
                                       const IndexCollectorManager& collectors)
    : DrawCommandManagerBase(allocator, executorToUse, registryToUse, std::move(transformationIds),
                             std::move(materialIds))
    , drawType(type)
{
    // Both calls are virtual and have to run here: during the base constructor they would not
    // reach the overrides of this class. The tables must be complete before the buffers, which are
    // sized and filled from them.
    initializeDrawCommands(models, collectors);
    initializeBuffers();
}

DrawCommandManager::~DrawCommandManager() = default;

std::string DrawCommandManager::BufferName(rhi::DrawType type, const char* purpose)
{
    std::ostringstream name;
    name << "DrawCommandManager<" << type << ">::" << purpose;
    return name.str();
}

void DrawCommandManager::initializeDrawCommands(const Models& models, const IndexCollectorManager& collectors)
{
    drawAllInstanceData.clear();
    // Back records are gathered apart because their final position depends on the number of front
    // slots, which is known only when the walk over all models has ended.
    std::vector<InstanceRecord> backRecords;
    // An index beyond either id table yields entity 0 or material pair 0 instead of a read outside
    // the vector.
    const auto recordFor = [&](uint64_t globalInstanceIndex) {
        InstanceRecord record;
        record.entityIndex = globalInstanceIndex < collectors.transformationIds.size()
                                 ? collectors.transformationIds[globalInstanceIndex]
                                 : 0;
        // The material pair the culled records take as well (front low, back high), so that an
        // instance draws the same materials culled and unculled.
        const uint32_t materials =
            globalInstanceIndex < collectors.materialIds.size() ? collectors.materialIds[globalInstanceIndex] : 0;
        // A packed value of 0x00030007 gives front material 7 and back material 3. Both halves go
        // into the record whichever side the slot belongs to.
        record.frontMaterialIndex = uint16_t(materials & 0xFFFFu);
        record.backMaterialIndex = uint16_t(materials >> 16);
        return record;
    };
    SlotRules rules;
    rules.hasFrontSlot = [this](const IndexCollectorInstance& instance) {
        return recordOf(instance, rhi::FaceOrientation::FRONT, drawType) != nullptr;
    };
    rules.hasBackSlot = [this](const IndexCollectorInstance& instance) {
        return recordOf(instance, rhi::FaceOrientation::BACK, drawType) != nullptr;
    };
    rules.onSlot = [&](IndexCollectorInstance& instance, rhi::FaceOrientation orientation, int64_t command,
                       int64_t slot, uint64_t globalInstanceIndex) {
        const bool front = orientation == rhi::FaceOrientation::FRONT;
        // The element exists because buildSlotTables calls this hook only after the slot rule of
        // the same orientation has found a record.
        IndexCollectorInstanceDraw& draw = instance.drawInstances[front ? 0 : 1];
        // The command index stays relative to the list of its own orientation, so a back record
        // indexes backCommands directly. The slot of a back record is relative only for now and is
        // shifted after the walk.
        draw.drawCommandIndex = command;
        draw.instanceDataOffset = slot;
        (front ? drawAllInstanceData : backRecords).push_back(recordFor(globalInstanceIndex));
    };
    buildSlotTables(models, collectors, rules);
    // At this point drawAllInstanceData holds front records only, so its size is the front slot
    // count. With 5 front slots, back slot 2 becomes 7, which is where the insert below places its
    // record. Inserting first would make the offset too large.
    addBacksideDrawAllInstanceDataOffset(models, collectors, int64_t(drawAllInstanceData.size()));
    drawAllInstanceData.insert(drawAllInstanceData.end(), backRecords.begin(), backRecords.end());
}

void DrawCommandManager::addBacksideDrawAllInstanceDataOffset(const Models& models,
                                                              const IndexCollectorManager& collectors, int64_t offset)
{
    // Counts collectors exactly as buildSlotTables does: null models take no number, every
    // collector of the others takes one. The shift is added to the stored value, so it may run
    // only once per build; a second call would move the back slots again.
    uint64_t globalCollector = 0;
    for (const std::shared_ptr<world::ModelData>& model : models) {
        if (!model) {
            continue;
        }
        for (size_t i = 0; i < model->getIndexCollectors().size(); ++i, ++globalCollector) {
            if (globalCollector >= collectors.getCollectorCount()) {
                // The numbers only grow, so no later collector can have instances either.
                return;
            }
            for (const auto& [entityIndex, instance] : collectors.getInstances(globalCollector)) {
                if (instance && instance->drawInstances.size() > 1 && instance->drawInstances[1].drawType == drawType) {
                    instance->drawInstances[1].instanceDataOffset += offset;
                }
            }
        }
    }
}

void DrawCommandManager::initializeBuffers()
{
    // Without slots no buffer is created, neither here nor in the base, and the draw methods
    // return early on that condition.
    if (getSlotCount() == 0) {
        return;
    }
    const size_t commandCount = frontCommands.size() + backCommands.size();
    const auto memory = rhi::MemoryPropertyFlags(rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    const std::string commandName = BufferName(drawType, "DrawAllCommandBuffer");
    // Allocated without data and filled in two pieces, front commands at 0 and back commands right
    // behind them. The base draw computes its back offset the same way, so the two layouts must
    // change together.
    drawAllCommandBuffer = allocateBufferPtr<rhi::DrawIndirectBo>(
        commandName.c_str(), unsigned(commandCount * CommandSize), nullptr,
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::INDIRECT_DRAW) | rhi::BufferUsageFlagBits::TRANSFER_DST,
        memory);
    if (!frontCommands.empty()) {
        executor.updateBufferData(*drawAllCommandBuffer, frontCommands.data(), frontCommands.size() * CommandSize, 0);
    }
    if (!backCommands.empty()) {
        executor.updateBufferData(*drawAllCommandBuffer, backCommands.data(), backCommands.size() * CommandSize,
                                  frontCommands.size() * CommandSize);
    }
    const std::string instanceName = BufferName(drawType, "DrawAllInstanceDataBuffer");
    drawAllInstanceDataBuffer = allocateBufferPtr<rhi::VBO>(
        instanceName.c_str(), unsigned(drawAllInstanceData.size() * InstanceRecordSize), drawAllInstanceData.data(),
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::VERTEX) | rhi::BufferUsageFlagBits::TRANSFER_DST, memory);
    DrawCommandManagerBase::initializeBuffers();
}

void DrawCommandManager::draw(rhi::PrimitiveType primitive, rhi::FaceOrientation orientation,
                              const std::shared_ptr<rhi::DrawIndirectBo>& commandBuffer, rhi::DrawCall& drawCall)
{
    // The variable is read at every draw and the back commands are built and uploaded regardless,
    // so switching it needs no rebuild. drawAll passes through here as well.
    if (orientation != rhi::FaceOrientation::FRONT && registry.r_backsideSkip.value) {
        return;
    }
    DrawCommandManagerBase::draw(primitive, orientation, commandBuffer, drawCall);
}

void DrawCommandManager::drawAll(rhi::PrimitiveType primitive, rhi::DrawCall& drawCall,
                                 rhi::FaceOrientation orientation)
{
    if (getSlotCount() > 0 && drawAllCommandBuffer) {
        draw(primitive, orientation, drawAllCommandBuffer, drawCall);
    }
}

void DrawCommandManager::drawIndexCollectorInstance(const std::shared_ptr<IndexCollectorInstance>& instance,
                                                    rhi::DrawCall& drawCall, rhi::FaceOrientation orientation)
{
    if (getSlotCount() == 0 || !drawAllCommandBuffer || !instance) {
        return;
    }
    const IndexCollectorInstanceDraw* record = recordOf(*instance, orientation, drawType);
    const auto& commands = orientation == rhi::FaceOrientation::FRONT ? frontCommands : backCommands;
    // An index below zero or past the list counts as no command for this instance, and nothing is
    // drawn.
    if (record == nullptr || record->drawCommandIndex < 0 || record->drawCommandIndex >= int64_t(commands.size())) {
        return;
    }
    const rhi::DrawElementsIndirectCommand& command = commands[size_t(record->drawCommandIndex)];
    // The command supplies only the geometry; the instance count is 1 and the slot selects the
    // record. The direct call takes a byte offset where the command counts indices: with four-byte
    // indices, firstIndex 300 becomes 1200.
    drawCall.setupDrawElementsInstancedBaseVertexBaseInstance(
        rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32, int(command.indexCount),
        int(command.firstIndex * meshes::IndexedMesh::INDEX_DATA_SIZE), 1, int(command.vertexOffset),
        int(record->instanceDataOffset));
    executor.executeDrawCall(drawCall);
}

void DrawCommandManager::drawIndexCollectorInstancesIndirect(
    const std::vector<std::shared_ptr<IndexCollectorInstance>>& instances, rhi::DrawCall& drawCall,
    rhi::FaceOrientation orientation)
{
    if (getSlotCount() == 0 || !drawAllCommandBuffer) {
        return;
    }
    const auto& commands = orientation == rhi::FaceOrientation::FRONT ? frontCommands : backCommands;
    std::vector<rhi::DrawElementsIndirectCommand> selected;
    for (const std::shared_ptr<IndexCollectorInstance>& instance : instances) {
        const IndexCollectorInstanceDraw* record = instance ? recordOf(*instance, orientation, drawType) : nullptr;
        if (record == nullptr || record->drawCommandIndex < 0 || record->drawCommandIndex >= int64_t(commands.size())) {
            continue;
        }
        // Works on a copy, since the stored command covers all instances of its collector. If that
        // one has instanceCount 3 and firstInstance 4, the instance in slot 6 gets count 1 and
        // firstInstance 6. Two instances of one collector therefore give two commands.
        rhi::DrawElementsIndirectCommand command = commands[size_t(record->drawCommandIndex)];
        command.instanceCount = 1;
        command.firstInstance = uint32_t(record->instanceDataOffset);
        selected.push_back(command);
    }
    // Avoids allocating a buffer of zero bytes when no listed instance matches the type and
    // orientation.
    if (selected.empty()) {
        return;
    }
    // A new buffer is made for each call, sized to the selection, so the draw-all commands stay
    // untouched.
    const auto highlight = allocateBufferPtr<rhi::DrawIndirectBo>(
        "Instanced Model Highlight Buffer", unsigned(selected.size() * CommandSize), selected.data(),
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_SRC) | rhi::BufferUsageFlagBits::INDIRECT_DRAW
            | rhi::BufferUsageFlagBits::TRANSFER_DST,
        rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    drawCall.setupMultiDrawElementsIndirect(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32, highlight, 0,
                                            int(selected.size()), int(CommandSize));
    executor.executeDrawCall(drawCall);
}

} // namespace vistrel::renderer::rl
