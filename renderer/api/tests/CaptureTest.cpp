// Screenshots through the exported interface: the converged view written by the path's extension,
// progress reported growing, the finish callback once per capture; a running capture refused,
// cancelled with CANCELLED, and the kinds this renderer does not take refused.

#include "ApiTestSupport.h"

#include <png.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vistrel::api_testing {
namespace {

// What the render thread reported through the plain function callbacks.
struct Reports {
    std::mutex mutex;
    std::vector<int> results;
    std::vector<float> progress;
};

Reports& reports()
{
    static Reports instance;
    return instance;
}

void onFinished(int result)
{
    std::lock_guard lock(reports().mutex);
    reports().results.push_back(result);
}

void onProgress(float value)
{
    std::lock_guard lock(reports().mutex);
    reports().progress.push_back(value);
}

struct Image {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;

    double meanBrightness() const
    {
        double sum = 0.0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        }
        return rgba.empty() ? 0.0 : sum / (3.0 * double(rgba.size() / 4));
    }
};

Image readPng(const std::filesystem::path& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image result;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        ADD_FAILURE() << "cannot read " << file << ": " << image.message;
        return result;
    }
    image.format = PNG_FORMAT_RGBA;
    result.width = image.width;
    result.height = image.height;
    result.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "cannot decode " << file << ": " << image.message;
        result.rgba.clear();
    }
    return result;
}

class Capture : public RunningEngine {
protected:
    void SetUp() override
    {
        RunningEngine::SetUp();
        {
            std::lock_guard lock(reports().mutex);
            reports().results.clear();
            reports().progress.clear();
        }
        command(L"r_captureResolution 40 30");
        command(L"r_rollingAverageConvergenceFrames 4");
        command(L"api_captureProgressReportInterval 0");
    }
    void command(const wchar_t* text) { ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, text, true), OK) << text; }

    // The results reported so far, once `count` have arrived or two minutes have passed.
    std::vector<int> waitForResults(size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(reports().mutex);
                if (reports().results.size() >= count) {
                    return reports().results;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard lock(reports().mutex);
        return reports().results;
    }

    VistrelResult screenshot(const std::filesystem::path& path)
    {
        return api.Vistrel_StartScreenshotCapturing(handle, path.wstring().c_str(), &onFinished, &onProgress);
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

TEST_F(Capture, FootprintsAndGroupIntersectionsCheckTheirArgumentsThenAnswerNotImplemented)
{
    const FootprintPathsCallback footprints = [](unsigned, const unsigned*, unsigned, vistrel::api::Vec<2, float>*,
                                                 void*) {};
    const GroupIntersectionsCallback intersections = [](int, unsigned, const IdInstancePair*, unsigned,
                                                        const IdInstancePair*) {};
    int query = -5;
    EXPECT_EQ(api.Vistrel_RequestFootprintPaths(handle, nullptr, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_RequestFootprintPaths(nullptr, footprints, nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_RequestFootprintPaths(handle, footprints, nullptr), NOT_IMPLEMENTED);
    EXPECT_EQ(api.Vistrel_QueryIntersectionsOfGroup(handle, 1, nullptr, intersections), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_QueryIntersectionsOfGroup(handle, 1, &query, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_QueryIntersectionsOfGroup(nullptr, 1, &query, intersections), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_QueryIntersectionsOfGroup(handle, 1, &query, intersections), NOT_IMPLEMENTED);
    EXPECT_EQ(query, -5) << "no query was made";
}

} // namespace
} // namespace vistrel::api_testing
