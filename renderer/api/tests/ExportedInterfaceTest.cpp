// The renderer driven as the application drives it, through the exported functions alone:
// start on an X window (under xvfb-run) and without a display, frames, console commands and
// command files, the camera and the date read back, the waits, a clean stop; and for each
// family the answers to a missing handle, to bad arguments and to a stale handle.

#include "ApiTestSupport.h"

#include <xcb/xcb.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace vistrel::api_testing {
namespace {

// Callbacks the application does not provide. A start takes the address of each of these
// variables, so it receives a valid pointer to a null function pointer. That is accepted, while a
// null in place of the address is refused with INVALID_PARAMETER.
void (*const NoMouseLock)(void*, bool) = nullptr;
bool (*const NoMouseLockQuery)(void*) = nullptr;
float (*const NoDpi)(void*) = nullptr;
void (*const NoCaption)(void*, const wchar_t*, unsigned long long) = nullptr;
void (*const NoPosition)(void*, int&, int&) = nullptr;

// The callbacks are plain function pointers, made from lambdas without captures, so they can only
// count into globals. The counters are atomic so that a report from another thread can be read by
// the test without a data race.
std::atomic<int> g_exposureReports{0};
std::atomic<int> g_dateReports{0};

// Gives each test its own initialized engine that is not yet rendering. The test body calls
// start() when it needs frames, and may uninitialize the engine itself. TearDown stops whatever is
// left and then fails the test if the run logged a validation error.
class ExportedInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs. The handle is then
        // still null, and TearDown checks for that.
        ASSERT_NE(api.module, nullptr) << api.error;
        ASSERT_TRUE(api.error.empty()) << api.error;
        // The folder is named after the running test, so the tests of this fixture do not share an
        // installation.
        installation = makeInstallation(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The first command matters to TearDown: the search for validation errors in the log means
        // something only with the validation layers switched on.
        const wchar_t* commands[] = {L"r_vkEnableValidationLayers 1",
                                     SmallViewCommands[0],
                                     SmallViewCommands[1],
                                     SmallViewCommands[2],
                                     SmallViewCommands[3],
                                     L"waitfor_n_frames 0"};
        ASSERT_EQ(api.Vistrel_Initialize_WithRawInitParams(&handle, 0, installation.wstring().c_str(), commands,
                                                           static_cast<int>(std::size(commands))),
                  OK);
        ASSERT_NE(handle, nullptr);
        // The log may already hold text from earlier runs. Its size now marks where this test's
        // part begins, and anything written before this point is not searched.
        logSizeAtStart = std::filesystem::exists(logFile()) ? std::filesystem::file_size(logFile()) : 0;
    }
    void TearDown() override
    {
        // A test that has already uninitialized the engine left the handle null, and a second call
        // would answer ENGINE_NOT_INITIALIZED. The engine is stopped before the log is read, so
        // that messages from the shutdown are searched too.
        if (handle != nullptr) {
            EXPECT_EQ(api.Vistrel_Uninitialize(&handle), OK);
        }
        const std::string log = readFile(logFile());
        // With a mark of 500 and a log of 800 characters, the last 300 are searched. If the log is
        // now shorter than the mark, the comparison yields an empty string, where substr would
        // throw out_of_range.
        const std::string run = log.size() > logSizeAtStart ? log.substr(logSizeAtStart) : std::string();
        EXPECT_EQ(run.find("Validation Error"), std::string::npos) << "the validation layer reported:\n" << run;
    }
    // Returns the result without asserting on it, because some tests expect the start to fail. The
    // sizes and the ratio are passed as addresses of locals, which are gone once this function
    // returns.
    VistrelResult start(VistrelExternalWindow* window, int width = 64, int height = 48)
    {
        const float ratio = 1.0f;
        return api.Vistrel_StartAsyncRendering_IntoExternalWindow(handle, nullptr, nullptr, window, &width, &height,
                                                                  &ratio, &NoMouseLock, &NoMouseLockQuery, &NoDpi,
                                                                  &NoCaption, &NoPosition);
    }
    // Uses EXPECT because the ASSERT macros contain a bare return and do not compile in a function
    // that returns a value. The buffer starts zeroed, so a failed call yields an empty string.
    std::string lastError()
    {
        char text[256] = {};
        EXPECT_EQ(api.Vistrel_GetLastError(handle, text, sizeof text), OK);
        return text;
    }
    // Waits for the command, so the result is that of the command itself and not only of its being
    // accepted.
    VistrelResult command(const wchar_t* line) { return api.Vistrel_ExecuteConsoleCommand(handle, line, true); }

    Library& api = Library::get();
    std::filesystem::path installation;
    // Null until Initialize succeeds and again after Uninitialize, which takes the address of the
    // handle and clears it.
    IVistrel* handle = nullptr;
    uintmax_t logSizeAtStart = 0;
};

TEST_F(ExportedInterface, RendersWithoutADisplayFromStartToStop)
{
    CameraParams camera;
    EXPECT_EQ(api.Vistrel_GetCamera(handle, &camera), ENGINE_NOT_INITIALIZED) << "not rendering yet";
    VistrelExternalWindow headless;
    ASSERT_EQ(start(&headless), OK);
    // Waiting for zero frames is valid and succeeds, as opposed to being a bad argument.
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 0), OK);
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 3), OK);
    EXPECT_EQ(api.Vistrel_WaitForLoopModeIdle(handle), OK);

    char version[64] = {};
    EXPECT_EQ(api.Vistrel_GetVersion(handle, version, sizeof version), OK);
    EXPECT_NE(std::string(version).find(" (Release)"), std::string::npos);
    // Five bytes hold four characters and the terminator, hence the comparison with the first four
    // characters of the full version. A cut text still counts as OK.
    char shortVersion[5] = {};
    EXPECT_EQ(api.Vistrel_GetVersion(handle, shortVersion, sizeof shortVersion), OK);
    EXPECT_EQ(std::string(shortVersion), std::string(version).substr(0, 4)) << "cut to the buffer";
    // The length passed for a wide buffer counts characters, not bytes: 512 here, where the narrow
    // buffers pass sizeof.
    wchar_t data[512] = {};
    EXPECT_EQ(api.Vistrel_GetDataDirectory(handle, data, 512), OK);
    EXPECT_EQ(std::filesystem::path(data).parent_path(), installation);
    void* native = nullptr;
    EXPECT_EQ(api.Vistrel_GetRenderWindowHandle(handle, &native), OK);
    EXPECT_NE(native, nullptr);
    EXPECT_EQ(api.Vistrel_SetConsoleEnabled(handle, true), OK);
    // The key left of 1 opens and closes the console; the application asks whether it is open.
    bool open = true;
    // The variable was set to true beforehand, so reading false proves that the call wrote to it.
    EXPECT_EQ(api.Vistrel_IsConsoleOpen(handle, &open), OK);
    EXPECT_FALSE(open);
    // One press and release toggles the console. The query follows without waiting for a frame, so
    // the new state has to be visible as soon as the key calls have returned.
    EXPECT_EQ(api.Vistrel_HandleKeyDown(handle, 10, false, L'a'), OK);
    EXPECT_EQ(api.Vistrel_HandleKeyUp(handle, 10), OK);
    EXPECT_EQ(api.Vistrel_IsConsoleOpen(handle, &open), OK);
    EXPECT_TRUE(open);
    EXPECT_EQ(api.Vistrel_HandleKeyDown(handle, 10, false, L'a'), OK);
    EXPECT_EQ(api.Vistrel_HandleKeyUp(handle, 10), OK);
    EXPECT_EQ(api.Vistrel_IsConsoleOpen(handle, &open), OK);
    EXPECT_FALSE(open);
    EXPECT_EQ(api.Vistrel_IsConsoleOpen(handle, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_TriggerWindowFocusChanged(handle, false), OK);
    EXPECT_EQ(api.Vistrel_UpdateRendererScaleFactor(handle, 1.0f), OK);
    EXPECT_EQ(api.Vistrel_SystemSleep(handle), OK);
    // The resume comes before the resize and the wait below, which need frames to be running
    // again.
    EXPECT_EQ(api.Vistrel_SystemResume(handle), OK);
    EXPECT_EQ(api.Vistrel_ResizeWindow(handle, 80, 60), OK);
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK) << "frames go on after the resize";

    // Stopping here instead of in TearDown lets the test check that the handle is cleared, and
    // TearDown then skips its own call.
    EXPECT_EQ(api.Vistrel_Uninitialize(&handle), OK);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(ExportedInterface, RendersIntoTheApplicationsXWindow)
{
    // The skip returns from the test body only. The fixture has already initialized an engine, and
    // TearDown still uninitializes it.
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect does not return null on failure. It returns a connection in an error state, so
    // this call is the way to find out.
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 96, 64, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection, window);
    // XCB buffers requests on the client side. Without the flush the server might not yet know the
    // window when the renderer starts to use it.
    xcb_flush(connection);
    VistrelExternalWindow external{connection, window};
    ASSERT_EQ(start(&external, 96, 64), OK);
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 3), OK);
    // The engine has to stop first: it renders into this window and was given this connection, so
    // destroying either one earlier would pull them away from a running renderer.
    EXPECT_EQ(api.Vistrel_Uninitialize(&handle), OK);
    xcb_destroy_window(connection, window);
    xcb_disconnect(connection);
}

TEST_F(ExportedInterface, ConsoleCommandsAndCommandFilesRunOnTheRenderThread)
{
    VistrelExternalWindow headless;
    ASSERT_EQ(start(&headless), OK);
    // Blanks alone are accepted, but a command of zero length is refused with INVALID_PARAMETER,
    // as EachFamilyRefusesBadArgumentsWhileRendering checks.
    EXPECT_EQ(command(L"   "), OK) << "a blank line does nothing";
    EXPECT_EQ(command(L"r_rendererScaleFactor 1"), OK);
    EXPECT_EQ(command(L"unknownvar 3"), INVALID_PARAMETER) << "a waited-for command reports its failure";
    EXPECT_NE(lastError().find("CVar 'unknownvar' not found"), std::string::npos);
    // The last argument is false, so the call does not wait for the command, unlike those made
    // through command().
    EXPECT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, L"g_delay 0", false), OK);

    const auto script = installation / "script.cfg";
    // The day is set by the outer file and the month by the nested one, so the two date checks
    // below show separately that each file ran.
    writeFile(script, "g_day 3\nloadConfig nested.cfg\n");
    writeFile(installation / "nested.cfg", "g_month 4\n");
    EXPECT_EQ(api.Vistrel_LoadConfig(handle, script.wstring().c_str(), true), OK);
    TimeData date;
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK);
    EXPECT_EQ(api.Vistrel_GetDate(handle, &date), OK);
    EXPECT_EQ(date.day, 3);
    EXPECT_EQ(date.month, 4) << "the wait covers the nested file";
    // A missing file is a result of its own, INVALID_FILE, distinct from the INVALID_PARAMETER
    // given for a null or empty name.
    EXPECT_EQ(api.Vistrel_LoadConfig(handle, L"absent.cfg", true), INVALID_FILE);
    EXPECT_NE(lastError().find("could not load config"), std::string::npos);
}

TEST_F(ExportedInterface, CameraAndDateAreReadBackAndReported)
{
    VistrelExternalWindow headless;
    ASSERT_EQ(start(&headless), OK);
    // The counter is a global and outlives the test, so it is cleared before the callback is
    // registered. Otherwise a repeated run in the same process would start from the old count.
    g_exposureReports = 0;
    // Only reports with bit 0x0100 are counted. A report with setFields 0x0101 adds 1, and one
    // with 0x0001 adds 0, so a report of a position alone does not disturb the count.
    ASSERT_EQ(api.Vistrel_RegisterCameraParamsChanged(
                  handle, [](CameraParams params) { g_exposureReports += (params.setFields & 0x0100) != 0 ? 1 : 0; }),
              OK);
    CameraParams change;
    change.position[0] = 1.0f;
    change.position[1] = 2.0f;
    change.position[2] = 3.0f;
    change.exposure = 0.75f;
    // A value in the record counts only if its bit is set here. The position and the exposure are
    // filled in above and both are flagged.
    change.setFields = 0x0001 | 0x0100;
    ASSERT_EQ(api.Vistrel_SetCamera(handle, &change, CAMERA_TRANSITION_NONE, nullptr), OK);
    CameraParams read;
    ASSERT_EQ(api.Vistrel_GetCamera(handle, &read), OK);
    EXPECT_EQ(read.position[1], 2.0f) << "visible before the frame applies it";
    // Gives the frame loop time to apply the change and report it. The count checked below must
    // still be 1 after two frames, so the report is not repeated for each frame.
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    ASSERT_EQ(api.Vistrel_GetCamera(handle, &read), OK);
    EXPECT_EQ(read.position[2], 3.0f);
    // Exact comparison is sound here because 0.75 has an exact float representation and the value
    // should come back unchanged.
    EXPECT_EQ(read.exposure, 0.75f);
    EXPECT_EQ(g_exposureReports.load(), 1) << "one exposure change, reported once";

    g_dateReports = 0;
    ASSERT_EQ(api.Vistrel_SetDateParamsChangedCallback(handle, [](TimeData) { ++g_dateReports; }), OK);
    ASSERT_EQ(api.Vistrel_SetDate(handle, 5, 6, 2020, 14.5f), OK);
    TimeData date;
    ASSERT_EQ(api.Vistrel_GetDate(handle, &date), OK);
    EXPECT_EQ(date.day, 5);
    EXPECT_EQ(date.hour, 14.5f);
    // Vistrel_SetDate takes no latitude, so this value does not come from the arguments of the
    // call above.
    EXPECT_EQ(date.latitude, 50.0f) << "the request as made";
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    // At least one report is required, not exactly one as for the exposure, so further reports of
    // the date do not fail the test.
    EXPECT_GE(g_dateReports.load(), 1);
    ASSERT_EQ(api.Vistrel_GetDate(handle, &date), OK);
    EXPECT_EQ(date.day, 5) << "the time of day's record of the request";
    EXPECT_EQ(date.hour, 14.5f);
    // Both ends of the accepted range are themselves valid: -12 and 15 pass, while -12.5 and 15.5
    // are refused in EachFamilyRefusesBadArgumentsWhileRendering.
    EXPECT_EQ(api.Vistrel_SetTimeZone(handle, -12.0f), OK);
    EXPECT_EQ(api.Vistrel_SetTimeZone(handle, 15.0f), OK);
    EXPECT_EQ(api.Vistrel_SetNorthAngleOffset(handle, 0.5f), OK);
    EXPECT_EQ(command(L"waitfor_n_frames 1"), OK);
}

// A camera that cannot be drawn is refused and the camera stays where it was: a still started
// from a camera of NaN orientation never came to an end.
TEST_F(ExportedInterface, ACameraOfValuesThatAreNotNumbersIsRefusedAndTheCameraStays)
{
    VistrelExternalWindow headless;
    ASSERT_EQ(start(&headless), OK);
    CameraParams before;
    ASSERT_EQ(api.Vistrel_GetCamera(handle, &before), OK);
    float const nan = std::nanf("");
    float const inf = std::numeric_limits<float>::infinity();
    // One refused change: the flag to set, a function that picks the float to spoil, the bad
    // value, and the field name expected at the start of the error text. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct Case {
        uint16_t field;
        float* (*value)(CameraParams&);
        float bad;
        char const* error;
    };
    // Between them the cases use NaN and both infinities, and for array fields they spoil an
    // element other than the first, so a check of element 0 alone would not pass.
    Case const cases[] = {
        {CameraParams::POSITION, [](CameraParams& c) { return &c.position[1]; }, nan, "cameraParams.position"},
        {CameraParams::ORIENTATION, [](CameraParams& c) { return &c.orientation[3]; }, nan, "cameraParams.orientation"},
        {CameraParams::FIELD_OF_VIEW, [](CameraParams& c) { return &c.fieldOfView; }, inf, "cameraParams.fieldOfView"},
        {CameraParams::EXPOSURE, [](CameraParams& c) { return &c.exposure; }, -inf, "cameraParams.exposure"},
        {CameraParams::ORTHO_WINDOW, [](CameraParams& c) { return &c.orthoWindow[2]; }, nan,
         "cameraParams.orthoWindow"},
    };
    for (Case const& each : cases) {
        // Each case starts from the camera as read, so exactly one float is bad and the refusal
        // can only be due to that one.
        CameraParams change = before;
        change.setFields = each.field;
        *each.value(change) = each.bad;
        EXPECT_EQ(api.Vistrel_SetCamera(handle, &change, CAMERA_TRANSITION_NONE, nullptr), INVALID_PARAMETER)
            << each.error;
        // The text names the field but not the element: a NaN in position[1] gives
        // "cameraParams.position is not a finite number".
        EXPECT_EQ(lastError(), std::string(each.error) + " is not a finite number");
    }
    CameraParams unset = before;
    unset.setFields = CameraParams::POSITION;
    unset.orientation[0] = nan;
    EXPECT_EQ(api.Vistrel_SetCamera(handle, &unset, CAMERA_TRANSITION_NONE, nullptr), OK)
        << "a field the record does not set is not looked at";
    // A refused value that had been queued all the same would be applied during these frames and
    // show up in the reading below.
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    CameraParams after;
    ASSERT_EQ(api.Vistrel_GetCamera(handle, &after), OK);
    for (int i = 0; i < 4; ++i) {
        // This also catches a NaN that got through, because NaN compares unequal to everything,
        // itself included.
        EXPECT_EQ(after.orientation[i], before.orientation[i]);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(after.position[i], before.position[i]);
    }
}

// Every family answers a missing handle, before rendering has started and after it stopped.
TEST_F(ExportedInterface, AMissingOrStaleHandleIsNotInitialized)
{
    CameraParams camera;
    TimeData date;
    int device = 0;
    char text[8];
    // Keeps the address, because Uninitialize clears only the variable it is given. After the
    // stop, this copy is the stale handle.
    IVistrel* stale = handle;
    // The cast gives both elements the same type, without which the list's type could not be
    // deduced. The second pass uses a live handle whose rendering has not started, and it must get
    // the same answer as null.
    for (IVistrel* h : {static_cast<IVistrel*>(nullptr), handle}) {
        EXPECT_EQ(api.Vistrel_GetCamera(h, &camera), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_SetCamera(h, &camera, CAMERA_TRANSITION_NONE, nullptr), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_GetDate(h, &date), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_SetDate(h, 1, 1, 2020, 1.0f), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_AddMouseDelta(h, 1, 1, false, false, false, 0, 0, 0, 0, true), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_GetInputDevice(h, &device), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_ExecuteConsoleCommand(h, L"g_delay 1", true), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(h, 1), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_SetConsoleEnabled(h, true), ENGINE_NOT_INITIALIZED);
        bool open = false;
        EXPECT_EQ(api.Vistrel_IsConsoleOpen(h, &open), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_GetVersion(h, text, sizeof text), ENGINE_NOT_INITIALIZED);
    }
    EXPECT_EQ(api.Vistrel_GetLastError(nullptr, text, sizeof text), ENGINE_NOT_INITIALIZED);
    // The error text is the exception among these calls: it needs an initialized engine but not a
    // rendering one, so that a failed start can be explained.
    EXPECT_EQ(api.Vistrel_GetLastError(handle, text, sizeof text), OK) << "readable without rendering";

    VistrelExternalWindow headless;
    ASSERT_EQ(start(&headless), OK);
    ASSERT_EQ(api.Vistrel_Uninitialize(&handle), OK);
    EXPECT_EQ(api.Vistrel_Uninitialize(&handle), ENGINE_NOT_INITIALIZED) << "null after the first";
    EXPECT_EQ(api.Vistrel_GetCamera(stale, &camera), ENGINE_NOT_INITIALIZED) << "a stale handle is refused";
    EXPECT_EQ(api.Vistrel_GetLastError(stale, text, sizeof text), ENGINE_NOT_INITIALIZED);
    // The pointer passed is valid, but the handle it points to has already been given up. The
    // engine must recognise this and not stop a second time.
    EXPECT_EQ(api.Vistrel_Uninitialize(&stale), ENGINE_NOT_INITIALIZED);
    // Even a null address of a handle counts as a missing engine here, not as INVALID_PARAMETER.
    EXPECT_EQ(api.Vistrel_Uninitialize(nullptr), ENGINE_NOT_INITIALIZED);
}

TEST_F(ExportedInterface, StartAndTextExportsRefuseBadArguments)
{
    const int width = 64;
    const float ratio = 1.0f;
    EXPECT_EQ(api.Vistrel_StartAsyncRendering_IntoExternalWindow(handle, nullptr, nullptr, nullptr, nullptr, &width,
                                                                 &ratio, &NoMouseLock, &NoMouseLockQuery, &NoDpi,
                                                                 &NoCaption, &NoPosition),
              INVALID_PARAMETER);
    // Here the address of the first callback variable is itself null. A null callback behind a
    // valid address is fine, as start() shows.
    EXPECT_EQ(api.Vistrel_StartAsyncRendering_IntoExternalWindow(handle, nullptr, nullptr, nullptr, &width, &width,
                                                                 &ratio, nullptr, &NoMouseLockQuery, &NoDpi, &NoCaption,
                                                                 &NoPosition),
              INVALID_PARAMETER);
    const float noRatio = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(api.Vistrel_StartAsyncRendering_IntoExternalWindow(handle, nullptr, nullptr, nullptr, &width, &width,
                                                                 &noRatio, &NoMouseLock, &NoMouseLockQuery, &NoDpi,
                                                                 &NoCaption, &NoPosition),
              INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_Initialize_WithRawInitParams(nullptr, 0, nullptr, nullptr, 0), INVALID_PARAMETER);
    // A count of 2 with no array of commands is refused. The handle passed is the fixture's live
    // one, and it must stay usable, as the calls below rely on it.
    EXPECT_EQ(api.Vistrel_Initialize_WithRawInitParams(&handle, 0, nullptr, nullptr, 2), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_GetSupportedGPUFeatureFlags(nullptr), INVALID_PARAMETER);

    char text[16];
    // A refused request for the error text records an error of its own, which the next valid
    // request then returns.
    EXPECT_EQ(api.Vistrel_GetLastError(handle, nullptr, 16), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "message parameter is NULL");
    EXPECT_EQ(api.Vistrel_GetLastError(handle, text, 0), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "maxLength is 0");
    // Filled with a character other than zero, so that the check below proves the terminator was
    // written. A buffer of one byte has room for nothing else.
    char one[1] = {'x'};
    EXPECT_EQ(api.Vistrel_GetLastError(handle, one, 1), OK);
    EXPECT_EQ(one[0], '\0');
    char four[4];
    // Reading the error does not clear it: the text is still "maxLength is 0", and four bytes hold
    // its first three characters and the terminator, "max".
    EXPECT_EQ(api.Vistrel_GetLastError(handle, four, 4), OK);
    EXPECT_STREQ(four, "max");
    int32_t w = 0;
    int32_t h = 0;
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_EQ(api.Vistrel_GetWindowContentResolutionAndPosition(handle, &w, &h, &x, &y), OK) << "no running check";
    EXPECT_EQ(api.Vistrel_GetWindowContentResolutionAndPosition(handle, nullptr, &h, &x, &y), INVALID_PARAMETER);
}

TEST_F(ExportedInterface, EachFamilyRefusesBadArgumentsWhileRendering)
{
    VistrelExternalWindow headless;
    ASSERT_EQ(start(&headless), OK);
    char text[8];
    wchar_t wide[8];
    void** noPointer = nullptr;
    EXPECT_EQ(api.Vistrel_GetVersion(handle, nullptr, 8), INVALID_PARAMETER);
    // The text has to be read before the next refused call, which replaces it.
    EXPECT_EQ(lastError(), "version parameter is NULL");
    EXPECT_EQ(api.Vistrel_GetVersion(handle, text, 0), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_GetDataDirectory(handle, nullptr, 8), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "path parameter is NULL");
    EXPECT_EQ(api.Vistrel_GetDataDirectory(handle, wide, 0), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_GetRenderWindowHandle(handle, noPointer), INVALID_PARAMETER);
    // The refused second start leaves the first one running, and the rest of the test goes on
    // using it.
    EXPECT_EQ(start(&headless), GENERIC_ERROR) << "a second start";
    EXPECT_NE(lastError().find("There is already an Vistrel window open!"), std::string::npos);
    // One callback is kept: the first registration succeeds and a second is an INVALID_OPERATION,
    // even with an equivalent function.
    EXPECT_EQ(api.Vistrel_RegisterOnHmdUsageChanged(handle, [](int, bool) {}), OK);
    EXPECT_EQ(api.Vistrel_RegisterOnHmdUsageChanged(handle, [](int, bool) {}), INVALID_OPERATION);
    // The desktop renderer keeps the first callback for its ray-traced sun shadows' status.
    EXPECT_EQ(api.Vistrel_RegisterOnRayTracedSunShadowsStatusChange(handle, [](RayTracedSunShadowStatusChange) {}), OK);
    EXPECT_EQ(api.Vistrel_RegisterOnRayTracedSunShadowsStatusChange(handle, [](RayTracedSunShadowStatusChange) {}),
              INVALID_OPERATION);

    EXPECT_EQ(api.Vistrel_GetCamera(handle, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "cameraParams is NULL");
    EXPECT_EQ(api.Vistrel_SetCamera(handle, nullptr, CAMERA_TRANSITION_NONE, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_RegisterCameraParamsChanged(handle, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_RegisterMovementModeChanged(handle, nullptr), INVALID_PARAMETER);

    TimeData date;
    // The sun mode is the only field changed from the defaults, so it is what the second
    // Vistrel_SetFullDate call below is refused for.
    date.sunMode = static_cast<SunMode>(2);
    EXPECT_EQ(api.Vistrel_GetDate(handle, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_SetFullDate(handle, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_SetFullDate(handle, &date), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_SetTimeZone(handle, -12.5f), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "Vistrel_SetTimeZone: parameter diffHoursToGMT too small");
    EXPECT_EQ(api.Vistrel_SetTimeZone(handle, 15.5f), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "Vistrel_SetTimeZone: parameter diffHoursToGMT too big");
    // NaN is neither below nor above a limit, so simple comparisons with the two ends would let it
    // through. It is refused with the message for the upper limit.
    EXPECT_EQ(api.Vistrel_SetTimeZone(handle, std::nanf("")), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "Vistrel_SetTimeZone: parameter diffHoursToGMT too big");

    EXPECT_EQ(api.Vistrel_AddMouseDelta(handle, 1, 1, false, false, false, 0, 0, 0, 0, true), OK);
    EXPECT_EQ(api.Vistrel_HandleKeyDown(handle, 36, true, L'a'), OK);
    EXPECT_EQ(api.Vistrel_RegisterKeyDownCallback(handle, 36, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "Vistrel_RegisterKeyDownCallback: the callback is NULL");
    EXPECT_EQ(api.Vistrel_GetInputDevice(handle, nullptr), INVALID_PARAMETER);
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int device = -1;
    EXPECT_EQ(api.Vistrel_GetInputDevice(handle, &device), OK);
    EXPECT_EQ(device, 0);

    EXPECT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, nullptr, false), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "command is NULL");
    EXPECT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, L"", false), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "command is empty");
    EXPECT_EQ(api.Vistrel_LoadConfig(handle, nullptr, false), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "script is NULL");
    EXPECT_EQ(api.Vistrel_LoadConfig(handle, L"", false), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "script is empty");
    // The missing file is reported even though the call does not wait for the script to run.
    EXPECT_EQ(api.Vistrel_LoadConfig(handle, L"absent.cfg", false), INVALID_FILE);
    EXPECT_STREQ(api.Vistrel_ResultName(INTERNAL_TIMEOUT), "INTERNAL_TIMEOUT");
    // A value outside the enumeration still gets a printable name instead of a null pointer.
    EXPECT_STREQ(api.Vistrel_ResultName(static_cast<VistrelResult>(99)), "UNKNOWN");
}

TEST_F(ExportedInterface, WaitsAnswerTimeoutWhenTheLoopEndsUnderThem)
{
    VistrelExternalWindow headless;
    ASSERT_EQ(start(&headless), OK);
    // This command is waited for, so the delay is in force before the exit is queued.
    ASSERT_EQ(command(L"g_delay 30"), OK);
    // The exit runs in a later frame; the long wait is cut short when the loop ends.
    ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, L"exit", false), OK);
    // The count only has to be more than the loop can reach before the exit takes effect.
    // INTERNAL_TIMEOUT here means that the frames will never come, not that a time limit ran out.
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 100000), INTERNAL_TIMEOUT);
    // The loop has ended but the handle is still live, so TearDown's Uninitialize must still
    // answer OK.
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), ENGINE_NOT_INITIALIZED) << "no longer rendering";
}

TEST_F(ExportedInterface, AStartThatFailsIsReportedAndLeavesTheEngineStoppable)
{
    ASSERT_EQ(command(L"crash_sim 1 1"), ENGINE_NOT_INITIALIZED) << "no command runs before rendering";
    IVistrel* failing = nullptr;
    const wchar_t* commands[] = {L"crash_sim 1 1"};
    // A second engine is initialized beside the fixture's. The bad command is accepted here and
    // takes effect only when rendering starts.
    ASSERT_EQ(api.Vistrel_Initialize_WithRawInitParams(&failing, 0, installation.wstring().c_str(), commands, 1), OK);
    VistrelExternalWindow headless;
    // start() and lastError() work on the member handle, so the new engine is swapped into it and
    // the fixture's engine waits in the local variable.
    std::swap(handle, failing);
    EXPECT_EQ(start(&headless), GENERIC_ERROR);
    EXPECT_NE(lastError(), "No error") << "the failure is described";
    CameraParams camera;
    EXPECT_EQ(api.Vistrel_GetCamera(handle, &camera), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_Uninitialize(&handle), OK);
    // Uninitialize left the member null. Putting the fixture's engine back lets TearDown stop it.
    // The checks since the swap are EXPECTs, which do not return early, so this line is reached
    // even when one fails.
    handle = failing;
}

// -1 means that the callback has not been called, which keeps that case apart from the 0 reported
// for a normal end.
std::atomic<int> g_closed{-1};

TEST(OwnWindowStart, OpensTheRenderersWindowAndReportsTheEndOfItsLoop)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    Library& api = Library::get();
    ASSERT_NE(api.module, nullptr) << api.error;
    const std::filesystem::path folder = makeInstallation("OwnWindowStart");
    // The start-up file in this test's own data folder (the renderer's root there): the views
    // rendered at the small test size, as the other cases have them from their start commands,
    // and shown scaled up in the window, which keeps its own size (1280 x 720, where the software
    // device took two seconds a frame).
    std::string smallView = "r_fixedRenderingResolution 1\n";
    // The commands are wide strings and the file is narrow, so the path class serves as the
    // converter between the two.
    for (const wchar_t* command : SmallViewCommands) {
        smallView += std::filesystem::path(command).string() + "\n";
    }
    // Has to be written before the call below, which opens the window and starts rendering itself,
    // leaving no later moment to set the view size.
    writeFile(logFile().parent_path().parent_path() / "systemPre.cfg", smallView);
    IVistrel* handle = nullptr;
    g_closed = -1;
    ASSERT_EQ(api.Vistrel_Initialize_With_Working_Directory(
                  folder.wstring().c_str(), &handle, [](int32_t reason) { g_closed = reason; }, nullptr, true, nullptr),
              OK);
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK) << "rendering since the call returned";
    EXPECT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, L"exit", false), OK);
    // Returns once the exit has ended the loop, so the engine is uninitialized after its loop has
    // finished by itself, and the reason reported is that of the exit.
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 100000), INTERNAL_TIMEOUT);
    EXPECT_EQ(api.Vistrel_Uninitialize(&handle), OK);
    EXPECT_EQ(g_closed.load(), 0) << "the close callback heard of a normal end";
}

// The plug-in's start: its configuration index counts from 0, the file system's from 1; the
// window is shown and rendering has begun when it returns.
TEST(PluginStart, TheFirstConfigurationIndexGivesTheFileSystemsFirstConfiguration)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    Library& api = Library::get();
    ASSERT_NE(api.module, nullptr) << api.error;
    const std::filesystem::path folder = makeInstallation("PluginStart");
    // Taken before the engine is created, unlike in the fixture, because the line looked for below
    // may be written during the initializing call itself.
    const std::uintmax_t logStart = std::filesystem::exists(logFile()) ? std::filesystem::file_size(logFile()) : 0;
    std::vector<const wchar_t*> commands(std::begin(SmallViewCommands), std::end(SmallViewCommands));
    IVistrel* handle = nullptr;
    ASSERT_EQ(api.Vistrel_Initialize_From_Plugin(folder.wstring().c_str(), &handle, nullptr, nullptr, 0, false, 0,
                                                 commands.data(), int(commands.size())),
              OK);
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK) << "rendering since the call returned";
    EXPECT_EQ(api.Vistrel_Uninitialize(&handle), OK);
    const std::string log = readFile(logFile()).substr(logStart);
    // The line break is part of the text searched for, so that configuration 10 or 12 does not
    // pass for configuration 1.
    EXPECT_NE(log.find("File system configuration 1\n"), std::string::npos) << log.substr(0, 2000);
}

TEST(GpuFeatures, ThisDeviceAnswersWithoutAnEngine)
{
    Library& api = Library::get();
    ASSERT_NE(api.module, nullptr) << api.error;
    // Starts with its low 16 bits set, so that a call that wrote nothing is not mistaken for a
    // device without any of the features.
    GPUFeatureFlags flags = 0xFFFF;
    EXPECT_EQ(api.Vistrel_GetSupportedGPUFeatureFlags(&flags), OK);
    EXPECT_LE(flags, GPU_FEATURE_HW_RAYTRACING);
}

} // namespace
} // namespace vistrel::api_testing
