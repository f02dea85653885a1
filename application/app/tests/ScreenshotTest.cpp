// Screenshots from the application: the screenshot command names the file after the settings and
// the time, the renderer bridge runs the capture as a renderer task that resolves with the file,
// refuses a second task while one runs, and a cancelled capture ends the task as cancelled.
// A renderer runs in this process, headless, with the validation layer on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <chrono>
#include <filesystem>
#include <memory>

#include "TestEnvironment.h"
#include "Vistrel.h"
#include "api/Api.h"
#include "render/ScreenshotCommands.h"
#include "services/Dependency.h"
#include "settings/Settings.h"

using namespace Vistrel;

namespace {

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        installation = vistrel::testing::runRoot() / "screenshot-installation";
        std::filesystem::remove_all(installation);
        std::filesystem::create_directories(installation);
        std::filesystem::path const lib = vistrel::testing::binaryDir() / "lib";
        std::filesystem::create_directory_symlink(lib / "Shaders", installation / "Shaders");
        std::filesystem::copy_file(lib / "version.txt", installation / "version.txt");
        wchar_t const* commands[] = {L"r_vkEnableValidationLayers 1"};
        ASSERT_EQ(Vistrel_Initialize_WithRawInitParams(&handle, 0, installation.wstring().c_str(), commands, 1), OK);
        int const width = 64;
        int const height = 48;
        float const ratio = 1.0f;
        void (*const setMouseLocked)(void*, bool) = nullptr;
        bool (*const getMouseLocked)(void*) = nullptr;
        float (*const getDpi)(void*) = nullptr;
        void (*const setCaption)(void*, wchar_t const*, unsigned long long) = nullptr;
        void (*const getPosition)(void*, int&, int&) = nullptr;
        VistrelExternalWindow headless;
        ASSERT_EQ(Vistrel_StartAsyncRendering_IntoExternalWindow(handle, nullptr, nullptr, &headless, &width, &height,
                                                                 &ratio, &setMouseLocked, &getMouseLocked, &getDpi,
                                                                 &setCaption, &getPosition),
                  OK);
        renderer = std::shared_ptr<IVistrel>(handle, [](IVistrel*) {});
        Api::SetInstance(renderer);
        Api::SetInitialized(true);
        command(L"r_captureResolution 40 30");
        command(L"r_rollingAverageConvergenceFrames 4");
        folder = vistrel::testing::runRoot() / "screenshots"
                 / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        Api::Reset();
        renderer.reset();
        if (handle != nullptr) {
            EXPECT_EQ(Vistrel_Uninitialize(&handle), OK);
        }
    }
    void command(wchar_t const* text) { ASSERT_EQ(Vistrel_ExecuteConsoleCommand(handle, text, true), OK); }

    // Runs the main thread's events until the task settles or two minutes have passed.
    template <class T>
    bool settle(Task<T> task)
    {
        auto const end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (task.isPending() && std::chrono::steady_clock::now() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return !task.isPending();
    }

    std::filesystem::path installation;
    std::filesystem::path folder;
    IVistrel* handle = nullptr;
    std::shared_ptr<IVistrel> renderer;
};

TEST_F(Screenshots, TheCommandWritesAStampedFileIntoTheAutomaticFolder)
{
    Settings::Settings& settings = *Dependency<Settings::Settings>();
    settings.ScreenshotAutoFileNameEnabled.set(true);
    settings.ScreenshotAutoFolder.set(folder.string());
    settings.ScreenshotDefaultExtension.set("png");

    Commands::singleScreenshot(nullptr);
    ASSERT_TRUE(settle(Api::CurrentTask()));
    std::vector<std::filesystem::path> files;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1u);
    std::string const name = files.front().filename().string();
    EXPECT_EQ(name.rfind("Vistrel_", 0), 0u) << name;
    EXPECT_EQ(files.front().extension(), ".png");
    EXPECT_EQ(name.size(), std::string("Vistrel_2026-12-17_21-30-00.png").size()) << name;
    QImage const image(QString::fromStdString(files.front().string()));
    EXPECT_EQ(image.width(), 40);
    EXPECT_EQ(image.height(), 30);
}

TEST_F(Screenshots, TheBridgeResolvesWithTheFileAndRefusesASecondTaskMeanwhile)
{
    std::filesystem::path const file = folder / "shot.png";
    Task<String> capture = Api::CaptureScreenshot(String(file.string()));
    Task<String> second = Api::CaptureScreenshot(String((folder / "second.png").string()));
    EXPECT_TRUE(second.isRejected()) << "one renderer task at a time";
    ASSERT_TRUE(settle(capture));
    ASSERT_TRUE(capture.isResolved()) << (capture.error() != nullptr ? capture.error()->what() : "");
    String written;
    capture.onResolve([&](String const& path) { written = path; });
    EXPECT_EQ(std::filesystem::path(written), file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(folder / "second.png"));

    // An empty path is a new temporary file.
    Task<String> temporary = Api::CaptureScreenshot(String());
    ASSERT_TRUE(settle(temporary));
    ASSERT_TRUE(temporary.isResolved());
    temporary.onResolve([&](String const& path) { written = path; });
    EXPECT_EQ(std::filesystem::path(written).extension(), ".png");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(written)));
}

TEST_F(Screenshots, CancellingTheTaskCancelsTheCaptureAndFreesTheBridge)
{
    command(L"r_rollingAverageConvergenceFrames 1000");
    std::filesystem::path const file = folder / "cancelled.png";
    Task<String> capture = Api::CaptureScreenshot(String(file.string()));
    ASSERT_TRUE(capture.isPending());
    // The capture is running in the renderer once a few frames have passed.
    command(L"sel_hover -1 0");
    ASSERT_EQ(Vistrel_WaitForNumFramesRendered(handle, 3), OK);
    capture.cancel();
    ASSERT_TRUE(settle(capture));
    ASSERT_TRUE(capture.isRejected());
    ASSERT_NE(capture.error(), nullptr);
    EXPECT_STREQ(capture.error()->what(), "Cancelled");
    ASSERT_TRUE(settle(Api::CurrentTask()));
    EXPECT_FALSE(std::filesystem::exists(file));

    command(L"r_rollingAverageConvergenceFrames 4");
    Task<String> next = Api::CaptureScreenshot(String((folder / "next.png").string()));
    ASSERT_TRUE(settle(next));
    EXPECT_TRUE(next.isResolved()) << "the bridge takes the next task";
}

} // namespace
