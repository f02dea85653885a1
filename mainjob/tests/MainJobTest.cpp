// The main job end to end, as ./scripts/run.sh runs it without a display (Xvfb with openbox
// managing its windows; see CMakeLists.txt): the stand-in host opens
// the sample house, loads the plug-in, which starts VistrelStudio; the host takes a picture of
// the render window, edits the house, takes a second one and quits; every process ends and no
// shared-memory name of the link is left, and the renderer names its frame times. A second case
// checks what the pictures show; it runs on the pictures of the first (see CMakeLists.txt).

#include "FrameComparison.h"
#include "HostRun.h"
#include "PictureChecker.h"
#include "XWindow.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

namespace vistrel::mainjob {
namespace {

using namespace std::chrono_literals;
using testing::HostRun;

std::filesystem::path pictureFolder()
{
    return vistrel::testing::runRoot() / "pictures";
}

// Closes the render window as a person does, with the close button of its frame (what a window
// manager sends then), until the host says it was closed. While the loading's modal progress
// window is up, the main window takes no close: like a person, click again. A later click may find
// the window already going.
bool closeRenderWindow(HostRun& run, std::uint32_t window)
{
    if (!Vistrel::testing::XWindow(window).requestClose()) {
        return false;
    }
    bool closed = run.waitForLine("host: the render window was closed", 2s).has_value();
    for (int click = 1; click < 30 && !closed; ++click) {
        Vistrel::testing::XWindow(window).requestClose();
        closed = run.waitForLine("host: the render window was closed", 2s).has_value();
    }
    return closed;
}

TEST(MainJob, RunsEndToEndWritesBothPicturesAndEndsCleanly)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    // As on a person's desktop, where the window manager frames and maps the job's windows.
    EXPECT_TRUE(Vistrel::testing::XWindow::displayIsManaged()) << "no window manager manages the display";
    std::filesystem::remove_all(pictureFolder());
    // The host waits twice for the picture to settle: a small view draws its frames sooner.
    HostRun run(HostRun::sampleHouseScript(), {"--pictures", pictureFolder().string()},
                vistrel::testing::runRoot() / "logs", {}, HostRun::RenderView::Small);

    // The host's own waits are bounded (the window, the frames, the close); these bound the whole.
    EXPECT_TRUE(run.waitForLine("picture before the edit: ", 180s)) << "no first picture";
    EXPECT_TRUE(run.waitForLine("link channel: " + run.channel(), 60s)) << "the host did not end its run";
    std::optional<int> const exit = run.waitForExit(30s);
    ASSERT_TRUE(exit) << "the host did not end\n" << run.logs();
    EXPECT_EQ(*exit, 0);
    EXPECT_NE(run.applicationPid(), 0) << "the plug-in started no application";
    EXPECT_TRUE(HostRun::waitForProcessEnd(run.applicationPid(), 30s)) << "the application did not end";
    EXPECT_TRUE(run.saw("frame times: ") || run.waitForLine("frame times: ", 30s))
        << "the renderer names its frame times as it ends";

    for (char const* name : {"house-before-edit.png", "house-after-edit.png", "views-panel.png"}) {
        std::string error;
        Picture const picture = Picture::readPng(pictureFolder() / name, error);
        EXPECT_FALSE(picture.empty()) << error;
        EXPECT_GE(picture.width(), 100) << name;
        EXPECT_TRUE(run.saw((pictureFolder() / name).string())) << "the host names where " << name << " is";
    }
    std::vector<std::string> const left = run.leftSharedMemory();
    EXPECT_TRUE(left.empty()) << "left in /dev/shm: " << ::testing::PrintToString(left);
    EXPECT_FALSE(run.saw("[Critical]") || run.saw("ERROR") || run.saw("Renderer Crashed")
                 || run.saw("[MODULE_TAG.INFO]"))
        << "a normal run shows no error, and the plug-in's detail only in the host's console";
    if (HasFailure()) {
        std::cout << run.logs();
    }
}

// With a display the job runs until the person closes the render window: the application hides
// it and tells the plug-in, the host's run ends and ends the host, which closes the application.
TEST(MainJob, ClosingTheRenderWindowEndsTheHostAndTheApplication)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    // A small view: the window shows the house sooner, and closes as at its own size.
    HostRun run(HostRun::sampleHouseScript(), {}, vistrel::testing::runRoot() / "logs-closed", {},
                HostRun::RenderView::Small);
    std::optional<std::string> const shown = run.waitForLine("(X window 0x", 180s);
    ASSERT_TRUE(shown) << run.logs();
    std::uint32_t const window =
        static_cast<std::uint32_t>(std::stoul(shown->substr(shown->find("(X window ") + 10), nullptr, 16));
    ASSERT_NE(run.applicationPid(), 0);

    EXPECT_TRUE(closeRenderWindow(run, window)) << run.logs();
    std::optional<int> const exit = run.waitForExit(60s);
    ASSERT_TRUE(exit) << "the host did not end\n" << run.logs();
    EXPECT_EQ(*exit, 0) << run.logs();
    EXPECT_TRUE(HostRun::waitForProcessEnd(run.applicationPid(), 30s)) << "the application did not end";
    EXPECT_TRUE(run.leftSharedMemory().empty());
    // A normal run: no error on the terminal, and the plug-in's detail only in the host's console.
    EXPECT_FALSE(run.saw("[Critical]") || run.saw("ERROR") || run.saw("Renderer Crashed")
                 || run.saw("[MODULE_TAG.INFO]"))
        << run.logs();
}

// The welcome window's title as the application shows it in `language`: its translation in the
// file the application ships for that language, or its own text in en-US.
std::string welcomeTitle(std::string const& language)
{
    std::string const source = "How To Get Started";
    if (language == "en-US") {
        return source;
    }
    std::filesystem::path const file = vistrel::testing::sourceDir() / "application" / "app" / "resources"
                                       / "translations" / ("Vistrel.QtApplication." + language + ".ts");
    std::ifstream in(file);
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t const message = text.find("<source>" + source + "</source>");
    std::size_t const open = text.find("<translation", message);
    std::size_t const begin = text.find('>', open);
    std::size_t const end = text.find("</translation>", begin);
    if (message == std::string::npos || open == std::string::npos || begin == std::string::npos
        || end == std::string::npos) {
        ADD_FAILURE() << file << " translates no '" << source << "'";
        return source;
    }
    return text.substr(begin + 1, end - begin - 1);
}

// The X windows whose title is exactly `title` (xdotool's search of the display's windows).
std::vector<std::uint32_t> windowsTitled(std::string const& title)
{
    std::vector<std::uint32_t> found;
    std::string const command = "xdotool search --name '^" + title + "$' 2>/dev/null";
    if (FILE* const search = ::popen(command.c_str(), "r")) {
        unsigned long id = 0;
        while (std::fscanf(search, "%lu", &id) == 1) {
            found.push_back(static_cast<std::uint32_t>(id));
        }
        ::pclose(search);
    }
    return found;
}

// The job in the language a person chose (General settings > Preferences > Language, which the
// settings file keeps), one ctest case for each language the application ships and its own
// (en-US; see CMakeLists.txt): the host starts the application with the plug-in's start button,
// whose title follows the language; the application loads its translation, shows the model in its
// render view and, at this first start, its welcome window titled in that language. The person
// closes the welcome window and the render window, and the job ends cleanly. What the pictures of
// the job show is checked on the job in the default language (MainJobPictures).
TEST(MainJobInLanguage, ComesUpInThatLanguageAndEndsCleanly)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    char const* const chosen = std::getenv("VISTREL_TEST_LANGUAGE");
    std::string const language = chosen != nullptr && *chosen != '\0' ? chosen : "en-US";
    // A home of its own, with the language chosen.
    std::filesystem::path const home = vistrel::testing::runRoot() / "homes" / language;
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / ".config/Vistrel/VistrelApp");
    std::ofstream(home / ".config/Vistrel/VistrelApp/settings.json")
        << R"({"properties":{"language":")" << language << R"("}})";
    ::setenv("HOME", home.c_str(), 1);
    std::string const title = welcomeTitle(language);

    // An empty run root: the studio starts as at a person's first start, with its welcome window
    // (a test run's studio leaves it out of the pictures).
    HostRun run(HostRun::sampleHouseScript(), {}, vistrel::testing::runRoot() / ("logs-" + language),
                {{"VISTREL_TEST_RUN_ROOT", ""}}, HostRun::RenderView::Small);
    // Printed once the render window holds its view and the renderer has switched to the model.
    std::optional<std::string> const shown = run.waitForLine("(X window 0x", 180s);
    ASSERT_TRUE(shown) << run.logs();
    std::uint32_t const window =
        static_cast<std::uint32_t>(std::stoul(shown->substr(shown->find("(X window ") + 10), nullptr, 16));
    ASSERT_NE(run.applicationPid(), 0);

    std::vector<std::uint32_t> welcome;
    auto const until = std::chrono::steady_clock::now() + 60s;
    while ((welcome = windowsTitled(title)).empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(welcome.size(), 1u) << "no one welcome window titled '" << title << "'\n" << run.logs();
    Vistrel::testing::XWindow const tips(welcome.front());
    EXPECT_EQ(tips.caption(), title);
    // Closed as a person closes it, with its frame's close button.
    EXPECT_TRUE(tips.requestClose());
    EXPECT_TRUE(tips.waitForViewable(false, 30s)) << "the welcome window did not close";

    EXPECT_TRUE(closeRenderWindow(run, window)) << run.logs();
    std::optional<int> const exit = run.waitForExit(60s);
    ASSERT_TRUE(exit) << "the host did not end\n" << run.logs();
    EXPECT_EQ(*exit, 0) << run.logs();
    EXPECT_TRUE(HostRun::waitForProcessEnd(run.applicationPid(), 30s)) << "the application did not end";
    EXPECT_FALSE(run.saw("[Critical]") || run.saw("ERROR")) << "a translation that did not load, or another error";
    if (HasFailure()) {
        std::cout << run.logs();
    }
}

// The job as ./scripts/run.sh runs it, its render view at the window's own size, and its whole
// pictures held against the stored ones (mainjob/pictures/, which scripts/check-frames.sh holds
// run.sh's pictures to): each within the renderer's own noise once scaled down. Where one differs
// the stored picture, the new one and their difference lie side by side beside the new one.
TEST(MainJobFrames, MatchTheStoredPicturesWithinTheRenderersNoise)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    std::filesystem::path const pictures = vistrel::testing::runRoot() / "pictures-at-window-size";
    std::filesystem::remove_all(pictures);
    HostRun run(HostRun::sampleHouseScript(), {"--pictures", pictures.string()},
                vistrel::testing::runRoot() / "logs-at-window-size");
    EXPECT_TRUE(run.waitForLine("picture before the edit: ", 300s)) << "no first picture";
    std::optional<int> const exit = run.waitForExit(180s);
    ASSERT_TRUE(exit) << "the host did not end\n" << run.logs();
    ASSERT_EQ(*exit, 0) << run.logs();

    // Each stored picture, and the file naming the part of the new one it holds (none: all of it).
    struct Stored {
        char const* name;
        char const* areaFile;
    };
    for (Stored const& stored : {Stored{"house-before-edit", "render-area.txt"},
                                 Stored{"house-after-edit", "render-area.txt"}, Stored{"views-panel", nullptr}}) {
        std::filesystem::path const fresh = pictures / (std::string(stored.name) + ".png");
        std::string error;
        Picture picture = Picture::readPng(fresh, error);
        ASSERT_FALSE(picture.empty()) << error;
        if (stored.areaFile != nullptr) {
            std::string area;
            std::getline(std::ifstream(pictures / stored.areaFile), area);
            int x = 0, y = 0, width = 0, height = 0;
            ASSERT_TRUE(Picture::parseArea(area, x, y, width, height)) << stored.areaFile << ": '" << area << "'";
            picture = picture.crop(x, y, width, height);
        }
        std::filesystem::path const kept =
            vistrel::testing::sourceDir() / "mainjob" / "pictures" / (std::string(stored.name) + ".png");
        Picture const keptPicture = Picture::readPng(kept, error);
        ASSERT_FALSE(keptPicture.empty()) << error;
        FrameComparison const comparison(keptPicture, FrameComparison::scaledDown(picture));
        if (!comparison.matches()) {
            std::filesystem::path const difference = pictures / (std::string(stored.name) + "-difference.png");
            comparison.differencePicture().writePng(difference, error);
            ADD_FAILURE() << stored.name << ": " << comparison.summary()
                          << " (stored, new and their difference: " << difference.string()
                          << "; where the change is meant, accept the new pictures with "
                          << "scripts/check-frames.sh accept after scripts/run.sh)";
        }
    }
}

// The pictures show the whole main window; the checks look at its render view, whose place the
// host wrote beside them.
TEST(MainJobPictures, ShowTheHouseItsSkyShadowAndEdit)
{
    std::string error;
    Picture const before = Picture::readPng(pictureFolder() / "house-before-edit.png", error);
    ASSERT_FALSE(before.empty()) << error << " (the pictures are written by MainJob.RunsEndToEnd...)";
    Picture const after = Picture::readPng(pictureFolder() / "house-after-edit.png", error);
    ASSERT_FALSE(after.empty()) << error;
    std::string area;
    std::getline(std::ifstream(pictureFolder() / "render-area.txt"), area);
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(Picture::parseArea(area, x, y, width, height)) << "render-area.txt: '" << area << "'";
    EXPECT_GT(y, 0) << "the toolbar lies above the render view";
    EXPECT_GE(before.width(), width) << "the picture shows the whole window";
    for (std::string const& failure : PictureChecker(SampleHouseScene::sample())
                                          .check(before.crop(x, y, width, height), after.crop(x, y, width, height))) {
        ADD_FAILURE() << failure;
    }
}

// The third picture: the views panel the host opened with its key, left of the render view, which
// still shows the sunlit ground.
TEST(MainJobPictures, ShowTheViewsPanelBesideTheRenderView)
{
    std::string error;
    Picture const shot = Picture::readPng(pictureFolder() / "views-panel.png", error);
    ASSERT_FALSE(shot.empty()) << error << " (the pictures are written by MainJob.RunsEndToEnd...)";
    std::string area;
    std::getline(std::ifstream(pictureFolder() / "views-panel-area.txt"), area);
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(Picture::parseArea(area, x, y, width, height)) << "views-panel-area.txt: '" << area << "'";
    ASSERT_GE(x, 200) << "the panel takes room left of the render view";
    ASSERT_LE(x + width, shot.width());
    ASSERT_LE(y + height, shot.height());

    // The panel is a light form; the render view's bottom shows the green ground.
    double panelLight = 0.0;
    for (int row = y; row < y + height; ++row) {
        for (int column = 0; column < x; ++column) {
            Rgb const pixel = shot.at(column, row);
            panelLight += (pixel.r + pixel.g + pixel.b) / 3.0;
        }
    }
    EXPECT_GT(panelLight / (double(x) * height), 180.0) << "the panel's background";
    Rgb const ground = shot.at(x + width / 2, y + height - 4);
    EXPECT_GT(ground.g, ground.b) << "ground under the house: " << int(ground.r) << "," << int(ground.g) << ","
                                  << int(ground.b);
    EXPECT_GT(ground.g, ground.r);
}

} // namespace
} // namespace vistrel::mainjob
