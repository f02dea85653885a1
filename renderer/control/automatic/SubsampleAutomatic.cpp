#include "control/automatic/SubsampleAutomatic.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::world {

SubsampleAutomatic::SubsampleAutomatic(const CVarRegistry& registry, FrameClock clock)
    : m_registry(registry)
    , m_clock(std::move(clock))
{
    m_frameDurations.reserve(30);
}

void SubsampleAutomatic::updateSubsample(bool allowed, bool viewMoved)
{
    if (viewMoved) {
        m_lastViewMove = m_clock.totalElapsed();
    }
    m_moving = m_lastViewMove && m_clock.totalElapsed() - *m_lastViewMove < RestSeconds;
    if (!m_registry.r_subsampleAutomatic.value) {
        m_subsampleFactor = 1.0f;
        m_frameDurations.clear();
        return;
    }
    if (m_registry.r_subsampleDebugOverride.value > 0.0f) {
        m_subsampleFactor = m_registry.r_subsampleDebugOverride.value;
        return;
    }
    const std::optional<double> last = m_clock.lastFrameDuration();
    if (m_registry.vr_hmd.value || !last || !allowed) {
        m_frameDurations.clear();
        return;
    }
    const auto target = static_cast<float>(m_registry.r_subsampleTargetFps.value);
    const double now = m_clock.totalElapsed();
    if (now - m_lastAdjustmentTime <= 0.5) {
        m_frameDurations.push_back(*last);
        return;
    }
    // A frame that took longer than the half second between evaluations never falls within one:
    // such frames count at the evaluations themselves, so that the slowest frames lower the
    // factor too.
    if (m_frameDurations.size() < 5 && *last > 0.5) {
        m_frameDurations.push_back(*last);
    }
    if (m_frameDurations.size() >= 5) {
        float sum = 0.0f;
        for (double duration : m_frameDurations) {
            sum += static_cast<float>(duration);
        }
        const float average = sum / static_cast<float>(m_frameDurations.size());
        const float ratio = (1.0f / target) / (average + 1.1920929e-7f);
        float desired = std::max(std::pow(ratio, 0.55f) * m_subsampleFactor, 0.6f);
        if (1.0f - desired < 0.05f) {
            desired = 1.0f;
        }
        if (std::fabs(m_subsampleFactor - desired) > 0.05f && std::clamp(desired, 0.0f, 1.0f) != m_subsampleFactor) {
            LOGI << "Subsample Automatic, ratio: " << ratio << ", original Factor: " << m_subsampleFactor
                 << ", desired Factor: " << desired;
            m_subsampleFactor = desired;
        }
        m_frameDurations.clear();
    }
    m_lastAdjustmentTime = now;
}

float SubsampleAutomatic::getSubsampleFactor(bool highQualityCapture) const
{
    if (m_registry.vr_hmd.value || m_registry.r_stereoMode.value != 0 || m_registry.r_dlss.value > 0
        || (highQualityCapture && !m_registry.r_subsampleAllowCapturing.value)) {
        return 1.0f;
    }
    // A view at rest is shaded at full resolution; the factor learnt while moving comes back with
    // the next movement. A debug override holds at rest too.
    const bool overridden = m_registry.r_subsampleAutomatic.value && m_registry.r_subsampleDebugOverride.value > 0.0f;
    return m_moving || overridden ? m_subsampleFactor : 1.0f;
}

} // namespace vistrel::renderer::world
