// Maplet renderer base: rendering the content of maplets (geometry, job cutting, clearing).

#include "rl/gi/maplets/MapletRendererBase.h"

#include "rl/bvh/BvhMeshletInstance.h"

#include "foundation/Log.h"
#include "rhi/IJobScheduler.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TaggedJobScheduler.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"

#include <climits>
#include <variant>

namespace vistrel::renderer::rl::gi::maplets {

namespace {

constexpr const char* ClearShader = "Vistrel/Maplets/ClearMaplet.glsl";
constexpr uint32_t VertexStride = sizeof(bvh::Vertex);
// The draw's vertex layout relies on this size: two vec3 attributes at bytes 0 and 12, then two
// vec2 attributes at 24 and 32, end exactly at 40.
static_assert(sizeof(bvh::Vertex) == 40);

// Grows `buffer` to the list's bytes when smaller (never to 0 bytes) and writes the list.
template <typename Buffer, typename T>
void upload(rhi::GPUResourceAllocatorUser& user, rhi::RenderExecutor& executor, std::shared_ptr<Buffer>& buffer,
            const std::string& name, const std::vector<T>& list, rhi::BufferUsageFlags usage)
{
    const uint64_t bytes = list.size() * sizeof(T);
    // An empty list leaves the buffer as it was, which is still null if nothing has been uploaded
    // yet.
    if (bytes == 0) {
        return;
    }
    // Buffers grow but never shrink here, so a buffer can be larger than its list. Draw and clear
    // counts must therefore come from the lists, not from getSize().
    if (!buffer || buffer->getSize() < bytes) {
        buffer = user.allocateBufferPtr<Buffer>(name.c_str(), unsigned(bytes), nullptr,
                                                usage | rhi::BufferUsageFlagBits::TRANSFER_DST,
                                                rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    }
    executor.updateBufferData(*buffer, list.data(), MemoryAmount(bytes), MemoryOffset(0));
}

} // namespace

// ---- Defaults of the derived renderer's hooks --------------------------------------------------

void MapletRendererBase::onPrepareAdditionalCpuData(const std::vector<bvh::BvhMeshletInstance*>&) {}

void MapletRendererBase::onPrepareAdditionalGpuBuffers(uint32_t) {}

// False ends the post-processing job after a single run.
bool MapletRendererBase::onAllDrawCallsSubmitted()
{
    return false;
}

MapletRenderResult MapletRendererBase::onGenerateResult(uint32_t, const bvh::BvhMeshletInstance*)
{
    return {};
}

// The weight multiplies the maplet's work units in the cost estimate, so 1 makes the cost depend
// on maplet size alone and 2 doubles it. It is asked once per draw, so an instance with three
// material ranges is counted three times.
unsigned MapletRendererBase::getRenderTimePredictionIndicator(uint32_t)
{
    return 1;
}

void MapletRendererBase::onPrepareRendering(rhi::TaggedJobScheduler&) {}

// ---- Rendering ---------------------------------------------------------------------------------

std::vector<MapletRenderResult>
MapletRendererBase::renderMaplets(const std::shared_ptr<rhi::Texture2DArray>& array,
                                  const std::vector<bvh::BvhMeshletInstance*>& instances,
                                  std::chrono::microseconds budget, rhi::TaggedJobScheduler& scheduler)
{
    std::vector<MapletRenderResult> results(instances.size());
    // Taken here and captured by value, because m_layerResolution itself is only written later, on
    // the render thread. A null array gives 0 x 0, and the clear and draw calls then return early.
    const glm::uvec2 layerResolution = array ? glm::uvec2(array->getWidth(), array->getHeight()) : glm::uvec2(0);

    m_vertices.clear();
    m_indices.clear();
    m_drawCommands.clear();
    m_clearIndexPerDraw.clear();
    m_meshletIndicesDraw.clear();
    m_mapletIndicesClear.clear();
    m_materialIndices.clear();
    m_billboardFlags.clear();
    size_t vertexCount = 0;
    size_t indexCount = 0;
    for (const bvh::BvhMeshletInstance* instance : instances) {
        if (instance) {
            vertexCount += instance->getMeshlet()->vertices.size();
            indexCount += instance->getMeshlet()->indices.size();
        }
    }
    m_vertices.reserve(vertexCount);
    m_indices.reserve(indexCount);
    m_drawCommands.reserve(instances.size());
    m_mapletIndicesClear.reserve(instances.size());
    // This list is indexed by instance ordinal, not appended to, so it needs a slot for skipped
    // instances too. The draws built below refer only to slots written in this call.
    m_mapletIndices.resize(instances.size());

    for (size_t j = 0; j < instances.size(); ++j) {
        bvh::BvhMeshletInstance* instance = instances[j];
        if (!instance) {
            continue;
        }
        // The pointer form of any_cast answers null for an empty slot or another type instead of
        // throwing. The instance is then skipped, but it still gets a result at the end.
        const MapletUserData* payload = std::any_cast<MapletUserData>(&(*instance)[m_userDataSlot]);
        if (!payload) {
            PLOG_ERROR << "Invalid data in maplet index, skipping maplet rendering";
            continue;
        }
        // The payload must currently hold a MapletIndex, since std::get throws for any other
        // alternative.
        const MapletIndex index = std::get<MapletIndex>(*payload);
        // Indices are copied unchanged and stay local to their meshlet; the draw record adds this
        // offset. If the first instance has 100 vertices, the second gets offset 100 and its index
        // 5 reads vertex 105.
        const int32_t vertexOffset = int32_t(m_vertices.size());
        const auto& world = instance->getTransformedVertices();
        m_vertices.insert(m_vertices.end(), world.begin(), world.end());
        m_mapletIndices[j] = index.value;
        const int32_t clearEntry = int32_t(m_mapletIndicesClear.size());
        m_mapletIndicesClear.push_back(index.value);
        const bvh::BvhMeshlet& meshlet = *instance->getMeshlet();
        bool first = true;
        for (const auto& group : meshlet.materialRanges) {
            const uint32_t firstIndex = uint32_t(m_indices.size());
            m_indices.insert(m_indices.end(), meshlet.indices.begin() + group.firstIndex,
                             meshlet.indices.begin() + group.firstIndex + group.indexCount);
            // firstInstance is the draw's own position in the list, so the per-instance streams
            // (material, ordinal, billboard flag) deliver element d to draw d. These lists must
            // therefore grow in step, one entry per draw.
            m_drawCommands.push_back(
                DrawRecord{group.indexCount, 1, firstIndex, vertexOffset, uint32_t(m_drawCommands.size())});
            // Only the first range of an instance carries the clear entry. This clears the maplet
            // once, before all its ranges, and marks the places where generateRenderJobs may cut.
            m_clearIndexPerDraw.push_back(first ? clearEntry : -1);
            first = false;
            m_materialIndices.push_back(uint32_t(group.material.materialSlot));
            m_meshletIndicesDraw.push_back(uint32_t(j));
            m_billboardFlags.push_back(meshlet.billboardType.getValue());
        }
    }

    // Last point at which a derived renderer can change the lists: the jobs queued from here on
    // read them on the render thread until the wait below returns.
    onPrepareAdditionalCpuData(instances);
    // Queued first, so the buffers and vertex inputs exist before any render job uses them.
    scheduler.enqueueUntimedJob(
        [this, layerResolution](rhi::RenderExecutor& executor) {
            uploadGPUBuffersAndConfigureDraw(executor, layerResolution);
            return false;
        },
        "Prepare buffers", 0);
    // Jobs queued by this hook run after the buffer upload and before the first clear or draw.
    onPrepareRendering(scheduler);
    generateRenderJobs(array, budget, scheduler);

    m_postProcTiming.checkFuturesAndUpdateStatistics();
    // The mean is in milliseconds, so 0.25 becomes 250 microseconds.
    const std::chrono::microseconds expected(uint32_t(m_postProcTiming.getMean() * 1000.0f));
    // Queued even when there is nothing to draw, so the derived renderer's hook still runs.
    auto [cpu, gpu] = scheduler.enqueueTimedJob([this](rhi::RenderExecutor&) { return onAllDrawCallsSubmitted(); },
                                                "PostProc", expected, 0);
    m_postProcTiming.addFuture(std::move(gpu), 1, expected);
    // The jobs read this object's lists and buffers, and the next call clears those lists, so
    // returning earlier would let both threads use them at once. The results below may also depend
    // on the finished jobs.
    scheduler.waitIdle(scheduler.getTag());

    // Null and skipped instances are asked for a result as well, so an override has to accept a
    // null instance.
    for (size_t j = 0; j < instances.size(); ++j) {
        results[j] = onGenerateResult(uint32_t(j), instances[j]);
    }
    return results;
}

void MapletRendererBase::uploadGPUBuffersAndConfigureDraw(rhi::RenderExecutor& executor, glm::uvec2 layerResolution)
{
    const rhi::BufferUsageFlags vertex(rhi::BufferUsageFlagBits::VERTEX);
    upload(*this, executor, m_vertexBuffer, m_namePrefix + "Vertices", m_vertices, vertex);
    // Unlike the other buffers, this one is created anew for every non-empty upload, with its
    // contents supplied at creation.
    if (!m_indices.empty()) {
        m_indexBuffer.reset();
        const std::string name = m_namePrefix + "Indices";
        m_indexBuffer = allocateBufferPtr<rhi::IBO>(name.c_str(), unsigned(m_indices.size() * sizeof(uint32_t)),
                                                    m_indices.data(), rhi::BufferUsageFlagBits::INDEX,
                                                    rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    }
    upload(*this, executor, m_indirectDrawCommands, m_namePrefix + "IndirectDrawCommands", m_drawCommands,
           rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::INDIRECT_DRAW));
    upload(*this, executor, m_mapletIndicesBuffer, m_namePrefix + "MapletIndices", m_mapletIndices,
           rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE));
    upload(*this, executor, m_meshletIndicesDrawBuffer, m_namePrefix + "MeshletIndicesDraw", m_meshletIndicesDraw,
           vertex);
    upload(*this, executor, m_mapletIndicesClearBuffer, m_namePrefix + "MapletIndicesClear", m_mapletIndicesClear,
           vertex);
    upload(*this, executor, m_materialIndicesBuffer, m_namePrefix + "MaterialIndices", m_materialIndices, vertex);
    upload(*this, executor, m_billboardFlagsBuffer, m_namePrefix + "BillboardFlags", m_billboardFlags, vertex);

    // Rebuilt after every upload, because the bindings hold the buffers themselves and an upload
    // may have replaced them.
    m_drawVertexInput = rhi::DrawCall::VertexInputInfo();
    auto& draw = m_drawVertexInput.bindings;
    draw[0] = {m_vertexBuffer, 0, rhi::VertexFormat::RGB32_SFLOAT, VertexStride, 0, 0, 0};
    draw[1] = {m_vertexBuffer, 1, rhi::VertexFormat::RGB32_SFLOAT, VertexStride, 12, 0, 0};
    draw[2] = {m_vertexBuffer, 2, rhi::VertexFormat::RG32_SFLOAT, VertexStride, 24, 0, 0};
    draw[3] = {m_vertexBuffer, 3, rhi::VertexFormat::RG32_SFLOAT, VertexStride, 32, 0, 0};
    // Bindings 4 to 6 advance per instance, not per vertex, and start at the record's
    // firstInstance.
    draw[4] = {m_materialIndicesBuffer, 4, rhi::VertexFormat::R32_UINT, 4, 0, 1, 0};
    draw[5] = {m_meshletIndicesDrawBuffer, 5, rhi::VertexFormat::R32_UINT, 4, 0, 1, 0};
    draw[6] = {m_billboardFlagsBuffer, 6, rhi::VertexFormat::R32_UINT, 4, 0, 1, 0};
    m_drawVertexInput.numBindings = 7;
    m_drawVertexInput.indexBuffer = m_indexBuffer;
    m_clearVertexInput = rhi::DrawCall::VertexInputInfo();
    // The clear draw reads no vertex positions, only one maplet index per instance.
    m_clearVertexInput.bindings[0] = {m_mapletIndicesClearBuffer, 0, rhi::VertexFormat::R32_UINT, 4, 0, 1, 0};
    m_clearVertexInput.numBindings = 1;

    // The count covers all instances passed in, including skipped ones, so buffers sized by it can
    // be indexed by ordinal.
    onPrepareAdditionalGpuBuffers(uint32_t(m_mapletIndices.size()));
    m_layerResolution = layerResolution;
}

// Cuts the draw list into consecutive jobs. Each takes draws until its predicted time reaches the
// budget, then continues to the next instance's first draw, so a job can exceed the budget.
void MapletRendererBase::generateRenderJobs(const std::shared_ptr<rhi::Texture2DArray>& array,
                                            std::chrono::microseconds budget, rhi::TaggedJobScheduler& scheduler)
{
    if (m_drawCommands.empty()) {
        return;
    }
    m_renderTiming.checkFuturesAndUpdateStatistics();
    const float mean = m_renderTiming.getMean();
    const size_t draws = m_drawCommands.size();
    size_t remaining = draws;
    while (remaining > 0) {
        const size_t start = draws - remaining;
        std::chrono::microseconds expected(0);
        uint32_t units = 0;
        uint32_t indicators = 0;
        int32_t firstClear = INT32_MAX;
        int32_t lastClear = INT32_MIN;
        size_t count = 0;
        for (size_t k = 0; start + k < draws; ++k) {
            const size_t d = start + k;
            // The k > 0 test gives every job at least one draw; without it a zero budget would
            // loop forever. A clear entry of -1 marks a further range of the same instance, which
            // must stay in the job that clears its maplet.
            if (k > 0 && expected >= budget && m_clearIndexPerDraw[d] != -1) {
                break;
            }
            const uint32_t ordinal = m_meshletIndicesDraw[d];
            // Capping the level at 4 keeps the unsigned shift below from wrapping around.
            const uint32_t level = std::min(MapletIndex(m_mapletIndices[ordinal]).level(), 4u);
            const uint32_t shift = 8 - 2 * level;
            const unsigned indicator = getRenderTimePredictionIndicator(ordinal);
            indicators += indicator;
            // The mean is milliseconds per unit. A level 2 maplet has shift 4 and so 16 units;
            // with indicator 1 and a mean of 0.5 this adds 8000 microseconds. Fractions of a
            // microsecond are dropped for each draw.
            expected += std::chrono::microseconds(uint32_t(float(indicator << shift) * mean * 1000.0f));
            units += 1u << shift;
            if (m_clearIndexPerDraw[d] != -1) {
                firstClear = std::min(firstClear, m_clearIndexPerDraw[d]);
                lastClear = std::max(lastClear, m_clearIndexPerDraw[d]);
            }
            ++count;
        }
        // Clear entries were appended in draw order, so a job's entries form one range. Draws with
        // entries 3, -1 and 4 give first 3 and count 2.
        const uint32_t clearCount = lastClear >= firstClear ? uint32_t(lastClear - firstClear + 1) : 0;
        const uint32_t first = clearCount ? uint32_t(firstClear) : 0;
        auto [cpu, gpu] = scheduler.enqueueTimedJob(
            [this, array, start, count, first, clearCount](rhi::RenderExecutor&) {
                // The clear has to precede the draws, or it would erase what they wrote.
                generateMapletClearCalls(array, first, clearCount);
                onGenerateDrawCalls(array, uint32_t(start), uint32_t(count));
                return m_debugForceContinous;
            },
            m_renderJobName, expected, 0);
        m_renderTiming.addFuture(std::move(gpu), uint32_t(units * indicators), expected);
        remaining -= count;
    }
}

void MapletRendererBase::generateMapletClearCalls(const std::shared_ptr<rhi::Texture2DArray>& array,
                                                  uint32_t firstClear, uint32_t clearCount)
{
    if (!array || clearCount == 0) {
        return;
    }
    rhi::shader::UberParams params;
    params.setConstant("MAPLETFORMAT", int(m_mapletFormat));
    params.setEmptyMacro("CLEAR", true);
    rhi::DrawCall call;
    call.setShader(ClearShader, params);
    bindMapletArray(array, "TargetMapletArray", MapletAccessType::WriteOnly, call);
    call.setVertexInputInfo(m_clearVertexInput);
    setMapletDrawState(call);
    // Six vertices make two triangles per maplet, and the base instance picks the first entry:
    // firstClear 3 with clearCount 2 clears entries 3 and 4.
    call.setupDrawArraysInstancedBaseInstance(rhi::PrimitiveType::TRIANGLES, 0, 6, int(clearCount), firstClear);
    m_executor.executeDrawCall(call);
}

// The caller sets the shader and its own resources first; the vertex input and pipeline state are
// set here.
void MapletRendererBase::finalizeAndExecute(const std::shared_ptr<rhi::Texture2DArray>& array, rhi::DrawCall& drawCall,
                                            uint32_t firstDraw, uint32_t drawCount)
{
    if (!array || drawCount == 0) {
        return;
    }
    bindMapletArray(array, "TargetMapletArray", MapletAccessType::ReadWrite, drawCall);
    drawCall.storageBuffer("MapletIndices", m_mapletIndicesBuffer,
                           rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    setMapletDrawState(drawCall);
    drawCall.setVertexInputInfo(m_drawVertexInput);
    // The offset is in bytes: firstDraw 3 starts at byte 60 of the 20-byte records.
    drawCall.setupMultiDrawElementsIndirect(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32,
                                            m_indirectDrawCommands, int(firstDraw * sizeof(DrawRecord)), int(drawCount),
                                            int(sizeof(DrawRecord)));
    m_executor.executeDrawCall(drawCall);
}

} // namespace vistrel::renderer::rl::gi::maplets
