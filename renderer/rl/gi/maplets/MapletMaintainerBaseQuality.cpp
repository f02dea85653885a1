// Maplet maintainer: the array's layer count, its quality steps, automatic resizing and memory
// pressure.

#include "rl/gi/maplets/MapletMaintainerBase.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/Texture2DArray.h"

#include <algorithm>
#include <mutex>

namespace vistrel::renderer::rl::gi::maplets {

int MapletMaintainerBase::getNumberOfLayersFromQuality(int quality) const
{
    const int minLayers = mapletMinimalArraySizeCVar().value;
    const int maxLayers = mapletMaximalArraySizeCVar().value;
    return std::min(maxLayers, std::max(minLayers, m_initialLayers + quality * m_layerStep));
}

int MapletMaintainerBase::clampExternalModifier(int modifier) const
{
    return -std::min(m_internalQuality / 2, -modifier);
}

float MapletMaintainerBase::calculateCurrentFillRate(bool includeIdle, bool includeScheduled) const
{
    if (!m_mapletArray) {
        return 0.0f;
    }
    return m_arrayState.completelyOccupiedLayers(includeIdle, includeScheduled)
           / float(m_mapletArray->getTextureLayerCount());
}

bool MapletMaintainerBase::adjustInternalQualityAndTriggerRecreation(int delta)
{
    const int layers = getNumberOfLayersFromQuality(getEffectiveQuality(m_internalQuality, m_externalModifier));
    if (delta < 0 && layers == mapletMinimalArraySizeCVar().value) {
        return false;
    }
    if (delta >= 0 && layers == mapletMaximalArraySizeCVar().value) {
        PLOG_INFO << m_name << ": Quality was is already at maximum, not trying to acquire new layers";
        return false;
    }
    if (delta >= 0 && m_externalModifier < 0) {
        PLOG_INFO << m_name << ": Quality was already decreased externally, not trying to acquire new layers";
        return false;
    }
    m_internalQuality += delta;
    m_requestedLayers = -1;
    m_recreationRequired = true;
    m_processingNecessary = true;
    m_lowFillCount = 0;
    m_sizeBias = 0.0f;
    return true;
}

void MapletMaintainerBase::triggerSizeReevaluationAndReallocation()
{
    m_requestedLayers = -1;
    m_recreationRequired = true;
    m_processingNecessary = true;
    m_lowFillCount = 0;
}

bool MapletMaintainerBase::checkIfAutomaticResizeIsNecessaryAndScheduleIt(float failedRatio)
{
    float fill = 0.0f;
    {
        std::lock_guard<std::recursive_mutex> lock(m_arrayState.mutex());
        fill = calculateCurrentFillRate(false, true);
    }
    bool result = false;
    const float high = m_registry.r_giMapletFillHighWatermark.value;
    const float threshold = m_registry.r_giMapletFailedRequestsThreshold.value;
    if (fill > high || failedRatio > threshold) {
        PLOG_WARNING << m_name << ": Threshold reached (fill rate " << fill << "/" << high << ", failed requests "
                     << failedRatio << "/" << threshold << ").";
        if (adjustInternalQualityAndTriggerRecreation(+1)) {
            m_lowThresholdReported = false;
            result = true;
        } else if (m_registry.r_giMapletAutomaticSizeBiasEnabled.value
                   && m_sizeBias < m_registry.r_giMapletMaximalSizeBias.value) {
            m_sizeBias = std::min(m_sizeBias + m_registry.r_giMapletSizeBiasStep.value,
                                  m_registry.r_giMapletMaximalSizeBias.value);
            PLOG_INFO << m_name << ": Increased size bias to " << m_sizeBias;
            m_requestedLayers = -1;
            m_recreationRequired = true;
            m_processingNecessary = true;
            m_lowFillCount = 0;
            result = true;
        }
    }
    const float low = m_registry.r_giMapletFillLowWatermark.value;
    if (low > fill) {
        const int needed = m_registry.r_giMapletFillLowWatermarkProcessCount.value;
        ++m_lowFillCount;
        if (m_lowFillCount < needed) {
            return result;
        }
        const int layers = getNumberOfLayersFromQuality(getEffectiveQuality(m_internalQuality, m_externalModifier));
        if (layers != mapletMinimalArraySizeCVar().value) {
            --m_internalQuality;
            m_requestedLayers = -1;
            m_recreationRequired = true;
            m_processingNecessary = true;
            PLOG_INFO << m_name << ": Low Threshold reached (fill rate " << fill << "/" << low << ", updates "
                      << m_lowFillCount << "/" << needed << ") => decreasing quality.";
            m_lowFillCount = 0;
            m_sizeBias = 0.0f;
            return true;
        }
        if (!m_lowThresholdReported) {
            PLOG_INFO << m_name << ": Low Threshold reached (fill rate " << fill << "/" << low << ", updates "
                      << m_lowFillCount << "/" << needed << ").";
            PLOG_INFO << m_name << ": Not decreasing layers because we are already at the minimum";
            m_lowThresholdReported = true;
        }
        return result;
    }
    m_lowFillCount = 0;
    return result;
}

void MapletMaintainerBase::allocateByQualityAndReservation()
{
    const int minLayers = mapletMinimalArraySizeCVar().value;
    int external = m_externalModifier;
    int layers = getNumberOfLayersFromQuality(m_internalQuality + external);
    bool reserved = reserve(getEstimatedGPUSize(unsigned(layers)));
    while (!reserved && layers > minLayers) {
        --external;
        layers = getNumberOfLayersFromQuality(m_internalQuality + external);
        reserved = reserve(getEstimatedGPUSize(unsigned(layers)));
    }
    if (external < m_externalModifier) {
        PLOG_INFO << m_name << ": Decreased quality by " << (m_externalModifier - external)
                  << " because reserve was not successful.";
    }
    if (!reserved) {
        PLOG_WARNING << "reserve was not successful, trying to allocate anyway because minimum number of layers is "
                        "reached.";
    }
    m_requestedLayers = layers;
    m_externalModifier = external;
    PLOG_INFO << m_name << ": New number of layers " << layers << " (Effective quality "
              << (m_internalQuality + external) << ")";
    allocateMapAndResetDataStructures(layers);
}

MemoryAmount MapletMaintainerBase::tryDownscale(int steps) const
{
    const uint64_t now =
        getEstimatedGPUSize(unsigned(getNumberOfLayersFromQuality(m_internalQuality + m_externalModifier))).getBytes();
    const int lowered = m_internalQuality - std::min(m_internalQuality / 2, steps - m_externalModifier);
    const uint64_t after = getEstimatedGPUSize(unsigned(getNumberOfLayersFromQuality(lowered))).getBytes();
    return MemoryAmount(now > after ? now - after : 0);
}

bool MapletMaintainerBase::downscale(int steps)
{
    return performDownOrUpscale(-steps);
}

bool MapletMaintainerBase::upscale(MemoryAmount available)
{
    const int up = m_externalModifier < 0 ? m_externalModifier + 1 : 0;
    const uint64_t raised =
        getEstimatedGPUSize(unsigned(getNumberOfLayersFromQuality(m_internalQuality + up))).getBytes();
    const uint64_t now =
        getEstimatedGPUSize(unsigned(getNumberOfLayersFromQuality(m_internalQuality + m_externalModifier))).getBytes();
    const uint64_t extra = raised > now ? raised - now : 0;
    if (extra < available.getBytes()) {
        return performDownOrUpscale(+1);
    }
    return false;
}

bool MapletMaintainerBase::performDownOrUpscale(int delta)
{
    if (m_processingRunning) {
        PLOG_WARNING << m_name << ": Down-/Upscale by " << delta << " was denied because processing is running.";
        return false;
    }
    const int newExternal = -std::min(m_internalQuality / 2, std::max(0, -(delta + m_externalModifier)));
    if (newExternal == m_externalModifier) {
        return false;
    }
    m_externalModifier = newExternal;
    m_lowFillCount = 0;
    m_sizeBias = 0.0f;
    m_processingNecessary = true;
    m_recreationRequired = false;
    m_requestedLayers = getNumberOfLayersFromQuality(m_internalQuality + newExternal);
    allocateMapAndResetDataStructures(m_requestedLayers);
    return true;
}

} // namespace vistrel::renderer::rl::gi::maplets
