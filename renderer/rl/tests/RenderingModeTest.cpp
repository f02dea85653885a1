// Frame accumulation over a run of evaluated frames: interruptions restart it by their level,
// rest mode and the headset keep it from converging, skip requests and timed interruptions act
// on the right frames, and dependencies raise the level they need.

#include "rl/frame/RenderingMode.h"

#include <gtest/gtest.h>

namespace vistrel::renderer::rl::testing {
namespace {

using Request = RenderingMode::InterruptionRequest;
using State = RenderingMode::FrameAccumulationState;
using settings::QualityState;

// Each test drives a fresh mode on its own registry, so a console variable set in one test does
// not carry over to the next. No renderer or device is involved: the tests raise requests,
// evaluate a frame and read the counters.
class RenderingModeTest : public ::testing::Test {
protected:
    // One evaluated frame of 1/60 s with the window focused and no capture.
    void frame(float seconds = 1.0f / 60.0f, bool focused = true)
    {
        // The last argument is the upsampling factor; 1 leaves the number of convergence frames
        // unscaled.
        mode.processInterruptions(seconds, false, false, focused, 1.0f);
    }
    // Frames until the image converges, at most `limit`; answers how many it took.
    int framesUntilConverged(int limit = 100)
    {
        // A frame is evaluated before the state is read, so the smallest answer is 1 and -1 can
        // only mean that the limit ran out. Callers that need a converged image therefore assert a
        // result above 0.
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (mode.getFrameAccumulationState() == State::CONVERGED) {
                return i;
            }
        }
        return -1;
    }

    // Declared before the mode, which is built on it and must be destroyed first.
    CVarRegistry registry;
    RenderingMode mode{registry};
};

// With the default settings the run takes 19 frames: one restarted, one interrupted, sixteen
// converging with samples 0 to 15, and then the first converged one.
TEST_F(RenderingModeTest, ASceneChangeRestartsThenConvergesAfterTheConvergenceFrames)
{
    mode.interrupt(Request::SCENE_CHANGE);
    frame();
    EXPECT_EQ(mode.getFrameAccumulationState(), State::RESTARTED);
    EXPECT_EQ(mode.getAccumulationFrameCounter(), 0);
    EXPECT_EQ(mode.getConvergenceFrameCounter(), -1);
    frame();
    EXPECT_EQ(mode.getFrameAccumulationState(), State::INTERRUPTED) << "the first accumulated frame";
    EXPECT_EQ(mode.getAccumulationFrameCounter(), 1);
    frame();
    EXPECT_EQ(mode.getFrameAccumulationState(), State::CONVERGING);
    EXPECT_EQ(mode.getQualityState(), QualityState::HQ);
    EXPECT_EQ(mode.currentFrameSampleIndex(), 0u);
    EXPECT_FALSE(mode.isSkipRenderPipelineFrame());
    for (int i = 1; i < 16; ++i) {
        frame();
        EXPECT_EQ(mode.currentFrameSampleIndex(), unsigned(i));
    }
    // Completion is flagged on the frame of sample 15, which still belongs to the convergence; the
    // state turns to converged, and the pipeline is skipped, one frame later.
    EXPECT_TRUE(mode.isConvergenceCompleteThisFrame());
    frame();
    EXPECT_EQ(mode.getFrameAccumulationState(), State::CONVERGED);
    EXPECT_EQ(mode.getQualityState(), QualityState::DEFAULT);
    EXPECT_TRUE(mode.isSkipRenderPipelineFrame());
    EXPECT_FLOAT_EQ(mode.getFrameAccumulationPercentage(), 1.0f);
}

TEST_F(RenderingModeTest, MovementRestartsConvergenceButKeepsTemporalAccumulation)
{
    ASSERT_GT(framesUntilConverged(), 0);
    const int accumulated = mode.getAccumulationFrameCounter();
    mode.interrupt(Request::MOVEMENT);
    frame();
    EXPECT_EQ(mode.getFrameAccumulationState(), State::INTERRUPTED);
    // The moving frame itself still counts as accumulated, whereas a scene change would have set
    // this counter back to 0.
    EXPECT_EQ(mode.getAccumulationFrameCounter(), accumulated + 1);
    EXPECT_FALSE(mode.isSkipRenderPipelineFrame());
}

TEST_F(RenderingModeTest, ASkipRequestOnlySkipsAndTheSameFramesSceneChangeWaitsForTheNext)
{
    ASSERT_GT(framesUntilConverged(), 0);
    const int accumulated = mode.getAccumulationFrameCounter();
    mode.interrupt(Request::SKIP_FRAME);
    mode.interrupt(Request::SCENE_CHANGE);
    frame();
    EXPECT_TRUE(mode.isSkipRenderPipelineFrame());
    EXPECT_FALSE(mode.isConvergenceCompleteThisFrame());
    // A converged image also skips, but reports 1.0 here; the 0 tells a requested skip from a
    // converged one.
    EXPECT_FLOAT_EQ(mode.getFrameAccumulationPercentage(), 0.0f);
    EXPECT_EQ(mode.getAccumulationFrameCounter(), accumulated);
    // The skipped frame uses up only the skip request, so the scene change is not lost and
    // restarts accumulation on the next frame.
    EXPECT_EQ(mode.getPendingInterruption(), Request::SCENE_CHANGE);
    frame();
    EXPECT_EQ(mode.getFrameAccumulationState(), State::RESTARTED);
}

TEST_F(RenderingModeTest, WithoutRollingAverageTheImageConvergesAtOnce)
{
    registry.r_rollingAverageConvergenceFrames.set(0, SignalingMode::Emit);
    frame();
    frame();
    EXPECT_EQ(mode.getFrameAccumulationState(), State::CONVERGED);
    EXPECT_TRUE(mode.isSkipRenderPipelineFrame());
    EXPECT_FLOAT_EQ(mode.getFrameAccumulationPercentage(), 1.0f) << "no division by zero convergence frames";
}

TEST_F(RenderingModeTest, WithAHeadsetTheImageNeverConvergesNorSkips)
{
    registry.vr_hmd.set(true, SignalingMode::Emit);
    // 40 frames are well past the 19 in which the default settings converge after a scene change.
    for (int i = 0; i < 40; ++i) {
        frame();
        EXPECT_EQ(mode.getConvergenceFrameCounter(), -1);
        EXPECT_FALSE(mode.isSkipRenderPipelineFrame());
    }
}

TEST_F(RenderingModeTest, ForcedQualityModeWinsOverTheCounters)
{
    registry.r_forceQualityMode.set(2, SignalingMode::Emit);
    // Left to the counters, the quality would go through HQ and back to DEFAULT within this many
    // frames.
    for (int i = 0; i < 20; ++i) {
        frame();
        EXPECT_EQ(mode.getQualityState(), QualityState::HQ_CAPTURING);
    }
}

TEST_F(RenderingModeTest, RestModeDecidesWhetherStillFramesConverge)
{
    registry.r_restmode.set(0, SignalingMode::Emit);
    EXPECT_EQ(framesUntilConverged(40), -1);
    registry.r_restmode.set(1, SignalingMode::Emit);
    EXPECT_EQ(framesUntilConverged(40), -1) << "focused window";
    for (int i = 0; i < 20; ++i) {
        // Under rest mode 1 the focus decides: the same still frames that did not converge above
        // do so once the window is unfocused.
        frame(1.0f / 60.0f, false);
    }
    EXPECT_EQ(mode.getFrameAccumulationState(), State::CONVERGED);
    EXPECT_EQ(mode.getAutoRestmodeBasedInterruption(true, true), Request::NONE) << "captures never rest-interrupt";
}

TEST_F(RenderingModeTest, ATimedInterruptionCoversTheFramesItsTimeLasts)
{
    ASSERT_GT(framesUntilConverged(), 0);
    // The frame's time is taken off before the check: after 0.2 s and 0.4 s some of the 0.5 s is
    // left, while the third frame reaches 0.6 s and already takes convergence sample 0.
    mode.interuptForSeconds(0.5f);
    frame(0.2f);
    EXPECT_EQ(mode.getConvergenceFrameCounter(), -1);
    frame(0.2f);
    EXPECT_EQ(mode.getConvergenceFrameCounter(), -1);
    frame(0.2f);
    EXPECT_EQ(mode.getConvergenceFrameCounter(), 0);
}

TEST_F(RenderingModeTest, UpsamplingQuadruplesTheConvergenceFramesAtFactorTwo)
{
    mode.interrupt(Request::SCENE_CHANGE);
    int completeAt = -1;
    for (int i = 0; i < 80; ++i) {
        // Called directly because the fixture's helper fixes the factor at 1.
        mode.processInterruptions(0.0f, false, false, true, 2.0f);
        if (mode.isConvergenceCompleteThisFrame()) {
            completeAt = mode.getConvergenceFrameCounter();
        }
    }
    // Factor 2 scales both axes, so 16 * 2 * 2 = 64 frames are needed, and a counter that starts
    // at 0 ends at 63. The 80 frames leave room for the two before convergence starts.
    EXPECT_EQ(completeAt, 63);
}

TEST_F(RenderingModeTest, TheFramesOwnDecisionsEndWithTheFrameAndWhatWasRaisedForTheNextStays)
{
    // The frame whose convergence completes: its flag ends with it, the counters stay.
    mode.interrupt(Request::SCENE_CHANGE);
    frame();
    EXPECT_EQ(mode.getFrameInterruption(), Request::SCENE_CHANGE);
    mode.invalidateInternalState();
    EXPECT_EQ(mode.getFrameInterruption(), Request::NONE);
    // The bound on the accumulation counter ends the loop if completion is never flagged; the
    // assertion after it then reports the failure.
    while (!mode.isConvergenceCompleteThisFrame() && mode.getAccumulationFrameCounter() < 100) {
        frame();
    }
    ASSERT_TRUE(mode.isConvergenceCompleteThisFrame());
    const int convergence = mode.getConvergenceFrameCounter();
    // Raised while the frame runs: meant for the next one.
    mode.interrupt(Request::MOVEMENT);
    // Ending the frame clears what that frame had decided but must leave the pending request, or
    // movement raised during rendering would be lost.
    mode.invalidateInternalState();
    EXPECT_FALSE(mode.isConvergenceCompleteThisFrame()) << "read between two frames";
    EXPECT_EQ(mode.getConvergenceFrameCounter(), convergence);
    EXPECT_EQ(mode.getFrameAccumulationState(), State::CONVERGING);
    EXPECT_EQ(mode.getPendingInterruption(), Request::MOVEMENT);
    frame();
    EXPECT_EQ(mode.getFrameInterruption(), Request::MOVEMENT);
    EXPECT_EQ(mode.getConvergenceFrameCounter(), -1) << "the next frame took the movement";
    mode.invalidateInternalState();

    // A skipped frame skips only itself.
    mode.interrupt(Request::SKIP_FRAME);
    frame();
    EXPECT_TRUE(mode.isSkipRenderPipelineFrame());
    // A skip is reported through its own flag and not as the frame's interruption.
    EXPECT_EQ(mode.getFrameInterruption(), Request::NONE);
    mode.invalidateInternalState();
    EXPECT_FALSE(mode.isSkipRenderPipelineFrame()) << "the image has not converged";
    frame();
    EXPECT_FALSE(mode.isSkipRenderPipelineFrame());
    // The movement frame left the counter at -1. Had the skipped frame counted as a sample, this
    // would read 1.
    EXPECT_EQ(mode.getConvergenceFrameCounter(), 0) << "accumulation went on after the skipped frame";
}

// Records the request it is asked about and gives a preset answer. The recorded value starts as
// SKIP_FRAME, which the test does not raise, so a dependency that was not asked cannot pass for
// one that received MOVEMENT.
struct FixedDependency : FrameAccumulationDependency {
    Request answer = Request::NONE;
    Request received = Request::SKIP_FRAME;
    Request processInterruptions(Request request) override
    {
        received = request;
        return answer;
    }
};

TEST_F(RenderingModeTest, DependenciesAreAskedAndTheirLevelWins)
{
    ASSERT_GT(framesUntilConverged(), 0);
    FixedDependency first, second;
    second.answer = Request::FLUSH_TEMPORAL_BUFFERS;
    // Registered by address, so both are unregistered again before these locals go out of scope.
    mode.registerFrameAccumulationDependency(&first);
    mode.registerFrameAccumulationDependency(&second);
    mode.interrupt(Request::MOVEMENT);
    frame();
    EXPECT_EQ(first.received, Request::MOVEMENT);
    EXPECT_EQ(second.received, Request::MOVEMENT);
    // Movement alone would give INTERRUPTED; the restart comes from the second dependency's
    // stronger answer, which the first one's NONE does not lower.
    EXPECT_EQ(mode.getFrameAccumulationState(), State::RESTARTED);
    FixedDependency never;
    // Removing a dependency that was not registered must be harmless.
    mode.unregisterFrameAccumulationDependency(&never);
    mode.unregisterFrameAccumulationDependency(&second);
    mode.unregisterFrameAccumulationDependency(&first);
    frame();
    frame();
    // Two frames after a restart convergence begins, which also shows that the second dependency
    // is no longer asked: its answer would have restarted accumulation each time.
    EXPECT_EQ(mode.getFrameAccumulationState(), State::CONVERGING);
}

TEST_F(RenderingModeTest, ConsoleVariablesInterruptByTheirGroup)
{
    struct Case {
        CVarBase* variable;
        std::string value;
        Request expected;
    };
    const Case table[] = {
        {&registry.r_fov, "70", Request::MOVEMENT},
        {&registry.r_restmode, "2", Request::NONE},
        {&registry.sys_spec, "1", Request::SCENE_CHANGE},
        {&registry.r_skyBoxFile, "", Request::SCENE_CHANGE},
        {&registry.r_polystyrolMode, "1", Request::SCENE_CHANGE},
    };
    for (const Case& c : table) {
        // Consumes the request left by the previous row; otherwise the MOVEMENT from r_fov would
        // still be pending when r_restmode is expected to raise nothing.
        frame();
        c.variable->parseAndSet(c.value);
        // Read without evaluating a frame in between, since the frame would take the request.
        EXPECT_EQ(mode.getPendingInterruption(), c.expected) << c.variable->getName() << " " << c.value;
    }
}

} // namespace
} // namespace vistrel::renderer::rl::testing
