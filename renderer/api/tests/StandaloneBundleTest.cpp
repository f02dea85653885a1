// Standalone bundles through the exported interface on a running engine: a web bundle of a small
// world is written with exactly its files (the world file and the two configuration files), its
// world loads back through the "map" command, a desktop bundle refuses a missing program file
// and leaves the folder as it was, an unknown mode is reported through the callback, and the
// installation's own folder is refused as a bundle folder.

#include "ApiTestSupport.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vistrel::api_testing {
namespace standalone_bundle_test {

struct Reports {
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> list;
};

Reports& reports()
{
    static Reports r;
    return r;
}

void onFinished(int32_t result, const char* text)
{
    std::lock_guard lock(reports().mutex);
    reports().list.emplace_back(result, text != nullptr ? text : "");
}

std::vector<std::string> linesOf(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> filesBelow(const std::filesystem::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files.push_back(entry.path().lexically_relative(folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class StandaloneBundles : public RunningEngine {
protected:
    void SetUp() override
    {
        RunningEngine::SetUp();
        std::lock_guard lock(reports().mutex);
        reports().list.clear();
    }

    // The report of the next export, once it arrived (the export runs between frames).
    std::pair<int, std::string> nextReport()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(reports().mutex);
                if (!reports().list.empty()) {
                    auto report = reports().list.front();
                    reports().list.erase(reports().list.begin());
                    return report;
                }
            }
            api.Vistrel_WaitForNumFramesRendered(handle, 1);
        }
        return {-1, "no report"};
    }

    std::filesystem::path bundle() const
    {
        return installation.parent_path() / (installation.filename().string() + "-bundle");
    }
};

TEST_F(StandaloneBundles, AWebBundleHoldsTheWorldAndItsConfigurationAndLoadsBack)
{
    addUnitBox(7);
    std::filesystem::remove_all(bundle());
    writeFile(bundle() / "old" / "stale.txt", "an older bundle");
    ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, L"r_fov 50", true), OK);
    ASSERT_EQ(api.Vistrel_StartCreateStandalone(handle, bundle().wstring().c_str(), L"house", 2, &onFinished), OK);
    const auto report = nextReport();
    ASSERT_EQ(report.first, 0) << report.second;
    EXPECT_EQ(report.second, "OK");

    EXPECT_EQ(filesBelow(bundle()),
              (std::vector<std::string>{"Data/Maps/house.vwf", "systemPost.cfg", "systemPre.cfg"}))
        << "the old entries are gone; a web bundle of an untextured world holds nothing else";
    const std::vector<std::string> pre = linesOf(bundle() / "systemPre.cfg");
    ASSERT_EQ(pre.size(), 7u);
    EXPECT_EQ(pre[0], "g_loadingScreenOverlayTipOfTheDay 0");
    const std::vector<std::string> post = linesOf(bundle() / "systemPost.cfg");
    ASSERT_GE(post.size(), 12u);
    EXPECT_EQ(post.back(), "map house");
    EXPECT_EQ(post[post.size() - 12].rfind("r_camera ", 0), 0u) << "eleven camera lines before the map line";
    EXPECT_NE(std::find_if(post.begin(), post.end() - 12,
                           [](const std::string& line) { return line.rfind("r_fov 50", 0) == 0; }),
              post.end() - 12)
        << "changed variables come first";
    for (const std::filesystem::path& entry : std::filesystem::directory_iterator(installation.parent_path())) {
        EXPECT_EQ(entry.filename().string().find(".partial"), std::string::npos) << "no staging folder stays";
    }

    // Our own reader loads the bundle's world: the model is back after the world was cleared.
    ASSERT_EQ(api.Vistrel_ClearWorld(handle), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    const std::wstring load = L"map " + (bundle() / "Data" / "Maps" / "house.vwf").wstring();
    ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, load.c_str(), true), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    ModelInstanceParams placement;
    ASSERT_EQ(api.Vistrel_BeginUpdateWorld(handle), OK);
    EXPECT_EQ(api.Vistrel_AddModelInstance(handle, 7, 2, &placement), OK) << "model 7 came back from the file";
    EXPECT_EQ(api.Vistrel_AddModelInstance(handle, 8, 1, &placement), MODEL_DOES_NOT_EXIST);
    ASSERT_EQ(api.Vistrel_EndUpdateWorld(handle), OK);
    std::filesystem::remove_all(bundle());
}

// A light's profile travels with the bundle: copied into the bundle's profile folder under its
// unique name, which the bundle's world names instead of the host's path.
TEST_F(StandaloneBundles, AWebBundleHoldsTheProfilesOfItsLights)
{
    const std::string profile = "IESNA:LM-63-2002\n[TEST] lamp\nTILT=NONE\n1 1000 1 3 1 1 2 0.1 0.1 0.1\n1 1 50\n"
                                "0 90 180\n0\n100 50 10\n";
    const std::filesystem::path host = installation.parent_path() / (installation.filename().string() + "-host");
    writeFile(host / "downlight-9f3e2a.ies", profile);
    const std::wstring path = (host / "downlight-9f3e2a.ies").wstring();
    LightParams light;
    light.y = 1.5f;
    light.red = light.green = light.blue = light.alpha = 255.0f;
    light.intensity = 500.0f;
    light.lightDistribution = 1;
    light.rotation = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    light.lightProfilePath = path.c_str();
    ASSERT_EQ(api.Vistrel_BeginUpdateWorld(handle), OK);
    ASSERT_EQ(api.Vistrel_AddLight(handle, 1, &light), OK);
    ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
    ASSERT_EQ(api.Vistrel_EndUpdateWorld(handle), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    std::filesystem::remove_all(bundle());
    ASSERT_EQ(api.Vistrel_StartCreateStandalone(handle, bundle().wstring().c_str(), L"house", 2, &onFinished), OK);
    const auto report = nextReport();
    ASSERT_EQ(report.first, 0) << report.second;

    std::string copied;
    for (const std::string& file : filesBelow(bundle())) {
        if (file.rfind("Data/IES/", 0) == 0 && file.ends_with("_downlight-9f3e2a.ies")) {
            copied = file;
        }
    }
    ASSERT_FALSE(copied.empty()) << "the profile is in the bundle";
    EXPECT_EQ(readFile(bundle() / copied), profile);
    // The world file names its paths in UTF-16.
    const auto utf16 = [](const std::string& text) {
        std::string wide;
        for (const char c : text) {
            wide += c;
            wide += '\0';
        }
        return wide;
    };
    const std::string world = readFile(bundle() / "Data" / "Maps" / "house.vwf");
    EXPECT_NE(world.find(utf16(std::filesystem::path(copied).filename().string())), std::string::npos)
        << "the light names the copy";
    EXPECT_EQ(world.find(utf16(host.string())), std::string::npos) << "and not the host's folder";
    std::filesystem::remove_all(bundle());
    std::filesystem::remove_all(host);
}

TEST_F(StandaloneBundles, FailedExportsReportOnceAndLeaveTheFolderAsItWas)
{
    std::filesystem::remove_all(bundle());
    writeFile(bundle() / "keep.txt", "the last good bundle");
    struct Case {
        StandaloneMode mode;
        const char* text;
    };
    // A desktop bundle needs the viewer's program files, which the test installation lacks.
    const Case cases[] = {{1, "Error copying "}, {3, "CreateStandAlone(): Invalid Mode: 3"}};
    for (const Case& c : cases) {
        ASSERT_EQ(api.Vistrel_StartCreateStandalone(handle, bundle().wstring().c_str(), L"house", c.mode, &onFinished),
                  OK);
        const auto report = nextReport();
        EXPECT_EQ(report.first, 2);
        EXPECT_NE(report.second.find(c.text), std::string::npos) << report.second;
        EXPECT_EQ(filesBelow(bundle()), std::vector<std::string>{"keep.txt"}) << c.text;
    }
    std::filesystem::remove_all(bundle());

    // The installation's own folder is refused before anything is removed from it.
    const std::vector<std::string> installed = filesBelow(installation);
    ASSERT_FALSE(installed.empty());
    ASSERT_EQ(api.Vistrel_StartCreateStandalone(handle, installation.wstring().c_str(), L"house", 2, &onFinished), OK);
    const auto report = nextReport();
    EXPECT_EQ(report.first, 2);
    EXPECT_NE(report.second.find("holds the renderer's own files"), std::string::npos) << report.second;
    EXPECT_EQ(filesBelow(installation), installed);
}

} // namespace standalone_bundle_test
} // namespace vistrel::api_testing
