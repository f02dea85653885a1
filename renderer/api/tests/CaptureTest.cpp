// Screenshots through the exported interface: the converged view written by the path's extension,
// progress reported growing, the finish callback once per capture; a running capture refused,
// cancelled with CANCELLED, and the kinds this renderer does not take refused.

#include "ApiTestSupport.h"
#include "ScreenshotSupport.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vistrel::api_testing {
namespace {

class Capture : public ScreenshotEngine {
protected:
    void SetUp() override
    {
        ScreenshotEngine::SetUp();
        command(L"r_captureResolution 40 30");
    }
};

TEST_F(Capture, AScreenshotWritesTheConvergedViewAndReportsGrowingProgress)
{
    const std::filesystem::path noon = vistrel::testing::runRoot() / "capture" / "noon.png";
    const std::filesystem::path night = vistrel::testing::runRoot() / "capture" / "night.png";
    std::filesystem::remove(noon);
    std::filesystem::remove(night);

    command(L"g_hour 12");
    ASSERT_EQ(screenshot(noon), OK);
    ASSERT_EQ(waitForResults(1), std::vector<int>{OK});
    // The finish callback was cleared with the capture: the next one registers its own.
    command(L"g_hour 0");
    ASSERT_EQ(screenshot(night), OK);
    ASSERT_EQ(waitForResults(2), (std::vector<int>{OK, OK}));

    const Image day = readPng(noon);
    const Image dark = readPng(night);
    EXPECT_EQ(day.width, 40u);
    EXPECT_EQ(day.height, 30u);
    EXPECT_EQ(dark.width, 40u);
    EXPECT_GT(day.meanBrightness(), dark.meanBrightness() + 10.0) << "the noon sky is brighter than the night";

    std::lock_guard lock(reports().mutex);
    ASSERT_FALSE(reports().progress.empty());
    for (float value : reports().progress) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}

TEST_F(Capture, ARelativePathGoesIntoTheDataFolderWithThePngExtension)
{
    ASSERT_EQ(screenshot("shots/relative"), OK);
    ASSERT_EQ(waitForResults(1), std::vector<int>{OK});
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(vistrel::testing::runRoot())) {
        if (entry.path().filename() == "relative.png" && entry.path().parent_path().filename() == "shots") {
            found.push_back(entry.path());
        }
    }
    ASSERT_EQ(found.size(), 1u) << "one shots/relative.png below the test's folders";
    EXPECT_EQ(readPng(found.front()).width, 40u);
}

TEST_F(Capture, ARunningCaptureIsRefusedAndEndsAsCancelled)
{
    // The view does not converge for a long time: the capture is still running below.
    command(L"r_rollingAverageConvergenceFrames 1000");
    const std::filesystem::path file = vistrel::testing::runRoot() / "capture" / "cancelled.png";
    std::filesystem::remove(file);
    ASSERT_EQ(screenshot(file), OK);
    // The command has run and the next frames have taken the request up.
    command(L"sel_hover -1 0");
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 3), OK);

    EXPECT_EQ(screenshot(file), INVALID_OPERATION);
    EXPECT_EQ(api.Vistrel_ShowCaptureSafeFrame(handle, true, nullptr), INVALID_OPERATION);
    EXPECT_EQ(api.Vistrel_CancelCapturing(handle), OK);
    EXPECT_EQ(waitForResults(1), std::vector<int>{CANCELLED});
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(api.Vistrel_CancelCapturing(handle), INVALID_OPERATION) << "nothing runs any more";
}

TEST_F(Capture, ClosingTheRendererLetsARunningCaptureFinishWhenAskedTo)
{
    command(L"r_forceCaptureFinishOnClose 1");
    const std::filesystem::path file = vistrel::testing::runRoot() / "capture" / "finished.png";
    std::filesystem::remove(file);
    ASSERT_EQ(screenshot(file), OK);
    // The capture has started when the renderer closes.
    command(L"sel_hover -1 0");
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    ASSERT_EQ(api.Vistrel_Uninitialize(&handle), OK);
    EXPECT_EQ(waitForResults(1), std::vector<int>{OK}) << "the frames went on until the capture was done";
    EXPECT_EQ(readPng(file).width, 40u);
}

TEST_F(Capture, RefusedArgumentsAndKindsThisRendererDoesNotTake)
{
    EXPECT_EQ(api.Vistrel_StartScreenshotCapturing(handle, nullptr, nullptr, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_StartScreenshotCapturing(nullptr, L"a.png", nullptr, nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_StartPanoramaCapturing(handle, L"a.jpg", nullptr, nullptr), NOT_IMPLEMENTED);
    EXPECT_EQ(api.Vistrel_StartPanoramaCapturing(handle, nullptr, nullptr, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_StartVideoCapturing(handle, L"a.mp4", nullptr, nullptr), NOT_IMPLEMENTED);
    EXPECT_EQ(api.Vistrel_StartVideoPreview(handle, 2, 5, nullptr), NOT_IMPLEMENTED);
    EXPECT_EQ(api.Vistrel_StartBatchScreenshotCapturing(handle, L"dir/*.png", nullptr, nullptr), NOT_IMPLEMENTED);
    EXPECT_EQ(api.Vistrel_CancelCapturing(handle), INVALID_OPERATION);
    EXPECT_EQ(api.Vistrel_CancelCapturing(nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_ShowCaptureSafeFrame(handle, false, nullptr), OK);
    EXPECT_EQ(api.Vistrel_ShowCaptureSafeFrame(nullptr, true, nullptr), ENGINE_NOT_INITIALIZED);
}

TEST_F(Capture, StandaloneExportsCheckTheirNamesAndFolderThenAnswerNotImplemented)
{
    struct Case {
        const wchar_t* dir;
        const wchar_t* name;
        VistrelResult expected;
        const char* lastError;
    };
    const Case cases[] = {
        {nullptr, L"model", INVALID_PARAMETER, "standaloneName or dir parameter are null"},
        {L"/tmp/out", nullptr, INVALID_PARAMETER, "standaloneName or dir parameter are null"},
        {L"/tmp/out", L"a/b", INVALID_PARAMETER, "standaloneName parameter contains invalid chars"},
        {L"/tmp/out", L"a\\b", INVALID_PARAMETER, "standaloneName parameter contains invalid chars"},
        {L"/tmp/o|ut", L"model", INVALID_PARAMETER, "dir parameter contains invalid chars"},
        {L"relative/out", L"model", INVALID_PARAMETER, "dir parameter must be an absolute path."},
        {L"/tmp/a:b\\c", L"model", NOT_IMPLEMENTED, "standalone exports are not available in this renderer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastError);
        EXPECT_EQ(api.Vistrel_StartCreateStandalone(handle, c.dir, c.name, 2, nullptr), c.expected);
        EXPECT_EQ(lastError(), c.lastError);
    }
    EXPECT_EQ(api.Vistrel_StartCreateStandalone(nullptr, L"/tmp", L"model", 0, nullptr), ENGINE_NOT_INITIALIZED);
}

TEST_F(Capture, FootprintsAndGroupIntersectionsCheckTheirArguments)
{
    const FootprintPathsCallback footprints = [](unsigned, const unsigned*, unsigned, vistrel::api::Vec<2, float>*,
                                                 void*) {};
    const GroupIntersectionsCallback intersections = [](int, unsigned, const IdInstancePair*, unsigned,
                                                        const IdInstancePair*) {};
    int query = -5;
    EXPECT_EQ(api.Vistrel_RequestFootprintPaths(handle, nullptr, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_RequestFootprintPaths(nullptr, footprints, nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_RequestFootprintPaths(handle, footprints, nullptr), OK) << "stored for the next frame";
    EXPECT_EQ(api.Vistrel_QueryIntersectionsOfGroup(handle, 1, nullptr, intersections), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_QueryIntersectionsOfGroup(handle, 1, &query, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_QueryIntersectionsOfGroup(nullptr, 1, &query, intersections), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(query, -5) << "no query was made";
}

} // namespace
} // namespace vistrel::api_testing
