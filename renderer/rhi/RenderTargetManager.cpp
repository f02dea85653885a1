/*
 * Keeps a pool of texture slots and hands out RenderTarget references to them by index. A request
 * is first fitted to the current shading and output resolutions, then served from an unreferenced
 * matching slot or from a newly allocated one. The start of a frame ages idle slots and frees
 * their textures, and also records how much memory the resolution-relative targets take. A resize
 * and the choice of an upscale factor scale that record to the new resolution, so both depend on
 * frame starts having been reported.
 */
#include "rhi/RenderTargetManager.h"

#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"
#include "foundation/threading/IWatchdog.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RendererErrorState.h"
#include "rhi/TextureBase.h"

#include <cmath>
#include <sstream>

namespace vistrel::renderer::rhi {

namespace detail {

constexpr uint64_t FramebufferBytesPerMegabyte = uint64_t{1} << 20;

std::string resolutionText(const glm::uvec2& resolution)
{
    std::ostringstream text;
    text << "(" << resolution.x << "," << resolution.y << ")";
    return text.str();
}

// Rounds up, so a partly covered pixel still gets a texel: 1921 x 1081 scaled by 0.5 gives 961 x
// 541.
glm::uvec2 scaledResolution(const glm::uvec2& resolution, float scale)
{
    return glm::uvec2(static_cast<uint32_t>(std::ceil(static_cast<float>(resolution.x) * scale)),
                      static_cast<uint32_t>(std::ceil(static_cast<float>(resolution.y) * scale)));
}

glm::uvec2 atLeastOne(const glm::uvec2& resolution)
{
    return glm::uvec2(resolution.x == 0 ? 1 : resolution.x, resolution.y == 0 ? 1 : resolution.y);
}

// Scales a measured amount by pixel count. With 16,588,800 bytes measured at 1920 x 1080, the cost
// is 8 bytes per pixel, so 3840 x 2160 needs 66,355,200 bytes. The cost per pixel is cut to whole
// bytes, so the result is an estimate. A measurement at zero pixels gives zero instead of a
// division by zero.
MemoryAmount getRequiredMemory(MemoryAmount memory, const glm::uvec2& measuredAt, const glm::uvec2& target)
{
    const uint32_t measuredPixels = measuredAt.x * measuredAt.y;
    if (measuredPixels == 0) {
        return MemoryAmount(0);
    }
    const auto bytesPerPixel =
        static_cast<uint64_t>(static_cast<float>(memory.getBytes()) / static_cast<float>(measuredPixels));
    return MemoryAmount(uint64_t{target.x} * target.y * bytesPerPixel);
}

void logVideoMemoryInfoOnResize(const glm::uvec2& oldShading, const glm::uvec2& newShading, const glm::uvec2& oldOutput,
                                const glm::uvec2& newOutput, MemoryAmount previous, MemoryAmount expected,
                                MemoryAmount available)
{
    // Signed, so that a shrinking requirement is logged as a negative change.
    const auto change = static_cast<int64_t>(expected.getBytes() - previous.getBytes());
    PLOG_INFO << "Resize framebuffer shading resolution from " << resolutionText(oldShading) << " to "
              << resolutionText(newShading) << " output resolution from " << resolutionText(oldOutput) << " to "
              << resolutionText(newOutput) << ", estimated expected memory requirements: " << toString(expected)
              << ", memory requirements change by " << util::byteSizeString(change)
              << ", available video memory (before resize): " << toString(available);
}

// Rounds a factor up to the next multiple of 0.125 (an exact multiple also goes up a step).
float roundUpscaleFactor(float factor)
{
    // For example, 1.3 has a remainder of 0.05 and becomes 1.375; 1.25 has none and also becomes
    // 1.375.
    if (factor > 0.0f) {
        return factor + 0.125f - std::fmod(factor, 0.125f);
    }
    return factor + std::fmod(-factor, 0.125f);
}

} // namespace detail

RenderTargetManager::RenderTargetManager(const CVarRegistry& registry, RendererErrorState& errorState,
                                         const std::shared_ptr<GPUResourceAllocator>& allocator,
                                         RenderExecutor& executor, glm::uvec2 resolution)
    : GPUResourceAllocatorUser("FramebufferManager", allocator, 3, GpuMemoryTrackerBase::AllocationGroup::FRAMEBUFFER)
    , m_registry(registry)
    , m_errorState(errorState)
    , m_executor(executor)
    , m_shadingResolution(resolution)
    , m_outputResolution(resolution)
    , m_shadingResolutionAtMeasure(resolution)
{
    // A changed override reaches the stored factor at once, but the shading resolution keeps its
    // value until the next resize.
    m_registry.r_upscaleFactorOverride.getChangedSignal().create_connection(
        [this] { m_upscaleFactor = m_registry.r_upscaleFactorOverride.value; }, obtainSlot());
}

RenderTargetManager::~RenderTargetManager()
{
    bool warned = false;
    // A slot that is still counted here has a RenderTarget somewhere that would outlive its
    // manager, so each one is logged with its label to help find the holder.
    for (size_t index = 0; index < m_cacheEntries.size(); ++index) {
        const RenderTargetCacheEntry& slot = m_cacheEntries[index];
        if (slot.refCount == 0) {
            continue;
        }
        if (!warned) {
            PLOG_WARNING << "Destroying FramebufferManager with active textures:";
            warned = true;
        }
        PLOG_WARNING << "  Index:" << index << " Still in use (ref=" << slot.refCount
                     << "): " << (slot.texture ? slot.texture->getDebugInfo() : std::string()) << " '"
                     << (slot.texture ? slot.texture->getLabel() : std::string()) << "'";
    }
    clearSlots();
}

void RenderTargetManager::reportFailedRequest(const std::string& parameterList)
{
    m_errorState.setLastError(RendererErrorState::ErrorStateType::FramebufferError,
                              "Error initializing render target references\n" + parameterList);
    getGPUResourceAllocator()->getMemoryTracker().logUsage(getName(), false, true);
}

// Takes the parameters by value because the resolution is filled in on the copy. This must come
// before the search, which compares resolutions.
RenderTarget RenderTargetManager::getTextureForRenderTarget(RenderTargetParameters parameters)
{
    parameters.updateRequestResolution(m_shadingResolution, m_outputResolution);
    return getMatchingTexture(parameters);
}

// Searches the pool for a slot that can serve the request and allocates a new one if there is
// none. An unreferenced slot with exactly the requested usage ends the search; one with additional
// usage bits is kept as a candidate while the search goes on.
RenderTarget RenderTargetManager::getMatchingTexture(const RenderTargetParameters& request)
{
    const bool reuse = m_registry.fb_reuse.value;
    const bool viewMatching = m_registry.sys_gpu.value == 2;
    std::optional<size_t> candidate;
    bool needsReallocation = true;

    for (size_t index = 0; index < m_cacheEntries.size(); ++index) {
        const RenderTargetCacheEntry& slot = m_cacheEntries.at(index);
        // A slot already used in this frame may be handed out a second time only if reuse is
        // switched on and the slot is not locked.
        if (slot.usagesInCurrentFrame != 0 && (slot.locked || !reuse)) {
            continue;
        }
        const RenderTargetParameters& own = slot.parameters;
        // These rules hold in both matching modes. The slot must be unreferenced, and its usage
        // must contain every requested bit: a request for bits 0b011 accepts a slot with 0b111 but
        // not one with 0b001.
        if (!slot.texture || own.samplerSpec != request.samplerSpec
            || own.ratioToResolutionType.x != request.ratioToResolutionType.x
            || own.ratioToResolutionType.y != request.ratioToResolutionType.y
            || own.resolutionType != request.resolutionType || slot.refCount != 0
            || (request.usage.getValue() & ~own.usage.getValue()) != 0) {
            continue;
        }
        if (viewMatching) {
            // With view matching, a slot of another format can serve through a texture view. One
            // that is only potentially eligible is remembered with needsReallocation still set,
            // because its texture must first be recreated with a mutable format.
            if (!request.eligibleForTextureView(own)) {
                if (needsReallocation && request.potentiallyEligibleForTextureView(own)
                    && (!candidate || own.usage == request.usage)) {
                    candidate = index;
                }
                continue;
            }
        } else if (own.texType != request.texType || own.texFormat != request.texFormat
                   || own.resolution != request.resolution || own.mipmapLevels != request.mipmapLevels) {
            continue;
        }
        if (!candidate) {
            candidate = index;
            needsReallocation = false;
        }
        if (own.usage == request.usage) {
            candidate = index;
            needsReallocation = false;
            break;
        }
    }

    if (!candidate) {
        return getNewTexture(request);
    }
    const size_t index = *candidate;
    RenderTargetCacheEntry& slot = m_cacheEntries.at(index);
    slot.viewFormat = request.texFormat;
    // Marks the slot as used in this frame and restarts its idle count, so the next frame start
    // does not age it.
    slot.usagesInCurrentFrame += 1;
    slot.unusedFrameCount = 0;
    addToRenderTargetLookupTable(request, index);
    slot.texture->setLabel(request.name);
    if (request.texFormat == slot.parameters.texFormat) {
        return RenderTarget(this, static_cast<uint32_t>(index));
    }
    if (needsReallocation) {
        // The mutable format flag stays in the slot's parameters, so later reallocations of this
        // slot keep it. The old texture is dropped before the new one is made, so the slot never
        // holds both, and the contents are lost, hence the clear flag.
        slot.parameters.usage |= TextureUsageFlagBits::MUTABLE_FORMAT;
        slot.texture.reset();
        slot.texture = allocateSlotTexture(slot.parameters, slot.parameters.samplerSpec);
        slot.needsClear = true;
    }
    return RenderTarget(this, static_cast<uint32_t>(index), request.texFormat);
}

std::shared_ptr<TextureBase> RenderTargetManager::allocateSlotTexture(const RenderTargetParameters& parameters,
                                                                      const SamplerSpecification& sampler) const
{
    // Sizes of zero become 1. The z component of the resolution is the number of array layers, not
    // a depth, which is why the texture's own depth is fixed at 1.
    const glm::uvec3 size(parameters.resolution.x == 0 ? 1 : parameters.resolution.x,
                          parameters.resolution.y == 0 ? 1 : parameters.resolution.y, 1);
    const unsigned layers = parameters.resolution.z == 0 ? 1 : parameters.resolution.z;
    // Each slot's texture has memory of its own, which goes back to the driver with it: placed in
    // shared blocks, the capture-sized textures of a still or a panorama left those blocks to the
    // few small allocations made meanwhile, and the process kept hundreds of megabytes after it.
    constexpr bool Dedicated = true;
    return getGPUResourceAllocator()->allocateTexture(
        getName(), parameters.name.c_str(), parameters.texFormat, size, layers, sampler, InitialClearState::NONE,
        parameters.usage, MipMapLevels{parameters.mipmapLevels},
        MemoryPropertyFlags(MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED), Multisample::SAMPLES_1, Dedicated);
}

RenderTarget RenderTargetManager::getNewTexture(const RenderTargetParameters& request)
{
    RenderTargetCacheEntry entry;
    entry.parameters = request;
    entry.texture = allocateSlotTexture(request, request.samplerSpec);
    // Starts at zero because the RenderTarget returned at the end adds its own count.
    entry.refCount = 0;
    entry.generation = m_generationCounter++;
    entry.viewFormat = request.texFormat;
    entry.usagesInCurrentFrame = 1;
    entry.unusedFrameCount = 0;
    entry.needsClear = true;
    entry.needsStencilClear = true;
    entry.locked = false;

    size_t index = 0;
    // Released slots are filled again before the pool grows, the one released longest ago first.
    // Indices are not compacted, since render targets refer to slots by index.
    if (!m_freeIndices.empty()) {
        index = m_freeIndices.front();
        m_freeIndices.pop_front();
        // A released slot keeps its reference count (0) and generation until it is filled.
        entry.refCount = m_cacheEntries.at(index).refCount;
        m_cacheEntries.at(index) = std::move(entry);
    } else {
        index = m_cacheEntries.size();
        m_cacheEntries.push_back(std::move(entry));
    }
    addToRenderTargetLookupTable(request, index);
    return RenderTarget(this, static_cast<uint32_t>(index));
}

// Keeps one name per slot, that of the latest request. The old entry is erased first, so that a
// renamed slot is no longer found under its former name.
void RenderTargetManager::addToRenderTargetLookupTable(const RenderTargetParameters& parameters, size_t index)
{
    auto found = m_lookupTable.find(index);
    if (found != m_lookupTable.end()) {
        if (found->second == parameters.name) {
            return;
        }
        m_lookupTable.erase(found);
    }
    m_lookupTable.emplace(index, parameters.name);
}

// Returns a copy that shares the slot or texture and differs only in its mip level. An invalid
// target records an error but is still copied, so the caller must not take a returned value as
// proof of success. The level is not checked against the texture.
RenderTarget RenderTargetManager::getMipLevel(const RenderTarget& target, uint32_t mip)
{
    if (!target.isValid()) {
        m_errorState.setLastError(RendererErrorState::ErrorStateType::FramebufferError,
                                  "No texture received for mip level RenderTarget!");
    }
    RenderTarget copy(target);
    copy.mipLevel = mip;
    return copy;
}

RenderTarget RenderTargetManager::getLayer(const RenderTarget& target, uint32_t layer, uint32_t mip)
{
    if (!target.isValid()) {
        m_errorState.setLastError(RendererErrorState::ErrorStateType::FramebufferError,
                                  "No texture received for layered RenderTarget!");
    }
    RenderTarget copy(target);
    // The range is inclusive, so equal ends select exactly one layer.
    copy.layerRange = {layer, layer};
    copy.mipLevel = mip;
    return copy;
}

// Must run once per frame: it resets the usage counts that the search relies on, and releases
// textures that have been idle for UnusedFramesBeforeRelease frame starts.
void RenderTargetManager::notifyFrameStart(FrameMode mode)
{
    for (size_t index = 0; index < m_cacheEntries.size(); ++index) {
        RenderTargetCacheEntry& slot = m_cacheEntries[index];
        // Slots without a texture also take this branch, which keeps a released index from
        // entering the free list twice. A slot that is still referenced begins the frame with one
        // usage and therefore does not age.
        if (!slot.texture || slot.usagesInCurrentFrame != 0) {
            slot.usagesInCurrentFrame = slot.refCount != 0 ? 1 : 0;
            continue;
        }
        // The count before the increment is compared with the limit minus one, so with a limit of
        // 3 the third idle frame start releases the texture. The slot itself stays in place and
        // its index waits for getNewTexture.
        const uint32_t unusedBefore = slot.unusedFrameCount++;
        if (unusedBefore >= UnusedFramesBeforeRelease - 1) {
            slot.parameters = RenderTargetParameters();
            slot.texture.reset();
            m_freeIndices.push_back(index);
        }
    }
    if (mode == m_lastFrameMode && m_shadingResolution == m_shadingResolutionAtMeasure
        && m_outputResolution == m_outputResolutionAtMeasure) {
        return;
    }
    // Measures only when the frame just finished was a rendered one, or none came before; after
    // other modes the old record stands. Each sum is stored together with the resolution it
    // belongs to, because getRequiredMemory divides one by the other. Textures released above are
    // no longer counted.
    if (m_lastFrameMode == FrameMode::None || m_lastFrameMode == FrameMode::Rendered) {
        m_shadingResolutionAtMeasure = m_shadingResolution;
        m_shadingTargetMemory = sumTextureMemory(ResolutionType::RelativeToShading);
        m_outputResolutionAtMeasure = m_outputResolution;
        m_outputTargetMemory = sumTextureMemory(ResolutionType::RelativeToOutput);
    }
    m_lastFrameMode = mode;
}

void RenderTargetManager::resizeRelativeFramebufferTextures(const glm::uvec2& outputResolution, IWatchdog* watchdog)
{
    // Both factors are 1, so the shading resolution equals the output resolution.
    resizeRelativeFramebufferTextures(outputResolution, 1.0f, 1.0f, watchdog);
}

// Applies a new output size to the pool. The upscale factor must be above zero, since its inverse
// scales the shading resolution; the subsampling factor is only stored and does not affect any
// size here.
void RenderTargetManager::resizeRelativeFramebufferTextures(const glm::uvec2& outputResolution, float subsamplingFactor,
                                                            float upscaleFactor, IWatchdog* watchdog)
{
    // Comes before the early return, so that new factors are kept even when no resolution changes.
    setSubsampleOrUpscaleFactor(subsamplingFactor, upscaleFactor);
    const glm::uvec2 newShading = detail::scaledResolution(outputResolution, 1.0f / upscaleFactor);
    if (outputResolution == m_outputResolution && newShading == m_shadingResolution) {
        return;
    }
    m_executor.checkAndHandleErrors();
    getGPUResourceAllocator()->getMemoryTracker().logUsage(getName(), false, true);

    // Absolute targets keep their size through a resize, so their current memory enters the
    // estimate unscaled.
    const MemoryAmount absolute = sumTextureMemory(ResolutionType::Absolute);
    const MemoryAmount expected =
        absolute + detail::getRequiredMemory(m_shadingTargetMemory, m_shadingResolutionAtMeasure, newShading)
        + detail::getRequiredMemory(m_outputTargetMemory, m_outputResolutionAtMeasure, outputResolution);
    detail::logVideoMemoryInfoOnResize(m_shadingResolutionAtMeasure, newShading, m_outputResolutionAtMeasure,
                                       outputResolution, m_shadingTargetMemory + m_outputTargetMemory, expected,
                                       getAvailableMemory());
    const MemoryAmount current = sumTextureMemory(std::nullopt);
    // Only the growth is requested, and the comparison keeps the subtraction from going below
    // zero. A failed reservation is logged and the resize continues.
    if (expected > current && !require(expected - current)) {
        PLOG_ERROR << "Framebuffer could not reserve the required amount of memory (" << toString(expected - current)
                   << "). Trying to allocate anyway.";
    }

    m_shadingResolution = detail::atLeastOne(newShading);
    m_outputResolution = detail::atLeastOne(outputResolution);

    for (RenderTargetCacheEntry& slot : m_cacheEntries) {
        if (slot.refCount == 0) {
            // Unreferenced textures are not resized. The raised count lets the first frame start
            // that finds the slot idle release it, unless a request takes it before then and
            // resets the count.
            slot.unusedFrameCount = UnusedFramesBeforeRelease;
            continue;
        }
        const ResolutionType type = slot.parameters.resolutionType;
        if (slot.texture && type != ResolutionType::Absolute) {
            const glm::uvec2 base =
                type == ResolutionType::RelativeToShading ? m_shadingResolution : m_outputResolution;
            const glm::vec2 ratio = slot.parameters.ratioToResolutionType;
            // Rounds up and keeps at least one texel: a base height of 1081 with a ratio of 0.25
            // gives 270.25 and so 271.
            const glm::uvec2 size(std::max(1u, static_cast<uint32_t>(std::ceil(static_cast<float>(base.x) * ratio.x))),
                                  std::max(1u, static_cast<uint32_t>(std::ceil(static_cast<float>(base.y) * ratio.y))));
            if (size != slot.texture->getResolution(0)) {
                slot.parameters.resolution.x = size.x;
                slot.parameters.resolution.y = size.y;
                // The sampler settings are read before the old texture is dropped and carry over
                // to the new one. The slot's index and generation stay the same, so existing
                // pooled references remain attached to the slot.
                const SamplerSpecification sampler = slot.texture->getSamplingParameters();
                slot.texture.reset();
                slot.texture = allocateSlotTexture(slot.parameters, sampler);
                slot.needsClear = true;
            }
        }
        // Reports progress after each referenced slot, because many reallocations in a row can
        // take long. The watchdog may be null.
        if (watchdog != nullptr) {
            watchdog->notify();
        }
    }
}

// Estimates whether the targets fit into memory at full shading resolution and, if not, how far
// shading must shrink. An override above 1 wins over everything else, including the maximum
// factor. An unchanged output resolution keeps the current factor, so the result does not drift
// with the free memory.
float RenderTargetManager::calculateNewUpscaleFactor(const glm::uvec2& outputResolution, bool capturing) const
{
    const float overrideFactor = m_registry.r_upscaleFactorOverride.value;
    if (overrideFactor > 1.0f) {
        return overrideFactor;
    }
    const bool automatic = capturing ? m_registry.r_upscaleAllowCapturing.value : m_registry.r_upscaleAutomatic.value;
    if (!automatic) {
        return 1.0f;
    }
    if (outputResolution == m_outputResolution) {
        return m_upscaleFactor;
    }
    // Shading is estimated at the full output resolution, that is, for a factor of 1.
    const MemoryAmount needShading =
        detail::getRequiredMemory(m_shadingTargetMemory, m_shadingResolutionAtMeasure, outputResolution);
    const MemoryAmount needOutput =
        detail::getRequiredMemory(m_outputTargetMemory, m_outputResolutionAtMeasure, outputResolution);
    const MemoryAmount recorded = m_shadingTargetMemory + m_outputTargetMemory;
    const MemoryAmount needed = needShading + needOutput;
    const MemoryAmount missing = needed > recorded ? needed - recorded : MemoryAmount(0);

    // Memory given back since the measurement is taken to be part of the available figure already.
    // It is subtracted because the recorded amount is added to the available one below and would
    // count it twice: with 600 MB recorded and 500 MB still allocated, 100 MB come off.
    const MemoryAmount actual =
        sumTextureMemory(ResolutionType::RelativeToShading) + sumTextureMemory(ResolutionType::RelativeToOutput);
    const MemoryAmount alreadyReleased = recorded > actual ? recorded - actual : MemoryAmount(0);
    MemoryAmount available = getAvailableMemory();
    available = available > alreadyReleased ? available - alreadyReleased : MemoryAmount(0);
    // A negative threshold counts as zero; cast to unsigned, it would become a huge amount.
    const int thresholdMegabytes = std::max(0, m_registry.r_upscaleAutomaticMemoryThreshold.value);
    const MemoryAmount threshold(static_cast<uint64_t>(thresholdMegabytes) * detail::FramebufferBytesPerMegabyte);
    available = available > threshold ? available - threshold : MemoryAmount(0);
    if (available >= missing) {
        return 1.0f;
    }

    // Room is what remains for shading targets once the output targets are served. With 900 MB
    // recorded, 300 available, 1600 needed for shading and 400 for output, the room is 800 MB and
    // the ratio about 2. Memory grows with the square of the resolution, so the root, 1.414, is
    // the factor, rounded to 1.5. The added 1 prevents a division by zero.
    const MemoryAmount room = recorded + available > needOutput ? recorded + available - needOutput : MemoryAmount(0);
    const float ratio =
        static_cast<float>(needShading.getBytes() / 1024) / (static_cast<float>(room.getBytes() / 1024) + 1.0f);
    const float rounded = detail::roundUpscaleFactor(std::sqrt(ratio));
    PLOG_INFO << "Enabled automatic upscaling factor due to insufficient memory. Required memory: " << toString(missing)
              << " available: " << toString(available) << " resuling in upscale factor: " << rounded;
    // The maximum is applied last and so wins over the lower bound of 1.
    return std::min(m_registry.r_upscaleMaxFactor.value, std::max(1.0f, rounded));
}

// Upscaling and subsampling exclude each other: a factor above 1 for upscaling resets subsampling
// to 1, and otherwise upscaling is reset to 1. The signal is raised after both values are stored,
// so its receivers see the new state.
void RenderTargetManager::setSubsampleOrUpscaleFactor(float subsampling, float upscale)
{
    if (upscale > 1.0f) {
        m_upscaleFactor = upscale;
        m_subsamplingFactor = 1.0f;
        return;
    }
    const float previous = m_subsamplingFactor;
    m_subsamplingFactor = subsampling;
    m_upscaleFactor = 1.0f;
    if (!(previous == subsampling)) {
        m_subsamplingFactorChanged();
    }
}

// Without a type it adds up every slot. Idle textures count too, as they hold memory until they
// are released.
MemoryAmount RenderTargetManager::sumTextureMemory(std::optional<ResolutionType> type) const
{
    MemoryAmount total;
    for (const RenderTargetCacheEntry& slot : m_cacheEntries) {
        if (slot.texture && (!type || slot.parameters.resolutionType == *type)) {
            total += slot.texture->getEstimatedGPUMemorySize();
        }
    }
    return total;
}

MemoryAmount RenderTargetManager::getMemoryUsage(std::optional<ResolutionType> type) const
{
    return sumTextureMemory(type);
}

uint32_t RenderTargetManager::getNumberOfTexturesInUse() const
{
    uint32_t count = 0;
    for (const RenderTargetCacheEntry& slot : m_cacheEntries) {
        count += slot.refCount != 0 ? 1 : 0;
    }
    return count;
}

// Finds slots by a case-insensitive part of their name. An empty filter matches every name, an
// empty list yields nothing, and a slot that matches two filters appears twice. The returned
// targets count in their slots, which keeps the search from handing those out while the result
// lives.
std::vector<std::pair<std::string, RenderTarget>>
RenderTargetManager::getRenderTargets(const std::vector<std::string>& filters)
{
    std::vector<std::pair<std::string, RenderTarget>> result;
    for (const std::string& filter : filters) {
        const std::string loweredFilter = util::ToLowerAscii(filter);
        for (const auto& [index, name] : m_lookupTable) {
            if (!loweredFilter.empty() && util::ToLowerAscii(name).find(loweredFilter) == std::string::npos) {
                continue;
            }
            const RenderTargetCacheEntry& slot = m_cacheEntries.at(index);
            // The lookup table keeps the name of a released slot, so the texture has to be
            // checked.
            if (slot.texture) {
                result.emplace_back(name, RenderTarget(this, static_cast<uint32_t>(index), slot.viewFormat));
            }
        }
    }
    return result;
}

// Replaces the previous set of locks rather than adding to it. The lock belongs to the slot, found
// by its present name; slots filled later start unlocked until the next call. It prevents a second
// use within one frame, not reuse in later frames.
void RenderTargetManager::lockTargets(const std::string& names)
{
    for (RenderTargetCacheEntry& slot : m_cacheEntries) {
        slot.locked = false;
    }
    for (const std::string& token : util::SplitString(names, " ")) {
        const std::string loweredToken = util::ToLowerAscii(token);
        for (const auto& [index, name] : m_lookupTable) {
            if (loweredToken.empty() || util::ToLowerAscii(name).find(loweredToken) != std::string::npos) {
                m_cacheEntries.at(index).locked = true;
            }
        }
    }
}

// Clears a pooled texture of this manager if its clear flag is set, then resets the flag, so a
// repeated call does nothing. Owned textures, the default framebuffer and slots of other managers
// are ignored. The stencil flag is left untouched.
void RenderTargetManager::clearRenderTargetIfNew(const RenderTarget& target)
{
    if (!target.isTexture()) {
        return;
    }
    const auto* managed = std::get_if<ManagedTexture>(&target.texture);
    if (managed == nullptr || managed->owner != this) {
        return;
    }
    RenderTargetCacheEntry& slot = m_cacheEntries.at(managed->index);
    if (!slot.needsClear || !slot.texture) {
        return;
    }
    m_executor.clearTextureGpuData(slot.texture, glm::vec4(0.0f), 0);
    slot.needsClear = false;
}

} // namespace vistrel::renderer::rhi
