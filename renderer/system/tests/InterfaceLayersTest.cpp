// The camera and date layers of a running render window: requests applied in the next frame,
// change reports with the heavy-field interval, date requests reaching the time of day, and the
// frame watchdog.

#include "SystemTestSupport.h"

#include "system/RenderWindow.h"
#include "system/Vistrel.h"

#include "foundation/threading/Event.h"
#include "foundation/threading/IWatchdog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace {

std::atomic<int> g_reports{0};
std::atomic<uint16_t> g_reportedMask{0};
std::atomic<int> g_errors{0};

class Layers : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_reports = 0;
        g_reportedMask = 0;
        folder = freshTestFolder();
        VistrelInitParams params = VistrelInitParams::GetDefaultParams(1, vistrel::testing::binaryDir() / "lib",
                                                                       smallViewCommands(32, 32), folder / "user", L"");
        engine = std::make_unique<Vistrel>(params);
        const float ratio = 1.0f;
        engine->setWindowToBeRenderedIntoAsync(
            nullptr, nullptr, vistrel::api::Vec<2, int>{{32, 32}}, ratio, nullptr, nullptr, nullptr, nullptr, nullptr,
            +[](const EngineErrorState&) {
                ++g_errors;
                return false;
            });
        window = engine->getRenderWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        window.reset();
        engine.reset();
    }
    void frames(size_t n) { ASSERT_TRUE(window->waitForNumFramesRendered(n)); }

    LogLines log;
    std::filesystem::path folder;
    std::unique_ptr<Vistrel> engine;
    std::shared_ptr<RenderWindow> window;
};

TEST_F(Layers, CameraRequestsMergeUntilTheFrameAppliesThem)
{
    CameraAPILayer& layer = window->getCameraApiLayer();
    CameraParams first;
    first.setPosition(1, 1, 1);
    first.setFieldOfView(CameraParams::HORIZONTAL, 0.8f);
    CameraParams second;
    second.setPosition(2, 2, 2);
    second.setProjectionType(CameraParams::ORTHOGRAPHIC);
    layer.addParamsChange(first, 0);
    layer.addParamsChange(second, CAMERA_TRANSITION_INTERRUPT_RENDERING);
    EXPECT_EQ(layer.getCameraParams().getPosition()[0], 2.0f) << "visible at once";
    frames(2);
    const CameraParams applied = window->getCameraParams();
    EXPECT_EQ(applied.getPosition()[0], 2.0f);
    EXPECT_EQ(applied.getFieldOfView(), 0.8f);
    EXPECT_EQ(engine->getCVarRegistry().r_projectionType.value, 1) << "the projection goes to its variable";

    // Switching to the orthographic projection may keep where the viewer stands.
    CameraParams kept;
    kept.setPosition(7, 7, 7);
    kept.setProjectionType(CameraParams::ORTHOGRAPHIC);
    layer.addParamsChange(kept, CAMERA_TRANSITION_KEEP_POSITION_FOR_ORTHO);
    frames(2);
    EXPECT_EQ(window->getCameraParams().getPosition()[0], 2.0f);
}

TEST_F(Layers, HeavyFieldsAreReportedOnlyWithAnInterval)
{
    CameraAPILayer& layer = window->getCameraApiLayer();
    layer.setCameraParamsChangedCallback([](CameraParams params) {
        ++g_reports;
        g_reportedMask |= params.getSetFields();
    });
    // The camera's state at the start is reported first.
    frames(2);
    g_reports = 0;
    g_reportedMask = 0;
    CameraParams move;
    move.setPosition(5, 0, 0);
    layer.addParamsChange(move, 0);
    frames(3);
    EXPECT_EQ(g_reports.load(), 0) << "position changes wait while the interval is -1";
    CameraParams exposure;
    exposure.setExposure(0.9f);
    layer.addParamsChange(exposure, 0);
    frames(2);
    EXPECT_EQ(g_reports.load(), 1);
    EXPECT_EQ(g_reportedMask.load(), CameraParams::EXPOSURE);

    engine->getCVarRegistry().api_cameraHeavyReportInterval.set(0, SignalingMode::Silent);
    frames(1);
    move.setPosition(6, 0, 0);
    layer.addParamsChange(move, 0);
    frames(2);
    EXPECT_TRUE(g_reportedMask.load() & CameraParams::POSITION) << "reported once an interval is set";
}

// The records the date layer's callback received, in order.
std::mutex g_datesMutex;
std::vector<TimeData> g_dates;

std::vector<TimeData> reportedDates()
{
    std::lock_guard lock(g_datesMutex);
    return g_dates;
}

// Whether `reports` hold `request` as made and, after it, the time of day's own record.
void ExpectRequestThenOwnRecord(const std::vector<TimeData>& reports, const TimeData& request, const TimeData& own)
{
    const auto made = std::find(reports.begin(), reports.end(), request);
    ASSERT_NE(made, reports.end()) << "the request as made is told";
    EXPECT_NE(std::find(made, reports.end(), own), reports.end()) << "then the time of day's record";
}

TEST_F(Layers, DateRequestsReachTheTimeOfDayAndAreReportedAsMadeThenAsTaken)
{
    frames(2);
    DateParamsAPILayer& layer = window->getDateParamsAPILayer();
    layer.setCallback([](TimeData date) {
        std::lock_guard lock(g_datesMutex);
        g_dates.push_back(date);
    });
    TimeData date;
    date.day = 9;
    date.month = 3;
    date.year = 2021;
    date.hour = 7.5f;
    date.timeZone = 2.0f;
    layer.setDate(date, DateParamsAPILayer::SetType::Full);
    TimeData zone;
    zone.timeZone = -3.0f;
    layer.setDate(zone, DateParamsAPILayer::SetType::TimeZone);
    frames(2);
    const CVarRegistry& registry = engine->getCVarRegistry();
    const world::TimeOfDay& time = window->getWorld().getTimeOfDay();
    EXPECT_EQ(time.getTimeZone(), -3.0f) << "only the later request of a frame applies";
    EXPECT_EQ(registry.g_timezone.value, -3.0f) << "mirrored in the console";
    EXPECT_NE(time.getDay(), 9);
    const std::vector<TimeData> first = reportedDates();
    EXPECT_EQ(std::find(first.begin(), first.end(), date), first.end()) << "the replaced request is not told";
    ExpectRequestThenOwnRecord(first, zone, time.getAPITimeData());

    layer.setDate(date, DateParamsAPILayer::SetType::DateAndHour);
    frames(2);
    EXPECT_EQ(time.getDay(), 9);
    EXPECT_EQ(time.getHour(), 7.5f);
    EXPECT_EQ(registry.g_hour.value, 7.5f);
    EXPECT_EQ(layer.getDate(), time.getAPITimeData()) << "the next frames take the time of day's own record";
    ExpectRequestThenOwnRecord(reportedDates(), date, time.getAPITimeData());

    // An explicit direction: the time of day takes it, and the console's variable mirrors it.
    TimeData sun;
    sun.sunMode = SUN_FROM_VECTOR;
    sun.sunDirection[0] = 0.6f;
    sun.sunDirection[1] = 0.8f;
    layer.setDate(sun, DateParamsAPILayer::SetType::Full);
    frames(2);
    EXPECT_EQ(time.getSunMode(), world::SunMode::Explicit);
    EXPECT_NEAR(time.getSunVec().x, 0.6f, 1e-5f);
    EXPECT_NEAR(time.getSunVec().y, 0.8f, 1e-5f);
    EXPECT_EQ(registry.g_sunVec.value, time.getSunVec());
    EXPECT_EQ(layer.getDate(), time.getAPITimeData());
    ExpectRequestThenOwnRecord(reportedDates(), sun, time.getAPITimeData());
    layer.setCallback(nullptr);
}

// A date given with a world update is taken in the frame that switches the update in, before
// that frame is drawn: the sky is drawn once for the new date and world. Here the date comes at
// the switch itself, and what the switch queues runs at that frame's end, before the date
// requests that the frame's end takes.
TEST_F(Layers, ADateGivenWithAWorldUpdateIsTakenInTheFrameThatSwitchesItIn)
{
    frames(2);
    const CVarRegistry& registry = engine->getCVarRegistry();
    RenderWindow* const shown = window.get();
    auto hourSeen = std::make_shared<std::atomic<float>>(-1.0f);
    auto switched = std::make_shared<vistrel::Event>(std::chrono::seconds(60));
    TimeData date;
    date.hour = registry.g_hour.value == 9.25f ? 15.75f : 9.25f;
    window->getWorld().switchBufferInNextFrame([shown, hourSeen, switched, date, &registry](int) {
        shown->getDateParamsAPILayer().setDate(date, DateParamsAPILayer::SetType::DateAndHour);
        shown->enqueueLambdaCommand([hourSeen, &registry] { hourSeen->store(registry.g_hour.value); }, switched);
    });
    switched->waitOne();
    EXPECT_EQ(hourSeen->load(), date.hour);
}

TEST_F(Layers, AHungFrameFiresTheWatchdogWhichEndsTheLoop)
{
    g_errors = 0;
    // The first frames build the pipeline's shaders; the short time-out is for frames after them,
    // long enough that a loaded machine's ordinary frame never reaches it.
    frames(3);
    // The tests' device runs on the processor: its frames get five times the variable's seconds,
    // as it compiles its shaders when a frame first runs them.
    EXPECT_EQ(window->getWatchdogTimeout(), std::chrono::seconds(60 * RenderWindow::ProcessorDeviceWatchdogFactor));
    engine->getCVarRegistry().watchdogTimeout.set(1.0f, SignalingMode::Silent);
    frames(1);
    EXPECT_EQ(window->getWatchdogTimeout(), std::chrono::seconds(RenderWindow::ProcessorDeviceWatchdogFactor));
    // The hung frame outlasts the time-out by a second and a half: the watchdog fires within it.
    engine->getCVarRegistry().g_delay.set(6500, SignalingMode::Silent);
    // The loop ends after the frame in which the watchdog fired.
    window->waitForNumFramesRendered(10);
    window.reset();
    engine.reset();
    EXPECT_TRUE(log.contains("Watchdog triggered, writing mini dump file to '"));
    EXPECT_TRUE(log.contains("Done writing mini dump."));
    EXPECT_TRUE(log.contains("Vistrel has detected that an operation takes longer than expected."));
    EXPECT_EQ(g_errors.load(), 1) << "the application's error callback heard of it";
}

TEST(FrameWatchdog, TakesTheWholeSecondsOfItsVariable)
{
    CVarRegistry registry;
    rhi::RendererErrorState errorState(registry, nullptr);
    registry.watchdogTimeout.set(1.5f, SignalingMode::Silent);
    EXPECT_EQ(detail::createFrameWatchdog(registry, errorState)->getTimeout(), std::chrono::milliseconds(1000));
    registry.watchdogTimeout.set(60.0f, SignalingMode::Silent);
    EXPECT_EQ(detail::createFrameWatchdog(registry, errorState)->getTimeout(), std::chrono::milliseconds(60000));
}

} // namespace
} // namespace vistrel::renderer::system::testing
