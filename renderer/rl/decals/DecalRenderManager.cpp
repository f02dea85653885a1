/*
 * Flattens decals into per-draw-type arrays on the CPU, uploads them, and later replays each group
 * as one multi-draw. The constructor gathers and uploads first, then builds a vertex layout for
 * each group from the buffers just made. Element i of every per-instance array belongs to command
 * i, and that pairing is what lets a single multi-draw give each decal its own transform, material
 * and definition. Drawing only looks up the group and changes no state of the manager.
 */
#include "rl/decals/DecalRenderManager.h"

#include "foundation/Log.h"
#include "rhi/RenderExecutor.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

namespace vistrel::renderer::rl {

namespace {

constexpr rhi::MemoryPropertyFlags DeviceLocal = rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED;

// The size passed on is in bytes, not elements. Data is never empty here, since a group comes into
// being only together with its first instance.
template <typename Buffer, typename T>
std::shared_ptr<Buffer> makeFilled(const DecalRenderManager& owner, const char* name, const std::vector<T>& data,
                                   rhi::BufferUsageFlags usage)
{
    return owner.allocateBufferPtr<Buffer>(name, unsigned(data.size() * sizeof(T)), data.data(), usage, DeviceLocal);
}

// Takes the next free binding and advances numBindings, so call order decides the binding index
// while the shader location is given separately. A divisor of 0 advances the stream per vertex, 1
// per instance.
void appendSlot(rhi::DrawCall::VertexInputInfo& info, const std::shared_ptr<rhi::VBO>& buffer, uint32_t location,
                rhi::VertexFormat format, uint32_t stride, uint32_t offset, uint32_t divisor)
{
    rhi::DrawCall::VertexInputInfo::BindingInfo& slot = info.bindings.at(info.numBindings++);
    slot.buffer = buffer;
    slot.location = location;
    slot.format = format;
    slot.stride = stride;
    slot.offset = offset;
    slot.divisor = divisor;
}

// The low 16 bits cannot name a material beyond 65535: such decals take the default material 0
// rather than another material's slot.
uint16_t materialSlot(int32_t slot, bool& overflow)
{
    // The range test must precede the narrowing cast: 65537 would otherwise wrap to slot 1 and -1
    // to slot 65535. The flag is only ever set, never cleared, so one variable can collect the
    // result over all decals.
    if (slot < 0 || slot > 0xFFFF) {
        overflow = true;
        return 0;
    }
    return uint16_t(slot);
}

// Appends one entry to each of the four arrays and then raises the count. They must grow together,
// or later instances would read another decal's data.
void addInstance(DecalRenderManager::DecalBuildData& group, const world::ModelData& model, const meshes::Decal& decal,
                 const meshes::DecalGpuDefinition& definition, const world::ModelEntity& entity, uint16_t material)
{
    rhi::DrawElementsIndirectCommand command;
    command.indexCount = decal.indexCollector.indexCount;
    command.instanceCount = 1;
    // The collector's first index is relative to its model, so the model's place in the shared
    // index buffer is added: 30 in a model starting at 1000 gives 1030. The vertex offset is
    // applied by the GPU to each fetched index instead.
    command.firstIndex = decal.indexCollector.firstIndex + model.getIndexOffset();
    command.vertexOffset = model.getVertexOffset();
    // Taken before the increment, so it equals the position of the entries pushed below. The
    // fourth command gets firstInstance 3 and, with one instance, reads only element 3 of each
    // per-instance stream.
    command.firstInstance = group.count;
    group.drawCommands.push_back(command);
    group.definitions.push_back(definition);
    group.transformIds.push_back(uint32_t(entity.getModelEntityIndex()));
    // The front material fills both halves of the pair.
    group.materialIds.emplace_back(material, material);
    ++group.count;
}

} // namespace

DecalRenderManager::DecalRenderManager(const rhi::GPUResourceAllocatorPtr& allocator,
                                       const std::vector<std::shared_ptr<world::ModelData>>& models,
                                       const std::shared_ptr<rhi::VBO>& vertices,
                                       const std::shared_ptr<rhi::VBO>& normals, const std::shared_ptr<rhi::VBO>& uvs,
                                       const std::shared_ptr<rhi::IBO>& indices)
    : GPUResourceAllocatorUser("DecalRenderManager", allocator)
{
    // Must run before initializeVAO, which walks the groups created here and copies their buffer
    // pointers into the layouts.
    initializeDecalDrawCommands(models);
    initializeVAO(vertices, normals, uvs, indices);
}

DecalRenderManager::~DecalRenderManager()
{
    m_decalData.clear();
}

// Touches no GPU state. A model with 2 usable decals and 3 entities contributes 6 instances, and
// its decals may land in different draw type groups.
DecalRenderManager::BuildData
DecalRenderManager::GatherDecals(const std::vector<std::shared_ptr<world::ModelData>>& models)
{
    BuildData build;
    bool overflow = false;
    for (const std::shared_ptr<world::ModelData>& model : models) {
        if (!model) {
            continue;
        }
        for (const meshes::Decal& decal : model->getDecals()) {
            const std::optional<meshes::DecalGpuDefinition> definition =
                meshes::DecalGpuDefinition::FromPoints(decal.corners);
            if (!definition) {
                LOGW << "A decal of a model has placement points on one line and is not drawn";
                continue;
            }
            const uint16_t material = materialSlot(decal.indexCollector.front.materialSlot, overflow);
            for (const auto& [key, entity] : model->getLinkedEntites()) {
                // The group is created by the map access inside this check, so a decal without
                // entities leaves no empty group behind. anyDecalsToDraw relies on that when it
                // only tests whether the map is empty.
                if (entity) {
                    addInstance(build[decal.indexCollector.front.drawType], *model, decal, *definition, *entity,
                                material);
                }
            }
        }
    }
    // Reported once after the loops, however many decals were affected.
    if (overflow) {
        LOGE << "Decal materials beyond slot 65535 are drawn with the default material";
    }
    return build;
}

void DecalRenderManager::initializeDecalDrawCommands(const std::vector<std::shared_ptr<world::ModelData>>& models)
{
    m_decalData.clear();
    const auto vertexUsage = rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::VERTEX);
    const auto indirectUsage = rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::INDIRECT_DRAW);
    for (const auto& [drawType, build] : GatherDecals(models)) {
        DecalData& group = m_decalData[drawType];
        group.decalCount = build.count;
        group.transformIds =
            makeFilled<rhi::VBO>(*this, "DecalRenderManager::TransformIds", build.transformIds, vertexUsage);
        group.materialIds =
            makeFilled<rhi::VBO>(*this, "DecalRenderManager::MaterialIds", build.materialIds, vertexUsage);
        group.decalDefinitions =
            makeFilled<rhi::VBO>(*this, "DecalRenderManager::DecalDefinitions", build.definitions, vertexUsage);
        group.drawCommandBuffer = makeFilled<rhi::DrawIndirectBo>(*this, "DecalRenderManager::DrawCommandBuffer",
                                                                  build.drawCommands, indirectUsage);
    }
}

void DecalRenderManager::initializeVAO(const std::shared_ptr<rhi::VBO>& vertices,
                                       const std::shared_ptr<rhi::VBO>& normals, const std::shared_ptr<rhi::VBO>& uvs,
                                       const std::shared_ptr<rhi::IBO>& indices)
{
    for (auto& [drawType, group] : m_decalData) {
        rhi::DrawCall::VertexInputInfo& info = group.vertexInputInfo;
        info.indexBuffer = indices;
        // The first three bindings are the shared model streams and advance per vertex; the
        // remaining four belong to the group and advance per instance.
        appendSlot(info, vertices, 2, rhi::VertexFormat::RGB32_SFLOAT, 12, 0, 0);
        appendSlot(info, normals, 4, rhi::VertexFormat::R32_UINT, 4, 0, 0);
        appendSlot(info, uvs, 3, rhi::VertexFormat::RG32_SFLOAT, 8, 0, 0);
        appendSlot(info, group.transformIds, 0, rhi::VertexFormat::R32_UINT, 4, 0, 1);
        appendSlot(info, group.materialIds, 1, rhi::VertexFormat::RG16_UINT, 4, 0, 1);
        // Locations 7 and 8 read the same 24-byte record: the origin from bytes 0 to 7 and the
        // four matrix floats from bytes 8 to 23. Offsets and stride must follow the layout of
        // DecalGpuDefinition.
        appendSlot(info, group.decalDefinitions, 7, rhi::VertexFormat::RG32_SFLOAT, 24, 0, 1);
        appendSlot(info, group.decalDefinitions, 8, rhi::VertexFormat::RGBA32_SFLOAT, 24, 8, 1);
    }
}

// The pointer refers into the map and stays valid only as long as this manager; null means the
// draw type has no decals.
const DecalRenderManager::DecalData* DecalRenderManager::findGroup(rhi::DrawType drawType) const
{
    const auto found = m_decalData.find(drawType);
    return found == m_decalData.end() ? nullptr : &found->second;
}

uint32_t DecalRenderManager::getDecalCount(rhi::DrawType drawType) const
{
    const DecalData* group = findGroup(drawType);
    return group ? group->decalCount : 0;
}

void DecalRenderManager::drawDecals(rhi::DrawType drawType, rhi::DrawCall& drawCall,
                                    rhi::RenderExecutor& executor) const
{
    const DecalData* group = findGroup(drawType);
    // Returns before the draw call is modified, so the caller's vertex input stays as it was.
    if (!group) {
        return;
    }
    drawCall.setVertexInputInfo(group->vertexInputInfo);
    // Reads decalCount tightly packed commands from offset 0, exactly as they were uploaded.
    drawCall.setupMultiDrawElementsIndirect(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32,
                                            group->drawCommandBuffer, 0, int(group->decalCount),
                                            int(sizeof(rhi::DrawElementsIndirectCommand)));
    executor.executeDrawCall(drawCall);
}

} // namespace vistrel::renderer::rl
