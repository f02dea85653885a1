#pragma once

// The pool of textures behind pooled render targets. Every pass asks it each frame for the
// targets it draws into; it hands out a texture that nobody references at the moment and whose
// definition fits the request, and allocates a new one only when none fits. Targets whose size
// follows the frame are resized with it; slots unused for 20 frame starts are released, each
// texture with memory of its own, so that a released one goes back to the driver. It
// also measures the memory of relative targets, estimates what a resize needs, computes a
// memory-driven automatic upscale factor, clears new textures on first use and offers name
// lookups for debug views. Its allocations are accounted as the user "FramebufferManager".
//
// Render thread only; not thread-safe. References to its slots must be released before it
// is destroyed.

#include "cvars/CVarRegistry.h"
#include "foundation/MemorySize.h"
#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"
#include "rhi/RenderTargetParameters.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class IWatchdog;

namespace vistrel::renderer::rhi {

class RenderExecutor;
class RendererErrorState;
class TextureBase;

class RenderTargetManager : public SignalContainer, public GPUResourceAllocatorUser {
public:
    static constexpr uint32_t UnusedFramesBeforeRelease = 20;

    // One pool slot: free (no texture, index queued for reuse), idle (texture, no reference) or
    // referenced.
    struct RenderTargetCacheEntry {
        RenderTargetParameters parameters;
        uint32_t refCount = 0;
        // Stamped from the manager's counter when filled and whenever refCount drops to 0, so
        // weak references taken earlier expire.
        uint64_t generation = 0;
        std::shared_ptr<TextureBase> texture;
        TextureFormat viewFormat = TextureFormat::UNDEFINED;
        uint64_t usagesInCurrentFrame = 0;
        uint32_t unusedFrameCount = 0;
        bool needsClear = false;
        bool needsStencilClear = false;
        // Never handed out twice within one frame.
        bool locked = false;
    };

    // The renderer passes 1 + (the frame skips the render pipeline) at every frame start.
    enum class FrameMode : uint32_t { None = 0, Rendered = 1, Skipped = 2 };

    RenderTargetManager(const CVarRegistry& registry, RendererErrorState& errorState,
                        const std::shared_ptr<GPUResourceAllocator>& allocator, RenderExecutor& executor,
                        glm::uvec2 resolution);
    // Warns about slots still referenced.
    ~RenderTargetManager() override;

    // One target for one request, a tuple of targets for several. A failed request reports
    // framebuffer error 5 and still returns the (invalid) targets.
    template <typename... Parameters>
    requires(sizeof...(Parameters) >= 1
             && (std::is_same_v<std::decay_t<Parameters>,
                                RenderTargetParameters> && ...)) auto get(Parameters&&... parameters)
    {
        if constexpr (sizeof...(Parameters) == 1) {
            RenderTarget target;
            getTextureOrForwardReferenceToTuple<0>(target, parameters...);
            clearRenderTargetIfNew(target);
            return target;
        } else {
            auto targets = makeTargetTuple<sizeof...(Parameters)>();
            getTextureOrForwardReferenceToTuple<0>(targets, parameters...);
            std::apply([this](auto&... each) { (clearRenderTargetIfNew(each), ...); }, targets);
            return targets;
        }
    }

    RenderTarget getTextureForRenderTarget(RenderTargetParameters parameters);
    RenderTarget getMatchingTexture(const RenderTargetParameters& parameters);
    RenderTarget getNewTexture(const RenderTargetParameters& parameters);
    void addToRenderTargetLookupTable(const RenderTargetParameters& parameters, size_t index);

    // A copy of target at another mip level / layer; error 5 for an invalid target.
    RenderTarget getMipLevel(const RenderTarget& target, uint32_t mip);
    RenderTarget getLayer(const RenderTarget& target, uint32_t layer, uint32_t mip);

    void notifyFrameStart(FrameMode mode);
    void resizeRelativeFramebufferTextures(const glm::uvec2& outputResolution, IWatchdog* watchdog);
    void resizeRelativeFramebufferTextures(const glm::uvec2& outputResolution, float subsamplingFactor,
                                           float upscaleFactor, IWatchdog* watchdog);
    float calculateNewUpscaleFactor(const glm::uvec2& outputResolution, bool capturing) const;
    // An upscale above 1 wins and resets subsampling to 1 (no signal); otherwise the
    // subsampling factor is set and the signal raised when it changed.
    void setSubsampleOrUpscaleFactor(float subsampling, float upscale);
    float getSubsamplingFactor() const noexcept { return m_subsamplingFactor; }
    float getUpscaleFactor() const noexcept { return m_upscaleFactor; }
    lsignal::signal<void()>& getSubsamplingFactorChangedSignal() noexcept { return m_subsamplingFactorChanged; }
    glm::uvec2 getShadingResolution() const noexcept { return m_shadingResolution; }
    glm::uvec2 getOutputResolution() const noexcept { return m_outputResolution; }

    MemoryAmount getMemoryUsage(std::optional<ResolutionType> type) const;
    uint32_t getNumberOfTexturesInUse() const;
    // Targets of every slot whose last request name contains a filter (ASCII case-insensitive);
    // an empty filter matches all. They do not count as uses in the frame.
    std::vector<std::pair<std::string, RenderTarget>> getRenderTargets(const std::vector<std::string>& filters);
    // Locks the slots whose names contain one of the blank-separated names.
    void lockTargets(const std::string& names);
    // Clears a pooled texture on its first use.
    void clearRenderTargetIfNew(const RenderTarget& target);
    void logTextureUsageStats(bool, bool) {}

    size_t getNumberOfSlots() const noexcept { return m_cacheEntries.size(); }
    const RenderTargetCacheEntry& getCacheEntry(size_t index) const { return m_cacheEntries.at(index); }
    // The slot a pooled render target refers to; render targets keep its counts and flags.
    RenderTargetCacheEntry& getCacheEntryForReference(size_t index) { return m_cacheEntries.at(index); }
    // Stamps a slot whose last reference went: weak references taken before then expire.
    void stampReleasedSlot(RenderTargetCacheEntry& slot) noexcept { slot.generation = m_generationCounter++; }

private:
    template <size_t Count>
    static auto makeTargetTuple()
    {
        return []<size_t... I>(std::index_sequence<I...>)
        {
            return std::tuple<decltype((void)I, RenderTarget())...>();
        }
        (std::make_index_sequence<Count>());
    }

    template <size_t I, typename Targets, typename First, typename... Rest>
    bool getTextureOrForwardReferenceToTuple(Targets& targets, const First& parameters, const Rest&... rest)
    {
        RenderTarget& target = [&]() -> RenderTarget& {
            if constexpr (std::is_same_v<Targets, RenderTarget>) {
                return targets;
            } else {
                return std::get<I>(targets);
            }
        }();
        target = getTextureForRenderTarget(parameters);
        bool valid = target.isValid();
        if constexpr (sizeof...(Rest) > 0) {
            valid = getTextureOrForwardReferenceToTuple<I + 1>(targets, rest...) && valid;
        }
        if constexpr (I == 0) {
            if (!valid) {
                reportFailedRequest(getDescription<0>(parameters, rest...));
            }
        }
        return valid;
    }

    void reportFailedRequest(const std::string& parameterList);
    std::shared_ptr<TextureBase> allocateSlotTexture(const RenderTargetParameters& parameters,
                                                     const SamplerSpecification& sampler) const;
    MemoryAmount sumTextureMemory(std::optional<ResolutionType> type) const;

    const CVarRegistry& m_registry;
    RendererErrorState& m_errorState;
    RenderExecutor& m_executor;
    glm::uvec2 m_shadingResolution;
    glm::uvec2 m_outputResolution;
    float m_subsamplingFactor = 1.0f;
    float m_upscaleFactor = 1.0f;
    lsignal::signal<void()> m_subsamplingFactorChanged;
    uint64_t m_generationCounter = 0;
    std::vector<RenderTargetCacheEntry> m_cacheEntries;
    std::deque<size_t> m_freeIndices;
    FrameMode m_lastFrameMode = FrameMode::None;
    MemoryAmount m_shadingTargetMemory;
    glm::uvec2 m_shadingResolutionAtMeasure;
    MemoryAmount m_outputTargetMemory;
    glm::uvec2 m_outputResolutionAtMeasure{1, 1};
    std::multimap<uint64_t, std::string> m_lookupTable;
};

namespace detail {
// target.x x target.y x (memory / (measuredAt.x x measuredAt.y)), the rate in float; 0 when
// nothing was measured (a zero pixel count).
MemoryAmount getRequiredMemory(MemoryAmount memory, const glm::uvec2& measuredAt, const glm::uvec2& target);
void logVideoMemoryInfoOnResize(const glm::uvec2& oldShading, const glm::uvec2& newShading, const glm::uvec2& oldOutput,
                                const glm::uvec2& newOutput, MemoryAmount previous, MemoryAmount expected,
                                MemoryAmount available);
// Rounds an upscale factor up to the next multiple of 0.125 (an exact multiple goes up a step).
float roundUpscaleFactor(float factor);
} // namespace detail

} // namespace vistrel::renderer::rhi
