#pragma once

// The one object through which render passes, texture loaders, capture code and GPU jobs reach
// the graphics device: draw calls and dispatches, transfers, clears, blits, mip-map generation,
// occlusion queries and GPU timers, framed into frames. The base keeps the draw-call counter,
// the frame index, the listeners and the table of timed zones and wraps the device-specific
// operations (the *Api ones). The Vulkan executor implements every pure operation.
//
// Render thread only; no state is locked. Other threads reach the device through the GPU job
// runner.

#include "cvars/CVarRegistry.h"
#include "foundation/MemorySize.h"
#include "foundation/signals/SignalContainer.h"
#include "rhi/ClearInfo.h"
#include "rhi/GraphicsApiMode.h"
#include "rhi/RenderTarget.h"
#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vistrel::renderer::vulkan {
class VulkanExecutor;
}

namespace vistrel::renderer::rhi {

namespace shader {
class UberParams;
}

class BufferObject;
class DrawCall;
class GPUResourceAllocator;
class IRenderExecutorListener;
class RenderTargetManager;
class TextureBase;
class TransferOperation;

// Both members are occlusion queries; other values are refused with "Invalid query type.".
enum class QueryType : uint32_t { OCCLUSION = 0, OCCLUSION_PRECISE = 1 };

class RenderExecutor : public SignalContainer {
public:
    // The draw calls executed since construction or the last resetStatistics.
    struct Statistics {
        uint32_t drawCalls = 0;
    };

    explicit RenderExecutor(const CVarRegistry& registry);
    ~RenderExecutor() override;

    virtual void initialize(const std::shared_ptr<GPUResourceAllocator>& allocator,
                            std::shared_ptr<RenderTargetManager> renderTargetManager) = 0;
    virtual void setGlobalUberParams(const shader::UberParams& params) = 0;
    virtual std::string getDriverDescription() const = 0;
    // Submits all pending work before the device goes away.
    virtual void cleanup() = 0;
    // Listeners before and after; counts the call. When the device call throws, the after
    // notifications and the count are skipped. While pipelines are being prepared (see
    // PipelinePreparation) the call only makes its pipeline: nothing is recorded or counted.
    virtual void executeDrawCall(const DrawCall& drawCall);
    // Makes the pipeline the call draws or dispatches with, as its execution would, without
    // recording it; its bindings are not looked at. False where it could not be made, and in
    // executors that make no pipelines of their own.
    virtual bool preparePipeline(const DrawCall& drawCall);
    // A waitable transfer gets a transfer monitor; written texture levels are marked valid.
    virtual void executeTransferOperation(TransferOperation& transfer) = 0;
    // Null in the base; the Vulkan executor returns itself.
    virtual vulkan::VulkanExecutor* vulkanExecutor();
    virtual void executePendingDrawCommands() = 0;
    virtual void clearBuffer(BufferObject& buffer) = 0;
    // A size of 0 copies the smaller of the two buffer sizes.
    virtual void copyBuffer(BufferObject& source, BufferObject& destination, MemoryOffset sourceOffset,
                            MemoryOffset destinationOffset, MemoryAmount size) = 0;
    // Copies with both offsets 0.
    virtual void copyBuffer(BufferObject& source, BufferObject& destination, MemoryAmount size);
    // Clears targets in order, stopping at the first invalid one, and marks them cleared.
    virtual void clearRenderTargets(const ClearInfo& info, RenderTarget* targets, unsigned long count) = 0;
    // Clears every layer of one mip level.
    virtual void clearTextureGpuData(std::shared_ptr<TextureBase> texture,
                                     const std::variant<glm::uvec4, glm::vec4>& value, unsigned int mipLevel) = 0;
    virtual void updateBufferData(BufferObject& buffer, const void* data, MemoryAmount size, MemoryOffset offset) = 0;
    virtual void downloadBufferContents(BufferObject& buffer, void* destination, MemoryAmount size,
                                        MemoryOffset offset) = 0;
    virtual const std::shared_ptr<RenderTargetManager>& getRenderTargetManager() const = 0;
    virtual void clearCachedFBOState() = 0;
    virtual void blit(const RenderTarget& source, const RenderTarget& destination, bool flipVertically) = 0;
    virtual void blit(const RenderTarget& source, const RenderTarget& destination, const glm::uvec3& firstCorner,
                      const glm::ivec3& secondCorner) = 0;
    // Produces mip levels and marks them valid. Levels 0: the full chain; another value L:
    // levels 1 to L (capped by the texture's levels). Layers: first and end (exclusive)
    // tracking layer, all when absent. A 1 x 1 texture is left untouched.
    virtual void generateMipMaps(std::shared_ptr<TextureBase> texture, MipMapLevels levels,
                                 std::optional<glm::uvec2> layers);
    virtual void present() = 0;
    virtual void resetRendererState() = 0;
    virtual void resetBoundSamplers() = 0;
    virtual void startFrame(glm::uvec2 frameSize);
    virtual void endFrame();
    virtual void addListener(std::shared_ptr<IRenderExecutorListener> listener);
    // Removes the first entry of that listener.
    virtual void removeListener(std::shared_ptr<IRenderExecutorListener> listener);
    virtual uint32_t minUniformBufferOffsetAlignment() const = 0;
    virtual Statistics& statistics();
    virtual void resetStatistics();
    virtual GraphicsApiMode apiMode() const = 0;
    virtual bool isUsingOpenGl() const = 0;
    virtual bool isUsingVulkan() const = 0;
    virtual bool bindlessTexturesSupported() const = 0;
    // The most elements a texel buffer's view may hold (0: the device has no texel buffers).
    virtual uint64_t maxTexelBufferElements() const { return 0; }
    // Whether fragment shaders may exchange values within their 2 x 2 quads (the subgroup quad
    // operations in the fragment stage).
    virtual bool fragmentQuadOperationsSupported() const { return false; }
    // A named section of the command stream (a pass of the frame), as a debugger's capture and
    // the listeners see it; sections nest, and each begun one is ended.
    void beginNamedSection(std::string_view name);
    void endNamedSection();
    // The lowest free table index (the table grows as needed); when the device has no timer
    // the entry stays free.
    virtual unsigned int beginTimedZone();
    virtual std::future<std::chrono::microseconds> endTimedZone(unsigned int handle);
    // A handle not in the table ends zone -1 in the device (which still completes the promise).
    virtual void endTimedZone(unsigned int handle, std::promise<std::chrono::microseconds>&& promise);
    virtual unsigned int beginQuery(QueryType type) = 0;
    virtual std::future<unsigned int> endQuery(QueryType type, unsigned int handle) = 0;
    virtual void endQuery(QueryType type, unsigned int handle, std::promise<unsigned int>&& promise) = 0;
    virtual void waitForQuery(QueryType type, unsigned int handle) = 0;
    virtual bool hasError(std::string& message) const = 0;
    virtual void checkAndHandleErrors() const = 0;

    // Clears with a description built from the targets' formats (see DefaultClearInfo).
    template <typename... Targets>
    requires(
        sizeof...(Targets) >= 1
        && (std::is_same_v<std::decay_t<Targets>, RenderTarget> && ...)) void clearRenderTargets(Targets... targets)
    {
        std::array<RenderTarget, sizeof...(Targets)> all{std::move(targets)...};
        clearRenderTargets(DefaultClearInfo(all.data(), all.size()), all.data(), all.size());
    }
    template <typename... Targets>
    requires(
        sizeof...(Targets) >= 1
        && (std::is_same_v<std::decay_t<Targets>, RenderTarget> && ...)) void clearRenderTargets(const ClearInfo& info,
                                                                                                 Targets... targets)
    {
        std::array<RenderTarget, sizeof...(Targets)> all{std::move(targets)...};
        clearRenderTargets(info, all.data(), all.size());
    }
    // Clears an unsigned-integer target to `color` (ClearInfo::colorUint).
    void clearRenderTargets(const glm::uvec4& color, RenderTarget target);
    template <size_t N>
    void clearRenderTargets(std::array<RenderTarget, N>& targets)
    {
        clearRenderTargets(DefaultClearInfo(targets.data(), N), targets.data(), N);
    }

    // All zero, aspects from the formats: depth-stencil 6, depth 2, stencil 4, other colour 8,
    // undefined nothing.
    static ClearInfo DefaultClearInfo(const RenderTarget* targets, size_t count);
    // The explicit size when not (0, 0); else the target resolution when `fullResolution`;
    // else target x scale, rounded up and at least 1 per component.
    static glm::uvec2 ComputeViewportSize(float scale, const glm::uvec2& explicitSize,
                                          const glm::uvec2& targetResolution, bool fullResolution);

    // While one lives, executeDrawCall only prepares pipelines: a pass's draws of another
    // quality (a capture's) made ahead of their first frame by the pass's own code. Only draw
    // calls are diverted: code run under it must make no other executor call.
    class PipelinePreparation {
    public:
        explicit PipelinePreparation(RenderExecutor& executor) noexcept
            : m_executor(executor)
            , m_outer(std::exchange(executor.m_preparingPipelines, true))
        {
        }
        ~PipelinePreparation() { m_executor.m_preparingPipelines = m_outer; }
        PipelinePreparation(const PipelinePreparation&) = delete;
        PipelinePreparation& operator=(const PipelinePreparation&) = delete;

    private:
        RenderExecutor& m_executor;
        bool m_outer;
    };
    bool isPreparingPipelines() const noexcept { return m_preparingPipelines; }

    uint32_t getFrameIndex() const noexcept { return m_frameIndex; }
    // The draw calls and dispatches of the frame begun last that were skipped because their
    // pipeline could not be made (a shader that did not load or compile, among others): the
    // frame's image lacks what they draw.
    uint32_t getDrawCallsWithoutPipelineThisFrame() const noexcept { return m_drawCallsWithoutPipeline; }
    const CVarRegistry& getRegistry() const noexcept { return m_registry; }

protected:
    void countDrawCallWithoutPipeline() noexcept { ++m_drawCallsWithoutPipeline; }
    virtual void executeDrawCallApi(const DrawCall& drawCall) = 0;
    // Levels 0: the texture's highest level; layers: first and end (exclusive), all when absent.
    virtual void generateMipMapsApi(std::shared_ptr<TextureBase> texture, MipMapLevels levels,
                                    std::optional<glm::uvec2> layers) = 0;
    virtual void startFrameApi(glm::uvec2 frameSize) = 0;
    virtual void beginNamedSectionApi(std::string_view) {}
    virtual void endNamedSectionApi() {}
    // Submits the frame's pending work.
    virtual void endFrameApi() = 0;
    // The device's zone handle, or -1 when no timer can be started.
    virtual int beginTimedZoneApi() const = 0;
    virtual std::future<std::chrono::microseconds> endTimedZoneApi(unsigned int zone) const = 0;
    // Completes the promise also for an unknown zone (including -1).
    virtual void endTimedZoneApi(unsigned int zone, std::promise<std::chrono::microseconds>&& promise) const = 0;

private:
    struct TimedZoneData {
        int zoneHandle = -1;
    };

    Statistics m_statistics;
    const CVarRegistry& m_registry;
    uint32_t m_frameIndex = 0;
    std::vector<std::shared_ptr<IRenderExecutorListener>> m_listeners;
    std::vector<TimedZoneData> m_timedZones;
    bool m_preparingPipelines = false;
    uint32_t m_drawCallsWithoutPipeline = 0;
};

} // namespace vistrel::renderer::rhi
