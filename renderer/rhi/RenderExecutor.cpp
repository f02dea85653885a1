/*
 * Implements the device-independent half of the executor: it notifies the listeners, keeps the
 * counters, the frame index and the timed-zone table, and hands the device work to the *Api
 * operations. Listeners hear of a draw call, a frame or a section before the device starts it and
 * again after the device has ended it, so their view encloses the device's part. A frame runs from
 * startFrame to endFrame, and the index moves on only at the end. The single-colour clear goes
 * through DefaultClearInfo, which derives the aspects from the target formats.
 */
#include "rhi/RenderExecutor.h"

#include "rhi/DrawCall.h"
#include "rhi/IRenderExecutorListener.h"
#include "rhi/TextureBase.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rhi {

RenderExecutor::RenderExecutor(const CVarRegistry& registry)
    : m_registry(registry)
{
}

RenderExecutor::~RenderExecutor() = default;

// The mode is read once, so both notifications of a call get the same value. The listener vector
// is iterated directly: a listener that adds or removes entries from inside a notification would
// invalidate the loop's iterators.
void RenderExecutor::executeDrawCall(const DrawCall& drawCall)
{
    if (m_preparingPipelines) {
        preparePipeline(drawCall);
        return;
    }
    const GraphicsApiMode mode = apiMode();
    for (const auto& listener : m_listeners) {
        listener->beforeDrawCall(drawCall, mode);
    }
    executeDrawCallApi(drawCall);
    for (const auto& listener : m_listeners) {
        listener->afterDrawCall(drawCall, mode);
    }
    m_statistics.drawCalls += 1;
}

bool RenderExecutor::preparePipeline(const DrawCall&)
{
    return false;
}

vulkan::VulkanExecutor* RenderExecutor::vulkanExecutor()
{
    return nullptr;
}

void RenderExecutor::copyBuffer(BufferObject& source, BufferObject& destination, MemoryAmount size)
{
    copyBuffer(source, destination, MemoryOffset(0), MemoryOffset(0), size);
}

void RenderExecutor::generateMipMaps(std::shared_ptr<TextureBase> texture, MipMapLevels levels,
                                     std::optional<glm::uvec2> layers)
{
    if (!texture || (texture->getWidth() == 1 && texture->getHeight() == 1)) {
        return;
    }
    generateMipMapsApi(texture, levels, layers);
    if (levels == MipMapLevels::FULL_CHAIN) {
        texture->markLevelsSetByGenerateMipmapsValid(layers);
        return;
    }
    // The cap keeps the loop within the texture: 5 requested levels on a texture that has 4 give
    // lastLevel 3, so levels 1 to 3 are marked. Level 0 keeps its state.
    const uint32_t lastLevel = std::min(static_cast<uint32_t>(levels), texture->getMipLevelCount() - 1);
    const glm::uvec2 range = layers.value_or(glm::uvec2(0, static_cast<unsigned>(texture->getTrackingLayerCount())));
    for (unsigned layer = range.x; layer < range.y; ++layer) {
        for (uint32_t level = 1; level <= lastLevel; ++level) {
            texture->markMipMapLevelDataValid(level, layer, true);
        }
    }
}

void RenderExecutor::startFrame(glm::uvec2 frameSize)
{
    m_drawCallsWithoutPipeline = 0;
    for (const auto& listener : m_listeners) {
        listener->onStartFrame(m_frameIndex);
    }
    startFrameApi(frameSize);
}

void RenderExecutor::endFrame()
{
    endFrameApi();
    for (const auto& listener : m_listeners) {
        listener->onEndFrame();
    }
    // Moves on last, so onEndFrame still runs under the index that onStartFrame was given.
    m_frameIndex += 1;
}

void RenderExecutor::beginNamedSection(std::string_view name)
{
    for (const auto& listener : m_listeners) {
        listener->onSectionBegin(name);
    }
    beginNamedSectionApi(name);
}

void RenderExecutor::endNamedSection()
{
    endNamedSectionApi();
    for (const auto& listener : m_listeners) {
        listener->onSectionEnd();
    }
}

void RenderExecutor::addListener(std::shared_ptr<IRenderExecutorListener> listener)
{
    m_listeners.push_back(std::move(listener));
}

void RenderExecutor::removeListener(std::shared_ptr<IRenderExecutorListener> listener)
{
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end()) {
        m_listeners.erase(found);
    }
}

RenderExecutor::Statistics& RenderExecutor::statistics()
{
    return m_statistics;
}

void RenderExecutor::resetStatistics()
{
    m_statistics.drawCalls = 0;
}

unsigned int RenderExecutor::beginTimedZone()
{
    auto freeEntry = std::find_if(m_timedZones.begin(), m_timedZones.end(),
                                  [](const TimedZoneData& zone) { return zone.zoneHandle == -1; });
    if (freeEntry == m_timedZones.end()) {
        m_timedZones.push_back(TimedZoneData{});
        // push_back may have reallocated the vector, so the iterator is taken afresh.
        freeEntry = m_timedZones.end() - 1;
    }
    freeEntry->zoneHandle = beginTimedZoneApi();
    return static_cast<unsigned int>(freeEntry - m_timedZones.begin());
}

std::future<std::chrono::microseconds> RenderExecutor::endTimedZone(unsigned int handle)
{
    if (handle >= m_timedZones.size()) {
        return endTimedZoneApi(static_cast<unsigned int>(-1));
    }
    const int zone = m_timedZones[handle].zoneHandle;
    // The entry is freed before the device is called, so it can be reused even if that call
    // throws. Ending the same handle again before it is reused passes -1 to the device.
    m_timedZones[handle].zoneHandle = -1;
    return endTimedZoneApi(static_cast<unsigned int>(zone));
}

void RenderExecutor::endTimedZone(unsigned int handle, std::promise<std::chrono::microseconds>&& promise)
{
    if (handle >= m_timedZones.size()) {
        endTimedZoneApi(static_cast<unsigned int>(-1), std::move(promise));
        return;
    }
    const int zone = m_timedZones[handle].zoneHandle;
    m_timedZones[handle].zoneHandle = -1;
    endTimedZoneApi(static_cast<unsigned int>(zone), std::move(promise));
}

void RenderExecutor::clearRenderTargets(const glm::uvec4& color, RenderTarget target)
{
    ClearInfo info = DefaultClearInfo(&target, 1);
    info.colorUint = color;
    clearRenderTargets(info, &target, 1);
}

ClearInfo RenderExecutor::DefaultClearInfo(const RenderTarget* targets, size_t count)
{
    ClearInfo info{};
    for (size_t i = 0; i < count; ++i) {
        const TextureFormat format = targets[i].getTextureFormat();
        if (isDepthStencilFormat(format)) {
            // Aspects add up over the targets: a colour and a depth target together give 8 | 2 =
            // 10. The screen has no texture, reports UNDEFINED and so adds none.
            info.aspectMask |= ClearInfo::DEPTH | ClearInfo::STENCIL;
        } else if (isDepthFormat(format)) {
            info.aspectMask |= ClearInfo::DEPTH;
        } else if (isStencilFormat(format)) {
            info.aspectMask |= ClearInfo::STENCIL;
        } else if (format != TextureFormat::UNDEFINED) {
            info.aspectMask |= ClearInfo::COLOR;
        }
    }
    return info;
}

glm::uvec2 RenderExecutor::ComputeViewportSize(float scale, const glm::uvec2& explicitSize,
                                               const glm::uvec2& targetResolution, bool fullResolution)
{
    // One non-zero component is enough to make the size explicit: (0, 5) is returned as it stands,
    // zero included.
    if (explicitSize != glm::uvec2(0, 0)) {
        return explicitSize;
    }
    if (fullResolution) {
        return targetResolution;
    }
    const auto scaled = [scale](uint32_t value) {
        // A width of 1921 at scale 0.5 gives 960.5 and becomes 961; a component of 0 becomes 1.
        return std::max(1u, static_cast<uint32_t>(std::ceil(static_cast<float>(value) * scale)));
    };
    return glm::uvec2(scaled(targetResolution.x), scaled(targetResolution.y));
}

} // namespace vistrel::renderer::rhi
