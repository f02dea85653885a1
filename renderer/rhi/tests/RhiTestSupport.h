#pragma once

// Test doubles of the interfaces the Vulkan back end implements (executor, allocator, memory
// tracker, buffer representation) and a log capture, for the rendering-interface tests.

#include "foundation/Log.h"
#include "rhi/BufferObject.h"
#include "rhi/CubeMapArray.h"
#include "rhi/Cubemap.h"
#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocatorBase.h"
#include "rhi/GpuMemoryTrackerBase.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "rhi/Texture3D.h"
#include "rhi/TextureBase.h"
#include "rhi/TransferOperation.h"
#include "rhi/shader/UberParams.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rhi_test {

using namespace vistrel;
using namespace vistrel::renderer;
using namespace vistrel::renderer::rhi;

// Whether `params` define the macro `name`, with any value or, given one, with `value`.
inline bool definesMacro(const shader::UberParams& params, std::string_view name,
                         std::optional<std::string_view> value = std::nullopt)
{
    const auto& macros = params.getMacros();
    return std::any_of(macros.begin(), macros.end(), [name, value](const auto& macro) {
        return macro.first == name && (!value || macro.second == *value);
    });
}

// Collects the messages the renderer log admits while it lives (log opened at verbose).
class LogCapture {
public:
    LogCapture()
        : m_appender(std::make_shared<Appender>())
    {
        plog::Logger& logger = plog::init(plog::verbose);
        m_previous = logger.getMaxSeverity();
        logger.setMaxSeverity(plog::verbose);
        logger.addAppender(m_appender);
    }
    ~LogCapture()
    {
        if (plog::Logger* logger = plog::get()) {
            logger->removeAppender(m_appender.get());
            logger->setMaxSeverity(m_previous);
        }
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::pair<plog::Severity, std::string>> lines() const
    {
        std::lock_guard lock(m_appender->mutex);
        return m_appender->lines;
    }
    bool contains(const std::string& text) const { return count(text) > 0; }
    size_t count(const std::string& text) const
    {
        const auto all = lines();
        return static_cast<size_t>(std::count_if(
            all.begin(), all.end(), [&](const auto& line) { return line.second.find(text) != std::string::npos; }));
    }
    bool containsExactly(const std::string& text) const
    {
        const auto all = lines();
        return std::any_of(all.begin(), all.end(), [&](const auto& line) { return line.second == text; });
    }
    void clear()
    {
        std::lock_guard lock(m_appender->mutex);
        m_appender->lines.clear();
    }

private:
    struct Appender : plog::IAppender {
        std::mutex mutex;
        std::vector<std::pair<plog::Severity, std::string>> lines;
        void write(const plog::Record& record) override
        {
            std::lock_guard lock(mutex);
            lines.emplace_back(record.getSeverity(), record.getMessage());
        }
    };
    std::shared_ptr<Appender> m_appender;
    plog::Severity m_previous = plog::none;
};

// A buffer's memory in host memory; records the ranges asked for.
class FakeBufferRepresentation : public BufferRepresentation {
public:
    explicit FakeBufferRepresentation(size_t size)
        : bytes(size, 0)
    {
    }
    void* map(uint64_t offset, uint64_t size) override
    {
        lastMapOffset = offset;
        lastMapSize = size;
        ++mapCount;
        return bytes.data() + offset;
    }
    void flushMappedRange(uint64_t, uint64_t) override { ++flushCount; }
    void unmap() override { ++unmapCount; }

    std::vector<uint8_t> bytes;
    uint64_t lastMapOffset = 0;
    uint64_t lastMapSize = 0;
    int mapCount = 0;
    int flushCount = 0;
    int unmapCount = 0;
};

// A tracker whose device reports the heap usages a test sets.
class FakeMemoryTracker : public GpuMemoryTrackerBase {
public:
    FakeMemoryTracker(const CVarRegistry& registry, std::vector<IndexedHeapUsage> heaps,
                      std::vector<uint32_t> memoryTypeHeaps, Clock clock = {})
        : GpuMemoryTrackerBase(registry, "Fake", std::move(clock))
        , deviceHeaps(std::move(heaps))
    {
        for (uint32_t type = 0; type < memoryTypeHeaps.size(); ++type) {
            m_memoryPerType.push_back(TrackedMemoryPerType{type, memoryTypeHeaps[type], MemoryAmount(0)});
        }
        for (const IndexedHeapUsage& heap : deviceHeaps) {
            m_memoryPerHeap.push_back(
                TrackedMemoryPerType{MemoryIndices::NoMemoryType, heap.heapIndex, MemoryAmount(0)});
        }
    }
    ~FakeMemoryTracker() override = default;

    void initializeImpl(std::optional<std::array<uint8_t, 8>>) override {}
    std::vector<IndexedHeapUsage> queryTotalAndUsed() const override { return deviceHeaps; }
    const std::vector<TrackedMemoryPerType>& perType() const { return m_memoryPerType; }
    const std::vector<TrackedMemoryPerType>& perHeap() const { return m_memoryPerHeap; }
    void setLastUpscaleTime(TimePoint time) { m_lastUpscaleTime = time; }

    std::vector<IndexedHeapUsage> deviceHeaps;
};

// What the fake executor was asked to do.
struct RecordedTransfer {
    size_t kind = 0;
    uint64_t size = 0;
    uint32_t mipLevel = 0;
    uint32_t firstLayer = 0;
    uint32_t lastLayer = 0;
    TextureFormat format = TextureFormat::UNDEFINED;
    std::vector<uint8_t> bytes;
    std::shared_ptr<TextureBase> texture;
};

// An executor that records what it is asked to do. Texture transfers mark the written level
// valid in every written layer, as the device executor does.
class FakeRenderExecutor : public RenderExecutor {
public:
    explicit FakeRenderExecutor(const CVarRegistry& registry)
        : RenderExecutor(registry)
    {
    }
    using RenderExecutor::clearRenderTargets;
    using RenderExecutor::copyBuffer;

    void initialize(const std::shared_ptr<GPUResourceAllocator>&, std::shared_ptr<RenderTargetManager>) override {}
    void setGlobalUberParams(const shader::UberParams& params) override { globalParams = params; }
    std::string getDriverDescription() const override { return "fake"; }
    void cleanup() override {}
    void executeTransferOperation(TransferOperation& transfer) override
    {
        RecordedTransfer record;
        record.kind = transfer.getTransfer().index();
        std::visit(
            [&](auto& info) {
                record.size = info.size;
                if constexpr (requires { info.mipLevel; }) {
                    record.mipLevel = info.mipLevel.value_or(0);
                    record.format = info.format;
                    const auto layers = info.layers.value_or(TransferLayerRange(0, 0));
                    record.firstLayer = layers.first;
                    record.lastLayer = layers.second;
                }
                if constexpr (requires { info.destination->markMipMapLevelDataValid(0, 0, true); }) {
                    record.texture = info.destination;
                    for (uint32_t layer = record.firstLayer; layer <= record.lastLayer; ++layer) {
                        info.destination->markMipMapLevelDataValid(
                            record.mipLevel, info.destination->mapPhysicalToLogicalTrackingLayer(layer), true);
                    }
                }
                // Small uploads keep their bytes for the test to look at.
                if constexpr (std::is_same_v<std::decay_t<decltype(info)>, MemoryToTextureTransferInfo>) {
                    if (info.size <= 4096) {
                        record.bytes.assign(info.source, info.source + info.size);
                    }
                }
            },
            transfer.getTransfer());
        transfers.push_back(record);
    }
    void executePendingDrawCommands() override { ++submissions; }
    void clearBuffer(BufferObject&) override {}
    void copyBuffer(BufferObject&, BufferObject&, MemoryOffset, MemoryOffset, MemoryAmount) override {}
    void clearRenderTargets(const ClearInfo& info, RenderTarget* targets, unsigned long count) override
    {
        clearInfos.push_back(info);
        clearedTargetCounts.push_back(count);
        (void)targets;
    }
    void clearTextureGpuData(std::shared_ptr<TextureBase> texture, const std::variant<glm::uvec4, glm::vec4>&,
                             unsigned int) override
    {
        clearedTextures.push_back(texture);
    }
    void updateBufferData(BufferObject&, const void*, MemoryAmount, MemoryOffset) override {}
    void downloadBufferContents(BufferObject&, void*, MemoryAmount, MemoryOffset) override {}
    const std::shared_ptr<RenderTargetManager>& getRenderTargetManager() const override { return m_noManager; }
    void clearCachedFBOState() override {}
    void blit(const RenderTarget&, const RenderTarget&, bool) override {}
    void blit(const RenderTarget&, const RenderTarget&, const glm::uvec3&, const glm::ivec3&) override {}
    void present() override {}
    void resetRendererState() override {}
    void resetBoundSamplers() override {}
    uint32_t minUniformBufferOffsetAlignment() const override { return 256; }
    GraphicsApiMode apiMode() const override { return GraphicsApiMode::VULKAN; }
    bool isUsingOpenGl() const override { return false; }
    bool isUsingVulkan() const override { return true; }
    bool bindlessTexturesSupported() const override { return true; }
    unsigned int beginQuery(QueryType) override { return 0; }
    std::future<unsigned int> endQuery(QueryType, unsigned int) override { return {}; }
    void endQuery(QueryType, unsigned int, std::promise<unsigned int>&&) override {}
    void waitForQuery(QueryType, unsigned int) override {}
    bool hasError(std::string&) const override { return false; }
    void checkAndHandleErrors() const override { ++checkedErrors; }

    // GPU timers: each begun zone gets the next handle (or -1 when `timersAvailable` is off);
    // an ended zone's promise waits in `openZones` until the test completes it, and an unknown
    // zone is answered with 111 us at once.
    bool timersAvailable = true;
    mutable int nextZone = 100;
    mutable std::vector<unsigned int> endedZones;
    mutable std::map<unsigned int, std::promise<std::chrono::microseconds>> openZones;

    std::vector<std::string> drawnShaders;
    std::vector<RecordedTransfer> transfers;
    std::vector<ClearInfo> clearInfos;
    std::vector<unsigned long> clearedTargetCounts;
    std::vector<std::shared_ptr<TextureBase>> clearedTextures;
    std::vector<std::pair<MipMapLevels, std::optional<glm::uvec2>>> mipmapCalls;
    std::vector<glm::uvec2> startedFrames;
    int endedFrames = 0;
    // Calls of executePendingDrawCommands.
    int submissions = 0;
    mutable int checkedErrors = 0;
    shader::UberParams globalParams;
    bool throwOnDraw = false;

protected:
    void executeDrawCallApi(const DrawCall& drawCall) override
    {
        if (throwOnDraw) {
            throw std::runtime_error("device refused the draw");
        }
        drawnShaders.emplace_back(drawCall.getName());
    }
    void generateMipMapsApi(std::shared_ptr<TextureBase>, MipMapLevels levels,
                            std::optional<glm::uvec2> layers) override
    {
        mipmapCalls.emplace_back(levels, layers);
    }
    void startFrameApi(glm::uvec2 frameSize) override { startedFrames.push_back(frameSize); }
    void endFrameApi() override { ++endedFrames; }
    int beginTimedZoneApi() const override { return timersAvailable ? nextZone++ : -1; }
    std::future<std::chrono::microseconds> endTimedZoneApi(unsigned int zone) const override
    {
        std::promise<std::chrono::microseconds> promise;
        auto future = promise.get_future();
        endTimedZoneApi(zone, std::move(promise));
        return future;
    }
    void endTimedZoneApi(unsigned int zone, std::promise<std::chrono::microseconds>&& promise) const override
    {
        endedZones.push_back(zone);
        if (zone == static_cast<unsigned int>(-1)) {
            promise.set_value(std::chrono::microseconds(111));
            return;
        }
        openZones[zone] = std::move(promise);
    }

private:
    std::shared_ptr<RenderTargetManager> m_noManager;
};

// An allocator that makes textures and buffers in host memory and accounts them with a fake
// tracker of one 1 GiB device heap with one memory type.
class FakeAllocator : public GPUResourceAllocatorBase {
public:
    struct Allocation {
        std::string kind;
        std::string userName;
        std::string name;
        TextureFormat format = TextureFormat::UNDEFINED;
        glm::uvec3 size{0};
        TextureUsageFlags usage;
    };

    FakeAllocator(RenderExecutor& executor, const CVarRegistry& registry,
                  MemoryAmount heapBudget = MemoryAmount(uint64_t{1} << 30), GpuMemoryTrackerBase::Clock clock = {})
        : GPUResourceAllocatorBase(executor)
        , m_tracker(std::make_unique<FakeMemoryTracker>(
              registry, std::vector<GpuMemoryTrackerBase::IndexedHeapUsage>{{0, heapBudget, MemoryAmount(0)}},
              std::vector<uint32_t>{0}, std::move(clock)))
    {
        m_tracker->initialize(std::nullopt);
        initialize();
    }

    GpuMemoryTrackerBase& getMemoryTracker() const override { return *m_tracker; }
    FakeMemoryTracker& fakeTracker() const { return *m_tracker; }
    bool canAllocateTexture(TextureFormat, TextureUsageFlags) const override { return true; }
    bool canCompressTextures() const override { return false; }

    RenderTarget allocatePrivateRenderTarget(std::string_view userName, const char* name, TextureFormat format,
                                             const glm::uvec2& size, const SamplerSpecification& sampler,
                                             InitialClearState clear, TextureUsageFlags usage, MipMapLevels levels,
                                             MemoryPropertyFlags memory, Multisample samples,
                                             bool dedicated) const override
    {
        return RenderTarget(std::shared_ptr<TextureBase>(allocate2DTexture(userName, name, format, size, sampler, clear,
                                                                           usage, levels, memory, samples, dedicated)));
    }
    std::shared_ptr<Cubemap> allocateCubemap(std::string_view userName, const char* name, TextureFormat format,
                                             int size, const SamplerSpecification& sampler, InitialClearState,
                                             TextureUsageFlags usage, MipMapLevels levels, MemoryPropertyFlags,
                                             bool) const override
    {
        auto texture = std::make_shared<Cubemap>();
        texture->initializeWithParameters(glm::uvec3(size, size, 1), 6, format, usage, levels, sampler);
        return account("cubemap", userName, name, texture);
    }
    std::shared_ptr<Texture2DArray> allocate2DArray(std::string_view userName, const char* name, TextureFormat format,
                                                    const glm::uvec2& size, unsigned layers,
                                                    const SamplerSpecification& sampler, InitialClearState,
                                                    TextureUsageFlags usage, MipMapLevels levels, MemoryPropertyFlags,
                                                    Multisample samples, bool) const override
    {
        auto texture = std::make_shared<Texture2DArray>(samples);
        texture->initializeWithParameters(glm::uvec3(size, 1), layers, format, usage, levels, sampler);
        return account("2DArray", userName, name, texture);
    }
    std::shared_ptr<Texture2D> allocate2DTexture(std::string_view userName, const char* name, TextureFormat format,
                                                 const glm::uvec2& size, const SamplerSpecification& sampler,
                                                 InitialClearState, TextureUsageFlags usage, MipMapLevels levels,
                                                 MemoryPropertyFlags, Multisample samples, bool) const override
    {
        if (failAllocations) {
            return nullptr;
        }
        auto texture = std::make_shared<Texture2D>(samples);
        texture->initializeWithParameters(glm::uvec3(size, 1), 1, format, usage, levels, sampler);
        return account("2D", userName, name, texture);
    }
    std::shared_ptr<Texture3D> allocate3DTexture(std::string_view userName, const char* name, TextureFormat format,
                                                 const glm::uvec2& size, unsigned depth,
                                                 const SamplerSpecification& sampler, InitialClearState,
                                                 TextureUsageFlags usage, MipMapLevels levels, MemoryPropertyFlags,
                                                 bool) const override
    {
        auto texture = std::make_shared<Texture3D>();
        texture->initializeWithParameters(glm::uvec3(size, depth), 1, format, usage, levels, sampler);
        return account("3D", userName, name, texture);
    }
    BufferObject allocateBuffer(std::string_view userName, const char* name, BufferObject::BufferType type,
                                unsigned size, const void*, BufferUsageFlags usage, MemoryPropertyFlags) const override
    {
        BufferObject buffer(size, usage, std::make_shared<FakeBufferRepresentation>(size));
        m_tracker->addResourceUsage(userName, buffer, name, InvalidGPUAllocationId);
        allocations.push_back(Allocation{"buffer:" + BufferObject::ToString(type), std::string(userName), name,
                                         TextureFormat::UNDEFINED, glm::uvec3(size, 1, 1), TextureUsageFlags()});
        return buffer;
    }
    std::shared_ptr<CubeMapArray> allocateCubemapArray(std::string_view userName, const char* name,
                                                       TextureFormat format, int size, unsigned layers,
                                                       const SamplerSpecification& sampler, InitialClearState,
                                                       TextureUsageFlags usage, MipMapLevels levels,
                                                       MemoryPropertyFlags) const override
    {
        auto texture = std::make_shared<CubeMapArray>();
        texture->initializeWithParameters(glm::uvec3(size, size, 1), 6 * layers, format, usage, levels, sampler);
        return account("cubemapArray", userName, name, texture);
    }
    MemoryAmount estimateRequiredGpuTextureMemory(const glm::uvec3& size, TextureFormat format, MipMapLevels levels,
                                                  unsigned layers, TextureUsageFlags,
                                                  Multisample samples) const override
    {
        return MemoryAmount(TextureBase::GetEstimatedGpuMemUsage(size, format, levels, layers, samples));
    }

    bool failAllocations = false;
    mutable std::vector<Allocation> allocations;

protected:
    void setApiLimits() override
    {
        for (uint32_t type = 0; type < 7; ++type) {
            TextureBase::SetApiLimitTextureSize(static_cast<TextureType>(type), 16384);
            TextureBase::SetApiLimitNumLayers(static_cast<TextureType>(type),
                                              type == 2 || type == 3 || type == 6 ? 2048 : 1);
        }
        TextureBase::SetApiLimitMaxSamples(8);
    }

private:
    template <typename T>
    std::shared_ptr<T> account(const char* kind, std::string_view userName, const char* name,
                               const std::shared_ptr<T>& texture) const
    {
        m_tracker->addResourceUsage(userName, *texture, name, InvalidGPUAllocationId);
        allocations.push_back(
            Allocation{kind, std::string(userName), name, texture->getGpuFormat(),
                       glm::uvec3(texture->getWidth(), texture->getHeight(), texture->getDepthOrLayers()),
                       texture->getUsageFlags()});
        return texture;
    }

    std::unique_ptr<FakeMemoryTracker> m_tracker;
};

} // namespace rhi_test
