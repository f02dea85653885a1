#include "rl/gi/maplets/MapletRendererBase.h"

#include "rl/gi/maplets/MapletDilation.h"

#include "rhi/IJobScheduler.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TaggedJobScheduler.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"

#include <cmath>

namespace vistrel::renderer::rl::gi::maplets {

namespace {

constexpr const char* CopyShader = "Vistrel/Maplets/CopyMaplet.glsl";

std::chrono::microseconds expectedMicroseconds(float millisecondsPerUnit, uint32_t units)
{
    return std::chrono::microseconds(uint32_t(float(units) * 1000.0f * millisecondsPerUnit));
}

} // namespace

MapletRendererBase::MapletRendererBase(char const* name, const CVarRegistry& registry,
                                       ISceneRenderingManager& sceneRenderingManager, rhi::RenderExecutor& executor,
                                       const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                                       unsigned userDataSlot)
    : rhi::GPUResourceAllocatorUser(std::string(name) + "_MapletRenderer", allocator, 0,
                                    rhi::GpuMemoryTrackerBase::AllocationGroup::GI)
    , m_registry(registry)
    , m_sceneRenderingManager(sceneRenderingManager)
    , m_namePrefix(std::string(name) + "_")
    , m_executor(executor)
    , m_renderJobName(m_namePrefix + "Render")
    , m_copyJobName(m_namePrefix + "Copy")
    , m_dilateJobName(m_namePrefix + "Dilate")
    , m_userDataSlot(userDataSlot)
{
}

MapletRendererBase::~MapletRendererBase() = default;

// ---- Options -----------------------------------------------------------------------------------

bool MapletRendererBase::setOption(const std::string& name, const std::any& value)
{
    if (name == "mapletFormat") {
        m_mapletFormat = std::any_cast<MapletFormat>(value);
        return true;
    }
    if (name == "debugForceContinous") {
        m_debugForceContinous = std::any_cast<bool>(value);
        return true;
    }
    return false;
}

std::any MapletRendererBase::getOption(const std::string& name) const
{
    if (name == "mapletFormat") {
        return m_mapletFormat;
    }
    if (name == "debugForceContinous") {
        return m_debugForceContinous;
    }
    return {};
}

// ---- Copy and scaling --------------------------------------------------------------------------

void MapletRendererBase::scaleAndCopyMaplets(const std::shared_ptr<rhi::Texture2DArray>& array,
                                             const MapletPairs& pairs, std::chrono::microseconds budget,
                                             rhi::TaggedJobScheduler& scheduler)
{
    std::vector<uint32_t> words;
    words.reserve(pairs.size() * 2);
    for (const auto& [source, target] : pairs) {
        words.push_back(source.value);
        words.push_back(target.value);
    }
    scheduler.enqueueUntimedJob(
        [this, words = std::move(words), array](rhi::RenderExecutor& executor) {
            const uint64_t bytes = words.size() * sizeof(uint32_t);
            // The allocator refuses empty buffers: an empty list keeps what there is.
            if (bytes != 0 && (!m_sourceAndTarget || m_sourceAndTarget->getSize() < bytes)) {
                const std::string name = m_namePrefix + "SourceAndTarget";
                m_sourceAndTarget = allocateBufferPtr<rhi::VBO>(
                    name.c_str(), unsigned(bytes), nullptr,
                    rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_DST) | rhi::BufferUsageFlagBits::VERTEX,
                    rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
            }
            if (bytes != 0) {
                executor.updateBufferData(*m_sourceAndTarget, words.data(), MemoryAmount(bytes), MemoryOffset(0));
            }
            m_copyVertexInput = rhi::DrawCall::VertexInputInfo();
            m_copyVertexInput.bindings[0] = {m_sourceAndTarget, 0, rhi::VertexFormat::R32_UINT, 8, 0, 1, 0};
            m_copyVertexInput.bindings[1] = {m_sourceAndTarget, 1, rhi::VertexFormat::R32_UINT, 8, 4, 1, 0};
            m_copyVertexInput.numBindings = 2;
            if (array && m_layerResolution == glm::uvec2(0)) {
                m_layerResolution = glm::uvec2(array->getWidth(), array->getHeight());
            }
            return false;
        },
        "ScaleAndCopyPrepare", 0);

    m_copyTiming.checkFuturesAndUpdateStatistics();
    const float mean = m_copyTiming.getMean();
    size_t remaining = pairs.size();
    while (remaining > 0) {
        const size_t start = pairs.size() - remaining;
        std::chrono::microseconds expected(0);
        uint32_t units = 0;
        size_t count = 0;
        for (size_t k = 0; start + k < pairs.size(); ++k) {
            const uint32_t w = detail::sizeUnits(pairs[start + k].second.level());
            const std::chrono::microseconds t = expectedMicroseconds(mean, w);
            if (k > 0 && expected + t >= budget) {
                break;
            }
            expected += t;
            units += w;
            ++count;
        }
        auto [cpu, gpu] = scheduler.enqueueTimedJob(
            [this, array, count, start](rhi::RenderExecutor& executor) {
                executeCopy(executor, array, uint32_t(count), uint32_t(start));
                return false;
            },
            m_copyJobName, expected, 0);
        m_copyTiming.addFuture(std::move(gpu), units, expected);
        remaining -= count;
    }
}

void MapletRendererBase::setMapletDrawState(rhi::DrawCall& call) const
{
    call.pipelineState.blend = rhi::BlendState(rhi::ColorBlendAttachment(rhi::ColorChannel::ALL), glm::vec4(0.0f));
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::ALWAYS, false), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    call.viewportSize = m_layerResolution;
    call.viewportOffset = glm::ivec2(0);
}

void MapletRendererBase::executeCopy(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2DArray>& array,
                                     uint32_t count, uint32_t start)
{
    if (!array || count == 0) {
        return;
    }
    rhi::shader::UberParams params;
    params.setConstant("MAPLETFORMAT", int(m_mapletFormat));
    rhi::DrawCall call;
    call.setShader(CopyShader, params);
    bindMapletArray(array, "SourceMaplets", MapletAccessType::ReadOnly, call);
    bindMapletArray(array, "TargetMaplets", MapletAccessType::WriteOnly, call);
    call.setVertexInputInfo(m_copyVertexInput);
    setMapletDrawState(call);
    call.setupDrawArraysInstancedBaseInstance(rhi::PrimitiveType::TRIANGLES, 0, 6, int(count), int(start));
    executor.executeDrawCall(call);
}

// ---- Dilation ----------------------------------------------------------------------------------

void MapletRendererBase::dilateMaplets(const std::shared_ptr<rhi::Texture2DArray>& array,
                                       const DilationEntries& entries, std::chrono::microseconds,
                                       rhi::TaggedJobScheduler& scheduler)
{
    for (auto& timing : m_dilationTiming) {
        timing.checkFuturesAndUpdateStatistics();
    }
    scheduler.executeUntimedJob(
        [this, array](rhi::RenderExecutor&) {
            if (!array) {
                return false;
            }
            const bool keep = m_dilateTemporary && m_dilateTemporary->getWidth() == array->getWidth()
                              && m_dilateTemporary->getHeight() == array->getHeight()
                              && m_dilateTemporary->getGpuFormat() == array->getGpuFormat();
            if (!keep) {
                m_dilateTemporary.reset();
                const std::string name = "DilateTemporary";
                m_dilateTemporary = allocate2DTexture(
                    name.c_str(), array->getGpuFormat(), glm::uvec2(array->getWidth(), array->getHeight()),
                    rhi::SamplerSpecification::NearestClampToEdge, rhi::InitialClearState::NONE,
                    rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::STORAGE), rhi::MipMapLevels::FULL_CHAIN,
                    rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
            }
            return false;
        },
        "DilatePrepare", 0);
    for (const auto& entry : entries) {
        scheduleDilationJob(array, entry, scheduler);
    }
}

void MapletRendererBase::scheduleDilationJob(const std::shared_ptr<rhi::Texture2DArray>& array,
                                             const std::pair<MapletIndex, bool>& entry,
                                             rhi::TaggedJobScheduler& scheduler)
{
    const uint32_t level = std::min(entry.first.level(), uint32_t(SmallestMapletLevel));
    auto& timing = m_dilationTiming[level];
    const std::chrono::microseconds expected(uint32_t(timing.getMean() * 1000.0f));
    const MapletFormat format = m_mapletFormat;
    auto [cpu, gpu] = scheduler.enqueueTimedJob(
        [this, array, entry, format](rhi::RenderExecutor& executor) {
            MapletDilation::dilateMaplet(executor, array, entry.first, format, m_dilateTemporary, entry.second);
            return false;
        },
        m_dilateJobName, expected, 0);
    timing.addFuture(std::move(gpu), 1, expected);
}

} // namespace vistrel::renderer::rl::gi::maplets
