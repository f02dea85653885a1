#include "RhiTestSupport.h"

#include "cvars/CVarRegistry.h"
#include "foundation/threading/IWatchdog.h"
#include "rhi/RendererErrorState.h"

#include <gtest/gtest.h>

#include <thread>

namespace rhi_test::error_state {

using Kind = RendererErrorState::ErrorStateType;

// The host's callback. The C interface's record is opaque here, so the reporter stands in for
// the host: it records what it was given and answers as the test asks.
struct HostAnswers {
    static inline int calls = 0;
    static inline bool answer = false;
    static inline std::vector<std::pair<Kind, ErrorRecoverSuggestion>> reports;
    static bool callback(const EngineErrorState&) { return answer; }
};

class RecordingWatchdog : public IWatchdog {
public:
    void setTimeout(std::chrono::milliseconds) override {}
    std::chrono::milliseconds getTimeout() const override { return std::chrono::milliseconds(0); }
    void setTimeoutHandler(std::function<void()>) override {}
    void start() override {}
    void notify() override { events.push_back("notify"); }
    void pause() override { events.push_back("pause"); }
    void resume() override { events.push_back("resume"); }
    void stop() override {}
    bool isRunning() const override { return true; }
    std::vector<std::string> events;
};

class RendererErrorStateTest : public ::testing::Test {
protected:
    RendererErrorStateTest()
    {
        HostAnswers::calls = 0;
        HostAnswers::answer = false;
        HostAnswers::reports.clear();
    }

    void attachHost(RendererErrorState& state)
    {
        state.setOnRendererErrorCallback(&HostAnswers::callback);
        state.setHostErrorReporter(
            [](RendererErrorCallback callback, const RendererErrorState::RendererErrorReport& report) {
                ++HostAnswers::calls;
                HostAnswers::reports.emplace_back(report.kind, report.suggestion);
                EXPECT_EQ(report.gpuMode, GpuMode::UNDETERMINED);
                EXPECT_EQ(callback, &HostAnswers::callback);
                return HostAnswers::answer;
            });
    }

    CVarRegistry registry;
};

TEST_F(RendererErrorStateTest, SuppressedNonCriticalErrorsAreLoggedAndCleared)
{
    RendererErrorState state(registry, nullptr);
    attachHost(state);
    LogCapture log;
    state.setLastError(Kind::GraphicsApiError, "clear failed");
    EXPECT_TRUE(log.contains("Graphics API error: clear failed"));
    EXPECT_TRUE(log.contains("Error kind: NO_RECOVER"));
    EXPECT_FALSE(state.hasError());
    EXPECT_EQ(state.getLastErrorType(), Kind::NoError);
    EXPECT_EQ(HostAnswers::calls, 0);
}

TEST_F(RendererErrorStateTest, ALostDeviceWithoutCallbackCloses)
{
    RendererErrorState state(registry, nullptr);
    EXPECT_THROW(state.setLastError(Kind::ContextLost, "device lost"), RendererErrorInstantCloseException);
    EXPECT_TRUE(state.isContextLost());
    EXPECT_TRUE(state.hasCriticalError());
    EXPECT_EQ(state.getLastErrorType(), Kind::ContextLost);
    EXPECT_TRUE(state.isCloseRequested());
    state.flushErrorState();
    EXPECT_EQ(state.getLastErrorType(), Kind::ContextLost) << "critical errors stay";
    try {
        state.setLastError(Kind::ContextLost, "again");
    } catch (const RendererErrorInstantCloseException& exception) {
        EXPECT_STREQ(exception.what(), "Close on RendererError!");
    }
}

TEST_F(RendererErrorStateTest, ProgressRestartsTheWatchdogsCountdownWhereThereIsOne)
{
    RendererErrorState state(registry, nullptr);
    state.notifyProgress();
    auto watchdog = std::make_shared<RecordingWatchdog>();
    state.setWatchdog(watchdog);
    state.notifyProgress();
    EXPECT_EQ(watchdog->events, (std::vector<std::string>{"notify"}));
}

TEST_F(RendererErrorStateTest, TheHostIsAskedOnceWithItsSuggestion)
{
    RendererErrorState state(registry, nullptr);
    attachHost(state);
    auto watchdog = std::make_shared<RecordingWatchdog>();
    state.setWatchdog(watchdog);
    state.setLastError(Kind::FramebufferError, "no target");
    ASSERT_EQ(HostAnswers::calls, 1);
    EXPECT_EQ(HostAnswers::reports[0].second, ErrorRecoverSuggestion::RESTART);
    EXPECT_FALSE(state.hasError());
    EXPECT_EQ(watchdog->events, (std::vector<std::string>{"pause", "resume"}));

    HostAnswers::answer = true;
    EXPECT_THROW(state.setLastError(Kind::FramebufferError, "no target"), RendererErrorInstantCloseException);
    EXPECT_EQ(state.getLastErrorType(), Kind::NoError) << "cleared before the close";
}

TEST_F(RendererErrorStateTest, WithoutCallbackNonCriticalErrorsWaitForFlush)
{
    RendererErrorState state(registry, nullptr);
    state.setLastError(Kind::FramebufferError, "no target");
    EXPECT_TRUE(state.hasError());
    EXPECT_EQ(state.getLastErrorDescription(), "no target");
    state.flushErrorState();
    EXPECT_FALSE(state.hasError());
}

TEST_F(RendererErrorStateTest, SuppressionKeepsCriticalErrorsWithoutClosing)
{
    RendererErrorState state(registry, nullptr);
    attachHost(state);
    registry.r_rendererErrorSuppressLevel.set(4, SignalingMode::Silent);
    EXPECT_NO_THROW(state.setLastError(Kind::ResourceAllocationError, "out of memory"));
    EXPECT_EQ(state.getLastErrorType(), Kind::ResourceAllocationError);
    EXPECT_EQ(HostAnswers::calls, 0);
}

TEST_F(RendererErrorStateTest, CallbackIsStoredOnce)
{
    RendererErrorState state(registry, nullptr);
    EXPECT_TRUE(state.setOnRendererErrorCallback(nullptr));
    EXPECT_TRUE(state.setOnRendererErrorCallback(&HostAnswers::callback));
    EXPECT_FALSE(state.setOnRendererErrorCallback(+[](const EngineErrorState&) { return true; }));
    state.setHostErrorReporter([](RendererErrorCallback callback, const RendererErrorState::RendererErrorReport&) {
        return callback == &HostAnswers::callback ? false : true;
    });
    EXPECT_NO_THROW(state.setLastError(Kind::ShaderCompilerError, "bad shader"));
}

TEST_F(RendererErrorStateTest, MemoryPressureTurnsTheSuggestionToRestart)
{
    FakeRenderExecutor executor(registry);
    auto allocator = std::make_shared<FakeAllocator>(executor, registry);
    const std::weak_ptr<GPUResourceAllocator> weak = allocator;
    EXPECT_EQ(detail::getApiErrorRecoverSuggestion(Kind::ShaderCompilerError, weak),
              ErrorRecoverSuggestion::NO_RECOVER);
    allocator->getMemoryTracker().require(nullptr, MemoryAmount(uint64_t{1} << 40));
    EXPECT_EQ(detail::getApiErrorRecoverSuggestion(Kind::ShaderCompilerError, weak), ErrorRecoverSuggestion::RESTART);
    EXPECT_EQ(detail::getApiErrorRecoverSuggestion(Kind::RendererFrozen, {}), ErrorRecoverSuggestion::RESTART);
    EXPECT_EQ(detail::toString(static_cast<ErrorRecoverSuggestion>(5)), "UNKNOWN");
    TextureBase::ResetApiLimits();
}

TEST_F(RendererErrorStateTest, PrefixesPerKind)
{
    EXPECT_STREQ(RendererErrorState::GetLogPrefix(Kind::ContextLost), "OpenGL/Vulkan context lost: ");
    EXPECT_STREQ(RendererErrorState::GetLogPrefix(Kind::ResourceAllocationNonFatal), "Resource Allocation Error: ");
    EXPECT_STREQ(RendererErrorState::GetLogPrefix(static_cast<Kind>(15)), "");
    for (Kind kind : {Kind::IncompatibleGraphicsCard, Kind::IncompatibleGraphicsDriver, Kind::ResourceAllocationError,
                      Kind::ContextLost}) {
        EXPECT_TRUE(RendererErrorState::IsCritical(kind));
    }
    EXPECT_FALSE(RendererErrorState::IsCritical(Kind::RendererFrozen));
}

TEST_F(RendererErrorStateTest, TheWatchdogThreadMayRecordWhileTheRenderThreadDoes)
{
    RendererErrorState state(registry, nullptr);
    std::thread watchdog([&state] {
        for (int i = 0; i < 200; ++i) {
            state.setLastError(Kind::RendererFrozen, "frozen");
        }
    });
    for (int i = 0; i < 200; ++i) {
        state.setLastError(Kind::FramebufferError, "framebuffer");
        state.flushErrorState();
    }
    watchdog.join();
    const Kind last = state.getLastErrorType();
    EXPECT_TRUE(last == Kind::RendererFrozen || last == Kind::NoError || last == Kind::FramebufferError);
}

} // namespace rhi_test::error_state
