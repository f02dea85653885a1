/*
 * Turns the lights near each meshlet instance into light in its maplet, in steps that build on one
 * another. The CPU step lists the lights whose boxes meet the instance's box, the GPU step uploads
 * the lists and clears the maxima, a waiting job holds drawing back until the shadow maps settle,
 * and the draw step adds one pass per usable light type. A polled copy then brings the maxima to
 * host memory. Lists and maxima share the instance's ordinal as their index. The two preparation
 * steps also reset the counters and flags, so they must run before a render's first draw.
 */
#include "rl/gi/maplets/MeshletLightmapRenderer.h"

#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/lighting/DeferredLights.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/IJobScheduler.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TaggedJobScheduler.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/LightManager.h"

#include <array>
#include <cstring>

namespace vistrel::renderer::rl::gi::maplets {

namespace {

constexpr const char* LightmapShader = "Vistrel/Maplets/DrawLightMap.glsl";
constexpr const char* MaxIntensityName = "MaxIntensityPerMaplet";
constexpr const char* MaxIntensityMappedName = "MaxIntensityPerMapletMapped";

// Names the first/count pair of one light type through member pointers, so that one loop over the
// types can fill the six fields of a PerMeshletLightList.
struct TypeRange {
    uint32_t MeshletLightmapRenderer::PerMeshletLightList::*first;
    uint32_t MeshletLightmapRenderer::PerMeshletLightList::*count;
};
// Entry t is used together with LIGHT_TYPES[t] in onPrepareAdditionalCpuData(), so both arrays
// must keep the same order of light types; otherwise a pass would read the range of another type.
constexpr TypeRange Ranges[] = {
    {&MeshletLightmapRenderer::PerMeshletLightList::firstPoint,
     &MeshletLightmapRenderer::PerMeshletLightList::pointCount},
    {&MeshletLightmapRenderer::PerMeshletLightList::firstSpot,
     &MeshletLightmapRenderer::PerMeshletLightList::spotCount},
    {&MeshletLightmapRenderer::PerMeshletLightList::firstHemispherical,
     &MeshletLightmapRenderer::PerMeshletLightList::hemisphericalCount},
};

// Grows `buffer` to the list's bytes when missing or smaller and writes the list from offset 0.
template <typename T>
void uploadList(rhi::GPUResourceAllocatorUser& user, rhi::RenderExecutor& executor, std::shared_ptr<rhi::SSBO>& buffer,
                const std::string& name, const std::vector<T>& list)
{
    // An empty list leaves the buffer as it was, either missing or with the data of an earlier
    // render. That is why onGenerateDrawCalls() asks m_lightIndices, and not its buffer, whether
    // there are lights to read.
    const uint64_t bytes = list.size() * sizeof(T);
    if (bytes == 0) {
        return;
    }
    // Buffers grow but never shrink: after a list of 400 bytes, one of 100 bytes reuses the buffer
    // and overwrites its first 100 bytes. Readers must therefore go by the ranges in the lists and
    // not by the buffer's size.
    if (!buffer || buffer->getSize() < bytes) {
        buffer.reset();
        buffer = user.allocateBufferPtr<rhi::SSBO>(name.c_str(), unsigned(bytes), nullptr,
                                                   rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_DST)
                                                       | rhi::BufferUsageFlagBits::STORAGE,
                                                   rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    }
    executor.updateBufferData(*buffer, list.data(), MemoryAmount(bytes), MemoryOffset(0));
}

} // namespace

MeshletLightmapRenderer::MeshletLightmapRenderer(const CVarRegistry& registry,
                                                 ISceneRenderingManager& sceneRenderingManager,
                                                 world::LightManager& lightManager, rhi::RenderExecutor& executor,
                                                 const std::shared_ptr<rhi::GPUResourceAllocator>& allocator)
    : MapletRendererBase("Lightmaps", registry, sceneRenderingManager, executor, allocator, 1)
    , m_lightManager(lightManager)
{
}

MeshletLightmapRenderer::~MeshletLightmapRenderer()
{
    // The read-back shares ownership of both maxima buffers, so it is dropped first; otherwise the
    // release below would not free them.
    m_readback.reset();
    releaseMaxIntensityBuffers();
}

void MeshletLightmapRenderer::releaseMaxIntensityBuffers()
{
    // The mapping points into the host copy, so it has to end before the reference to that buffer
    // is given up.
    m_maxIntensityMapping = rhi::BufferObject::ScopedMapping();
    m_maxIntensityMappedBuffer.reset();
    m_maxIntensityBuffer.reset();
}

bool MeshletLightmapRenderer::setOption(const std::string& name, const std::any& value)
{
    // any_cast throws std::bad_any_cast unless the value holds exactly a bool; an int is not
    // converted. The flag is read when draw calls are generated, so a change reaches the jobs
    // generated after it.
    if (name == "debugNoShadows") {
        m_debugNoShadows = std::any_cast<bool>(value);
    }
    return MapletRendererBase::setOption(name, value);
}

std::any MeshletLightmapRenderer::getOption(const std::string& name) const
{
    if (name == "debugNoShadows") {
        return m_debugNoShadows;
    }
    return MapletRendererBase::getOption(name);
}

// Predicts the cost of an instance by its number of listed lights: 2 point lights and 1 spot light
// give 3. The lists must have been built by onPrepareAdditionalCpuData(); an ordinal past their
// end counts as 0.
unsigned MeshletLightmapRenderer::getRenderTimePredictionIndicator(uint32_t instanceOrdinal)
{
    if (instanceOrdinal >= m_lightLists.size()) {
        return 0;
    }
    const PerMeshletLightList& list = m_lightLists[instanceOrdinal];
    return list.pointCount + list.spotCount + list.hemisphericalCount;
}

MapletRenderResult MeshletLightmapRenderer::onGenerateResult(uint32_t instanceOrdinal, const bvh::BvhMeshletInstance*)
{
    // Without a read-back of this render (the job runner gave up on it) the maplet is kept: it
    // counts as lit as a failed read-back does. The maxima of an earlier render belong to other
    // maplets.
    if (!m_maximaOfThisRender || instanceOrdinal >= m_maxIntensities.size()) {
        // Twice a positive threshold lies above it, for example 0.02 for a threshold of 0.01.
        return 2.0f * m_registry.r_giLightmapDiscardThreshold.value;
    }
    return m_maxIntensities[instanceOrdinal];
}

// Tests each instance's box against the boxes of the lights and writes the hits of one instance
// next to each other, type by type. With 7 indices already stored, an instance reached by 2 point
// lights and 1 spot light gets firstPoint 7, pointCount 2, firstSpot 9, spotCount 1,
// firstHemispherical 10 and hemisphericalCount 0.
void MeshletLightmapRenderer::onPrepareAdditionalCpuData(const std::vector<bvh::BvhMeshletInstance*>& instances)
{
    m_lightIndices.clear();
    m_lightIndices.reserve(instances.size() * 10);
    // Fresh entries have zero counts, which is what a null instance keeps, so the ordinals of the
    // instances after it do not shift.
    m_lightLists.assign(instances.size(), PerMeshletLightList());

    struct Candidate {
        BoundingBox box;
        uint32_t index;
    };
    // The light boxes are computed once per render here rather than once per instance. A type
    // without a manager leaves its vector empty and so yields ranges of length 0.
    std::array<std::vector<Candidate>, 3> candidates;
    for (size_t t = 0; t < 3; ++t) {
        const world::LightDataManager* manager =
            m_lightManager.getLightDataManager(world::LightManagerBase::LIGHT_TYPES[t]);
        if (!manager) {
            continue;
        }
        candidates[t].reserve(manager->getLightCountToDraw());
        for (const std::shared_ptr<world::Light>& light : manager->getLightList()) {
            if (light) {
                // The stored index is the light's own getLightIndex(), not its position in this
                // list, because null lights are skipped and the positions would no longer agree.
                candidates[t].push_back(Candidate{light->getBoundingBox(1.0f), uint32_t(light->getLightIndex())});
            }
        }
    }

    for (size_t j = 0; j < instances.size(); ++j) {
        const bvh::BvhMeshletInstance* instance = instances[j];
        PerMeshletLightList& list = m_lightLists[j];
        for (size_t t = 0; t < 3; ++t) {
            // The start is set even for a null instance, so its range is empty but still lies
            // within the index list.
            list.*Ranges[t].first = uint32_t(m_lightIndices.size());
            if (!instance) {
                continue;
            }
            const BoundingBox& box = instance->getBoundingBox();
            for (const Candidate& candidate : candidates[t]) {
                if (candidate.box.intersection(box)) {
                    m_lightIndices.push_back(candidate.index);
                }
            }
            list.*Ranges[t].count = uint32_t(m_lightIndices.size()) - list.*Ranges[t].first;
        }
    }
    // A new render starts with job 0 and without maxima; until the read-back is done,
    // onGenerateResult() must not answer with values of the previous instances.
    m_renderJobCounter = 0;
    m_maximaOfThisRender = false;
}

void MeshletLightmapRenderer::onPrepareAdditionalGpuBuffers(uint32_t instanceCount)
{
    uploadList(*this, m_executor, m_lightListsBuffer, m_namePrefix + "MeshletLightLists", m_lightLists);
    uploadList(*this, m_executor, m_lightIndicesBuffer, m_namePrefix + "LightIndices", m_lightIndices);

    const uint64_t bytes = uint64_t(instanceCount) * sizeof(float);
    if (bytes != 0 && (!m_maxIntensityBuffer || m_maxIntensityBuffer->getSize() < bytes)) {
        // A read-back of an earlier render still outstanding holds the old buffers until it is
        // dropped below.
        releaseMaxIntensityBuffers();
        m_maxIntensityBuffer = allocateBufferPtr<rhi::SSBO>(
            MaxIntensityName, unsigned(bytes), nullptr,
            rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_SRC) | rhi::BufferUsageFlagBits::TRANSFER_DST
                | rhi::BufferUsageFlagBits::STORAGE | rhi::BufferUsageFlagBits::READ | rhi::BufferUsageFlagBits::WRITE,
            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_REQUIRED);
        // The host copy is the read-back's destination, so it is a transfer destination too.
        m_maxIntensityMappedBuffer = allocateBufferPtr<rhi::SSBO>(
            MaxIntensityMappedName, unsigned(bytes), nullptr,
            rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_SRC) | rhi::BufferUsageFlagBits::TRANSFER_DST
                | rhi::BufferUsageFlagBits::STORAGE | rhi::BufferUsageFlagBits::READ,
            rhi::MemoryPropertyFlags(rhi::MemoryPropertyFlagBits::HOST_VISIBLE)
                | rhi::MemoryPropertyFlagBits::HOST_COHERENT | rhi::MemoryPropertyFlagBits::PERSISTENT);
        if (m_maxIntensityMappedBuffer) {
            m_maxIntensityMapping = m_maxIntensityMappedBuffer->map(0, (unsigned long)bytes);
        }
    }
    // The buffer is bound for reading and writing in the passes of all jobs, so it is cleared once
    // before them and not between them. Without this, maxima of an earlier render could remain for
    // an ordinal that now belongs to another instance.
    if (m_maxIntensityBuffer) {
        m_executor.clearBuffer(*m_maxIntensityBuffer);
    }
    // The count is kept apart from the buffer's size, which can be larger after an earlier render.
    // The pending flag makes the first call of onAllDrawCallsSubmitted() start a new copy.
    m_readbackCount = instanceCount;
    m_readbackPending = true;
    if (m_readback) {
        PLOG_DEBUG << "Meshlet lightmap renderer: invalidating existing max intensity transfer operation";
        m_readback.reset();
    }
}

void MeshletLightmapRenderer::onPrepareRendering(rhi::TaggedJobScheduler& scheduler)
{
    m_shadowmapWaits = 0;
    // The job asks to be run again by returning true. Pending updates do not have to reach zero:
    // with a limit of 4 maps per frame, 4 outstanding updates still count as settled. After 60
    // unsettled checks the 61st gives up and lets the drawing begin.
    scheduler.executeUntimedJob(
        [this](rhi::RenderExecutor&) {
            const bool settled = m_lightManager.allShadowmapSlotsOccupiedOrIntentionallyUnused()
                                 && m_lightManager.getNumberOfPendingShadowmapUpdates()
                                        <= unsigned(m_registry.r_maxShadowMapsPerFrame.value);
            if (settled) {
                return false;
            }
            if (++m_shadowmapWaits > MaxShadowmapWaitFrames) {
                PLOG_WARNING << "Meshlet lightmap renderer: the shadow maps did not settle within "
                             << MaxShadowmapWaitFrames << " frames; rendering with the maps there are";
                return false;
            }
            return true;
        },
        "checkShadowmapsReady", 0);
}

void MeshletLightmapRenderer::onGenerateDrawCalls(const std::shared_ptr<rhi::Texture2DArray>& array, uint32_t firstDraw,
                                                  uint32_t drawCount)
{
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    const auto readWrite = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ)
                           | rhi::BufferAccessDirectionFlagBits::WRITE;
    const auto bindCommon = [&](rhi::DrawCall& call) {
        call.storageBuffer("MeshletLightLists", m_lightListsBuffer, read, false, {});
        call.storageBuffer("LightIndices", m_lightIndicesBuffer, read, false, {});
        call.storageBuffer(MaxIntensityName, m_maxIntensityBuffer, readWrite, true, {});
    };
    // Without listed lights the index buffer may be missing or hold old data, so no light pass may
    // bind it; the fallback draw at the end does without both lists.
    const bool listsReady = m_lightListsBuffer && m_maxIntensityBuffer && !m_lightIndices.empty();
    bool drawn = false;
    for (world::LightType type : world::LightManagerBase::LIGHT_TYPES) {
        const world::LightDataManager* manager = m_lightManager.getLightDataManager(type);
        // A type without lights on the GPU (or none listed at all) adds nothing.
        if (!listsReady || !manager || !lighting::lightRecordsReady(*manager)) {
            continue;
        }
        rhi::shader::UberParams params;
        rhi::DrawCall call;
        const bool shadows = lighting::bindLightModel(call, params, *manager, m_registry, m_debugNoShadows);
        // Irradiance only: the emitters' shapes by their nearest point, never a reflection.
        params.setConstant("AREA_LIGHT_MODE", 0);
        params.setConstant("MAPLETFORMAT", int(m_mapletFormat));
        // The parameter block is attached only if the light model was bound with shadows. The
        // passes of one job see the same counter value, since it is raised after the loop.
        if (shadows) {
            call.attachResource("DrawLightMapParams",
                                rhi::DataBlock<64>::fromValue(DrawLightMapParams{
                                    m_renderJobCounter, world::LightDataManagerBase::GetNearClipForLightType(type)}),
                                rhi::BindingFlagBits::OPTIONAL);
        }
        lighting::bindIesLookup(call, params, *manager, m_lightManager.getIesLookupTexture());
        bindCommon(call);
        call.setShader(LightmapShader, params);
        finalizeAndExecute(array, call, firstDraw, drawCount);
        drawn = true;
    }
    if (!drawn && m_maxIntensityBuffer) {
        // No light to add: the draws still mark the texels they cover as written.
        rhi::shader::UberParams params;
        params.setConstant("MAPLETFORMAT", int(m_mapletFormat));
        rhi::DrawCall call;
        call.storageBuffer(MaxIntensityName, m_maxIntensityBuffer, readWrite, true, {});
        call.setShader(LightmapShader, params);
        finalizeAndExecute(array, call, firstDraw, drawCount);
    }
    ++m_renderJobCounter;
}

// Starts the copy on the first call of a render and polls it on the later ones. True means that
// the copy is still running and the method must be called again; false means that m_maxIntensities
// holds one value per instance.
bool MeshletLightmapRenderer::onAllDrawCallsSubmitted()
{
    if (m_readbackPending) {
        m_readback.reset();
        m_readbackPending = false;
        if (m_maxIntensityBuffer && m_maxIntensityMappedBuffer) {
            m_readback.emplace(std::static_pointer_cast<rhi::BufferObject>(m_maxIntensityBuffer),
                               std::static_pointer_cast<rhi::BufferObject>(m_maxIntensityMappedBuffer));
            m_readback->setWaitable(true);
            m_executor.executeTransferOperation(*m_readback);
        }
    }
    if (!m_readback) {
        // Nothing to read (no instance): no maxima.
        m_maxIntensities.assign(m_readbackCount, 0.0f);
        m_maximaOfThisRender = true;
        return false;
    }
    // A timeout of zero only asks for the state, so the render thread is not held up while the GPU
    // copies.
    const rhi::TransferState state = m_readback->wait(std::chrono::nanoseconds(0));
    if (state == rhi::TransferState::NOT_FINISHED) {
        return true;
    }
    m_maxIntensities.resize(m_readbackCount);
    if (state == rhi::TransferState::FINISHED && m_maxIntensityMapping.data()) {
        // The buffers hold at least m_readbackCount floats because they are enlarged before a
        // render that needs more; what lies behind them is left over from larger renders.
        std::memcpy(m_maxIntensities.data(), m_maxIntensityMapping.data(), m_readbackCount * sizeof(float));
    } else {
        PLOG_ERROR << "Waiting for fence failed with error " << uint32_t(state);
        // After a failed copy each instance gets twice the threshold, so for a positive threshold
        // no maplet looks unlit merely because its maximum is unknown.
        m_maxIntensities.assign(m_readbackCount, 2.0f * m_registry.r_giLightmapDiscardThreshold.value);
    }
    m_maximaOfThisRender = true;
    m_readback.reset();
    return false;
}

} // namespace vistrel::renderer::rl::gi::maplets
