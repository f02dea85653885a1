// The engine: construction and its start lines, the render thread on the application's window
// (an X window under xvfb-run) and on a surface without a display, frames presented with the
// validation layer on and silent, the hand-shake, a refused second start, resizes, the waits
// and a clean stop.

#include "SystemTestSupport.h"
#include "XTestWindow.h"

#include "system/Console.h"
#include "system/RenderWindow.h"
#include "system/Vistrel.h"

#include "api/public/VistrelExternalWindow.h"
#include "foundation/window/WindowWrapper.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vistrel::renderer::system::testing {
namespace {

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = freshTestFolder();
        build(startCommands(64, 48));
    }
    void TearDown() override
    {
        engine.reset();
        EXPECT_EQ(log.count("Vulkan:Validation Error"), 0u) << "the validation layer stays silent";
    }
    void build(const std::vector<std::wstring>& commands)
    {
        engine.reset();
        VistrelInitParams params = VistrelInitParams::GetDefaultParams(1, vistrel::testing::binaryDir() / "lib",
                                                                       commands, folder / "user", L"");
        engine = std::make_unique<Vistrel>(params);
    }
    // Starts rendering into `window` (null: without a display) of the given size.
    void start(const VistrelExternalWindow* window, int width = 64, int height = 48)
    {
        const float ratio = 1.0f;
        engine->setWindowToBeRenderedIntoAsync(nullptr, const_cast<VistrelExternalWindow*>(window),
                                               vistrel::api::Vec<2, int>{{width, height}}, ratio, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr);
    }

    LogLines log;
    std::filesystem::path folder;
    std::unique_ptr<Vistrel> engine;
};

TEST_F(Engine, BuildsWithoutAWindowAndLogsItsStart)
{
    EXPECT_EQ(engine->getLastError(), "No error");
    EXPECT_FALSE(engine->isRunning());
    EXPECT_EQ(engine->getRenderWindow(), nullptr);
    const std::string version = engine->getVersion();
    EXPECT_GT(version.size(), std::string(" (Release)").size());
    EXPECT_EQ(version.substr(version.size() - 10), " (Release)");
    EXPECT_TRUE(log.contains("Starting Vistrel " + version));
    EXPECT_TRUE(log.contains("Max number of threads available: "));
    EXPECT_EQ(engine->getCVarRegistry().r_vkEnableValidationLayers.value, 1) << "start commands ran at once";
    EXPECT_TRUE(log.contains("could not load config ")) << "the default pre-start files are absent";
    engine->resizeWindow(100, 100);
    EXPECT_TRUE(engine->getCommandHandler().checkIfDrained()) << "no window: nothing is queued";
}

TEST_F(Engine, WritesTheManualAndTheValuesIntoTheWorkingFolder)
{
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path working = folder / "working";
    std::filesystem::create_directories(working);
    std::filesystem::current_path(working);
    CVarRegistry& registry = engine->getCVarRegistry();
    registry.g_writeManual.set(true, SignalingMode::Emit);
    const auto manual = working / "CMDManual.txt";
    const auto publicSize = std::filesystem::file_size(manual);
    registry.g_writeManual.set(false, SignalingMode::Emit);
    EXPECT_GT(std::filesystem::file_size(manual), publicSize) << "0 writes every variable";
    registry.g_dumpValues.trigger();
    std::filesystem::current_path(before);
    EXPECT_NE(readText(working / "CMDValues.txt").find("g_delay 0"), std::string::npos);
}

TEST_F(Engine, PresentsFramesWithoutADisplay)
{
    start(nullptr);
    ASSERT_TRUE(engine->isRunning());
    std::shared_ptr<RenderWindow> window = engine->getRenderWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->waitForNumFramesRendered(3));
    EXPECT_GE(window->getPresentedFrameCount(), 3u) << "each frame cleared and presented an image";
    EXPECT_TRUE(engine->isUsingVulkan());
    EXPECT_TRUE(log.contains("Enabling Vulkan-only mode"));
    EXPECT_TRUE(log.contains("Found required layer")) << "the validation layer is on";
    window.reset();
    engine->closeWindowAsync();
    engine.reset();
    EXPECT_TRUE(log.contains("Shutting down Vistrel"));
}

TEST_F(Engine, PresentsFramesOnTheApplicationsXWindow)
{
    XWindow x(80, 60);
    if (!x.valid()) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    const VistrelExternalWindow handle = x.handle();
    start(&handle, 80, 60);
    std::shared_ptr<RenderWindow> window = engine->getRenderWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->waitForNumFramesRendered(3));
    EXPECT_GE(window->getPresentedFrameCount(), 3u);
    window.reset();
    engine.reset();
}

// The frame passes' GPU times as the profiling commands show them: the next frame's table, or the
// table of every 100 frames, in the console and the log, or every frame's times in the log; they
// arrive frames after the command.
TEST_F(Engine, TheProfilingCommandsShowEachPasssTime)
{
    struct Case {
        const char* command;
        // A line that shows up (in the console, or else in the log) and a pass it names.
        const char* line;
        bool inConsole;
    };
    for (const Case& test : {Case{"r_logNextFrame", "GPU time of each pass of frame", true},
                             Case{"r_profiler 1", "GPU time of each pass over the last 100 frames", true},
                             Case{"r_profilerLog 1", "Pass times, frame", false}}) {
        SCOPED_TRACE(test.command);
        build(startCommands(64, 48));
        start(nullptr);
        std::shared_ptr<RenderWindow> window = engine->getRenderWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
        window->enqueueConsoleCommand(test.command, nullptr, nullptr);
        const auto shown = [&] {
            if (!test.inConsole) {
                return log.contains(test.line) ? log.count("LoadingScreen") > 0 : false;
            }
            const std::vector<Console::Line> lines = engine->getConsole().getHistory();
            const auto has = [&](const char* text) {
                return std::any_of(lines.begin(), lines.end(), [&](const Console::Line& line) {
                    return line.text.find(text) != std::string::npos;
                });
            };
            return has(test.line) && has("Interface") && has("Console");
        };
        // Waits for frames, not for time: the times come back a few frames after the one drawn.
        for (int frame = 0; frame < 300 && !shown(); ++frame) {
            ASSERT_TRUE(window->waitForNumFramesRendered(1));
        }
        EXPECT_TRUE(shown());
        window.reset();
        engine->closeWindowAsync();
        engine.reset();
    }
}

TEST_F(Engine, ASecondStartIsRefusedAndLeavesTheFirstRunning)
{
    start(nullptr);
    try {
        start(nullptr);
        FAIL() << "the second start was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "There is already an Vistrel window open!");
    }
    EXPECT_TRUE(engine->isRunning());
    engine->closeWindowAsync();
    EXPECT_THROW(start(nullptr), std::runtime_error) << "also after the loop has ended";
}

TEST_F(Engine, AFailureWhileTheWindowIsBuiltReachesTheStarter)
{
    build({L"crash_sim 1 1"});
    EXPECT_ANY_THROW(start(nullptr));
    EXPECT_FALSE(engine->isRunning());
    EXPECT_EQ(engine->getRenderWindow(), nullptr);
    EXPECT_TRUE(log.contains("Triggering requested exception in phase"));
    EXPECT_THROW(start(nullptr), std::runtime_error) << "one render thread per engine";
}

TEST_F(Engine, ResizesInALaterFrameAndQueuedCommandsRunOnTheRenderThread)
{
    start(nullptr);
    std::shared_ptr<RenderWindow> window = engine->getRenderWindow();
    engine->resizeWindow(96, 72);
    auto event = std::make_shared<vistrel::Event>();
    auto failure = std::make_shared<std::string>();
    window->enqueueConsoleCommand("g_delay 1", event, failure);
    event->waitOne();
    EXPECT_EQ(event->getCount(), 1u);
    EXPECT_TRUE(failure->empty());
    EXPECT_EQ(engine->getCVarRegistry().g_delay.value, 1);
    const glm::ivec2 size = engine->getCVarRegistry().r_windowResolution.value;
    EXPECT_EQ(size, glm::ivec2(96, 72));
    EXPECT_EQ(window->getWindowWrapper().getContentSize(), glm::ivec2(96, 72));
    EXPECT_TRUE(window->waitForNumFramesRendered(2)) << "frames go on at the new size";
}

// A window whose start size is not the default resolution is drawn at its own size from the
// first frame on (before, the views kept the rendering resolution, squeezed into the window, until
// its first resize); a fixed rendering resolution stays as it is (a small one given at the start:
// the default 1280 x 720 took seconds a frame on the software device).
TEST_F(Engine, TheViewsAreDrawnAtTheWindowsStartSizeFromTheFirstFrame)
{
    struct Case {
        bool fixed;
        glm::ivec2 rendering;
    };
    for (const Case& c : {Case{false, glm::ivec2(96, 72)}, Case{true, glm::ivec2(128, 80)}}) {
        SCOPED_TRACE(c.fixed ? "fixed rendering resolution" : "following the window");
        build({L"r_vkEnableValidationLayers 1", L"g_displayLoadingScreen 0", L"r_sunShadowResolution 128",
               L"cu_genRes 64", L"r_renderingResolution 128 80",
               c.fixed ? L"r_fixedRenderingResolution 1" : L"r_fixedRenderingResolution 0"});
        start(nullptr, 96, 72);
        std::shared_ptr<RenderWindow> window = engine->getRenderWindow();
        ASSERT_NE(window, nullptr);
        // Read once the window is built, before its first frame could see any resize.
        EXPECT_EQ(engine->getCVarRegistry().r_windowResolution.value, glm::ivec2(96, 72));
        EXPECT_EQ(engine->getCVarRegistry().r_renderingResolution.value, c.rendering);
        EXPECT_TRUE(window->waitForNumFramesRendered(1));
        window.reset();
        engine.reset();
    }
}
// The GPU-loss commands lose the device: the render loop ends with the loss recorded as a lost
// context ("Vulkan Error: ... at wait for fences."). This machine's device never resets itself
// and goes on with the endless pass for ever, so the loss is seen when the executor's wait for the
// GPU runs out: here after the 3 s the console variable gives (20 s unless given). Each command runs
// in a child process, which says what it logged and recorded and then leaves without waiting for
// the device.
TEST_F(Engine, TheGpuLossCommandsLoseTheDeviceAndEndTheRenderLoop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* command;
        const char* warning;
    };
    std::vector<std::wstring> commands = startCommands(64, 48);
    commands.push_back(L"r_vkGpuWaitTimeout 3000");
    for (const Case& c :
         {Case{"crash_context_loss", "Triggering context loss"}, Case{"crash_device_loss", "Triggering device loss"}}) {
        SCOPED_TRACE(c.command);
        EXPECT_EXIT(
            {
                build(commands);
                start(nullptr);
                std::shared_ptr<RenderWindow> window = engine->getRenderWindow();
                if (window == nullptr || !window->waitForNumFramesRendered(1)) {
                    std::_Exit(1);
                }
                window->enqueueConsoleCommand(c.command, nullptr, nullptr);
                // Until the loop has ended (a wait cut short by its end answers false).
                const bool running = window->waitForNumFramesRendered(1000000);
                const char* lost = "context lost: Vulkan Error: vk::Device::waitForFences: ErrorDeviceLost at wait "
                                   "for fences.";
                const char* waited = "The GPU did not finish within 3000 ms";
                std::fprintf(stderr, "warned %d, waited %d, lost %d, loop ended %d\n", int(log.count(c.warning)),
                             int(log.count(waited)), int(log.count(lost)), int(!running));
                std::fflush(stderr);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "warned 1, waited 1, lost 1, loop ended 1");
    }
}

TEST_F(Engine, WaitsEndWhenTheLoopEnds)
{
    start(nullptr);
    std::shared_ptr<RenderWindow> window = engine->getRenderWindow();
    engine->getCVarRegistry().g_delay.set(20, SignalingMode::Silent);
    std::thread quitter([this] { engine->closeWindowAsync(); });
    const bool completed = window->waitForNumFramesRendered(1000);
    quitter.join();
    EXPECT_FALSE(completed) << "a wait cut short by the end of the loop is not a success";
    EXPECT_FALSE(window->waitForNumFramesRendered(1)) << "no wait starts after the end";
}

TEST_F(Engine, TheExitCommandEndsTheLoopAndCallsTheCloseCallback)
{
    static int closeReason = -1;
    VistrelInitParams params = VistrelInitParams::GetDefaultParams(1, vistrel::testing::binaryDir() / "lib",
                                                                   smallViewCommands(64, 48), folder / "user", L"");
    params.onClose = [](int32_t reason) { closeReason = reason; };
    engine = std::make_unique<Vistrel>(params);
    start(nullptr);
    std::shared_ptr<RenderWindow> window = engine->getRenderWindow();
    window->enqueueConsoleCommand("exit", nullptr);
    window.reset();
    engine.reset();
    EXPECT_EQ(closeReason, 0);
}

} // namespace
} // namespace vistrel::renderer::system::testing
