// Screenshots from the application: the screenshot command names the file after the settings and
// the time, the renderer bridge runs the capture as a renderer task that resolves with the file,
// refuses a second task while one runs, a capture that cannot be written says so with its file,
// and a cancelled capture ends the task as cancelled.
// A renderer runs in this process, headless, with the validation layer on.
#include <gtest/gtest.h>

#include <QImage>

#include <fstream>

#include "CapturingLogger.h"
#include "HeadlessRenderer.h"
#include "render/ScreenshotCommands.h"
#include "services/Dependency.h"
#include "settings/Settings.h"

using namespace Vistrel;

namespace {

using Screenshots = Vistrel::testing::HeadlessRenderer;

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

TEST_F(Screenshots, AFileThatCannotBeWrittenIsLoggedAsAnErrorWithItsPath)
{
    // A folder where a file stands: nothing can be written below it.
    std::ofstream(folder / "plain-file") << "not a folder";
    std::filesystem::path const file = folder / "plain-file" / "shot.png";
    testsupport::LogCapture capture;
    Task<String> screenshot = Api::CaptureScreenshot(String(file.string()));
    ASSERT_TRUE(settle(screenshot));
    ASSERT_TRUE(screenshot.isRejected());
    EXPECT_STREQ(screenshot.error()->what(), "VistrelResult: IO_ERROR");
    std::size_t named = 0;
    for (auto const& line : capture.logger().lines()) {
        named += line.level == Log::Level::Error
                         && line.text.find("Save Screenshot into " + file.string() + " failed: VistrelResult: IO_ERROR")
                                != std::string::npos
                     ? 1
                     : 0;
    }
    EXPECT_EQ(named, 1u) << ::testing::PrintToString(capture.logger().texts());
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
