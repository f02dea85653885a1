#pragma once

// The accumulation state of the whole renderer: while nothing changes, frames keep accumulating
// samples and after a configurable number of frames the image counts as converged (rest mode);
// any change interrupts this, more or less thoroughly by its level. The render window owns it,
// feeds it the frame's interruptions and evaluates them once per frame after prepareFrame; every
// pass reads the counters during the frame. Console variables of three groups raise the pending
// interruption when they change.
//
// Render thread only; takes no lock. Registered dependencies are not owned.

#include "rl/frame/FrameAccumulationDependency.h"
#include "rl/frame/InterruptionRequest.h"
#include "rl/settings/RenderSettingsTypes.h"

#include "cvars/CVarRegistry.h"
#include "foundation/signals/SignalContainer.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vistrel::renderer::rl {

class RenderingMode {
public:
    using InterruptionRequest = rl::InterruptionRequest;

    enum class FrameAccumulationState : uint32_t { RESTARTED = 0, INTERRUPTED = 1, CONVERGING = 2, CONVERGED = 3 };

    explicit RenderingMode(const CVarRegistry& registry);
    RenderingMode(const RenderingMode&) = delete;
    RenderingMode& operator=(const RenderingMode&) = delete;

    // Appends (a second registration appends again); unregistering removes the first entry equal
    // to the pointer and ignores one never registered.
    void registerFrameAccumulationDependency(FrameAccumulationDependency* dependency) const;
    void unregisterFrameAccumulationDependency(FrameAccumulationDependency* dependency) const;

    // SKIP_FRAME sets the skip request; any other value raises the pending level to at least it.
    void interrupt(InterruptionRequest request) noexcept;
    void interuptForSeconds(float seconds) noexcept;
    InterruptionRequest getAutoRestmodeBasedInterruption(bool windowFocused, bool captureActive) const;

    // Once per frame, after the renderer's prepareFrame and before startPipeline.
    void processInterruptions(float frameSeconds, bool captureActive, bool hqCapture, bool windowFocused,
                              float upsampleFactor);
    void evaluateFrameAccumulationState(InterruptionRequest level, bool hqCapture, float upsampleFactor);
    // Answers whether the quality state changed.
    bool updateQualityState(bool hqCapture);
    void onFlushAccumulation() noexcept;
    void evaluateTimedInterruption(float frameSeconds) noexcept;
    // Once per frame, when the frame has ended: what was decided for that frame alone (the level
    // it was interrupted with, its skip, whether its convergence completed) is forgotten, so
    // that nothing read between two frames sees the last frame's decisions. The counters, the
    // quality state and the interruptions raised for the next frame stay.
    void invalidateInternalState() noexcept;

    FrameAccumulationState getFrameAccumulationState() const;
    bool isSkipRenderPipelineFrame() const;
    // False once the frame has ended (invalidateInternalState) until the next evaluation.
    bool isConvergenceCompleteThisFrame() const;
    float getFrameAccumulationPercentage() const;
    bool isTemporalBufferRecacheComplete() const;
    unsigned currentFrameSampleIndex() const;
    settings::QualityState getQualityState() const noexcept { return m_qualityState; }
    // While one lives the quality state reads as a high-quality capture's, so that the passes
    // choose their capture variants (whose pipelines are made ahead of a capture); the state
    // before comes back at its end.
    class CaptureQualityScope {
    public:
        explicit CaptureQualityScope(RenderingMode& mode) noexcept
            : m_mode(mode)
            , m_before(std::exchange(mode.m_qualityState, settings::QualityState::HQ_CAPTURING))
        {
        }
        ~CaptureQualityScope() { m_mode.m_qualityState = m_before; }
        CaptureQualityScope(const CaptureQualityScope&) = delete;
        CaptureQualityScope& operator=(const CaptureQualityScope&) = delete;

    private:
        RenderingMode& m_mode;
        settings::QualityState m_before;
    };
    bool isFirstCapturingConvergenceFrame() const;
    static size_t GeneratePerFrameRandomNumberGenerationSeed(size_t value) noexcept { return value; }

    int getConvergenceFrameCounter() const noexcept { return m_convergenceFrameCounter; }
    int getAccumulationFrameCounter() const noexcept { return m_accumulationFrameCounter; }
    InterruptionRequest getPendingInterruption() const noexcept { return m_pendingInterruption; }
    // The level the evaluation of this frame applied (its request and its dependencies' answers);
    // NONE in a skipped frame and once the frame has ended.
    InterruptionRequest getFrameInterruption() const noexcept { return m_frameInterruption; }

private:
    void raise(InterruptionRequest level) noexcept;
    void connectGroups();
    int convergenceFrames() const;
    bool converging() const;
    settings::QualityState qualityFor(bool hqCapture) const;

    SignalContainer m_connections;
    const CVarRegistry& m_registry;
    bool m_skipRequested = false;
    bool m_skippingThisFrame = false;
    settings::QualityState m_qualityState = settings::QualityState::DEFAULT;
    InterruptionRequest m_pendingInterruption = InterruptionRequest::NONE;
    InterruptionRequest m_frameInterruption = InterruptionRequest::NONE;
    // The frame evaluated last has ended: its per-frame answers are void.
    bool m_frameEnded = false;
    int32_t m_convergenceFrameCounter = 0;
    int32_t m_accumulationFrameCounter = 0;
    float m_upsampleFactor = 1.0f;
    float m_timedInterruption = 0.0f;
    mutable std::vector<FrameAccumulationDependency*> m_dependencies;
};

} // namespace vistrel::renderer::rl
