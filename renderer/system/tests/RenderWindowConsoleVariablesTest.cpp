// The render window's console variables run as console lines on the render thread: test scenes
// with their parameter checks, extra data folders, saving and loading the world file; and the
// renderer's own X window.

#include "RunningWindow.h"

#include "cvars/CVarRegistry.h"

#include "system/RenderWindow.h"
#include "system/Vistrel.h"

#include "world/WorldDataManager.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace {

class WindowVariables : public RunningWindow {};

struct LightTestCase {
    const char* name;
    const char* line;
    const char* logLine;
};

void PrintTo(const LightTestCase& c, std::ostream* os)
{
    *os << c.name;
}

class LightTests : public WindowVariables, public ::testing::WithParamInterface<LightTestCase> {};

TEST_P(LightTests, RefuseBadParametersWithALogLine)
{
    run("r_lightRadiusAdjustment 0");
    run(GetParam().line);
    EXPECT_TRUE(log.contains(GetParam().logLine)) << GetParam().logLine;
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, LightTests,
    ::testing::Values(LightTestCase{"OneParameter", "d_lightTest 2",
                                    "Please specify a material type and a light type!"},
                      LightTestCase{"Shape", "d_lightTest 2 1 0 5", "light shape out of range."},
                      LightTestCase{"Material", "d_lightTest 5 1", "Material type out of range."},
                      LightTestCase{"Variation", "d_lightTest 1 1 3", "variation type out of range."},
                      LightTestCase{"LightType", "d_lightTest 1 7", "light type out of range."}),
    [](const ::testing::TestParamInfo<LightTestCase>& info) { return std::string(info.param.name); });

// The test scenes' many models are split into meshlets whose surface areas the GPU measures at
// the higher detail levels, seconds on a software GPU; what these tests check of the console's
// scene and world commands does not depend on the detail level.
constexpr const char* LowestDetail = "sys_spec 0";

TEST_F(WindowVariables, TestScenesFillTheWorldAfterTheirChecks)
{
    run(LowestDetail);
    run("d_lightTest 1 1");
    EXPECT_TRUE(log.contains("Please disable light radius adjustment first!"));
    log.clear();
    run("d_materialTest 0");
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    EXPECT_FALSE(log.contains("out of range"));
    run("r_lightRadiusAdjustment 0");
    run("d_lightTest 0 0 0 1 2");
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
}

TEST_F(WindowVariables, BimSelectionEndsSceneInteractionAndEditing)
{
    run("sel_sceneInteractionMode 1");
    run("sel_singleAssetEditMode 2");
    run("sel_mode 2");
    EXPECT_TRUE(engine->getCVarRegistry().sel_sceneInteractionMode.value) << "placement keeps it";
    run("sel_mode 1");
    EXPECT_FALSE(engine->getCVarRegistry().sel_sceneInteractionMode.value);
    EXPECT_EQ(engine->getCVarRegistry().sel_singleAssetEditMode.value, 0);
    run("sel_sceneInteractionMode 1");
    EXPECT_FALSE(engine->getCVarRegistry().sel_sceneInteractionMode.value) << "not while BIM selection is on";
}

TEST_F(WindowVariables, AddDataDirTakesOnlyFolders)
{
    writeText(folder / "file.txt", "x");
    run("addDataDir " + (folder / "file.txt").string());
    EXPECT_TRUE(log.contains("file.txt is not a directory."));
    run("addDataDir " + (folder / "user").string());
    const auto dirs = engine->getFilesystem().getAdditionalDataDirs();
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), folder / "user"), dirs.end());
}

TEST_F(WindowVariables, TheWorldIsSavedAndLoadedUnderTheConsole)
{
    run(LowestDetail);
    run("d_materialTest 0");
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    const std::filesystem::path file = folder / "saved.vwf";
    run("mapSave " + file.string());
    EXPECT_TRUE(std::filesystem::exists(file));
    run("map " + file.string());
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    run("mapSave /no/such/folder/x.vwf");
    ASSERT_TRUE(window->waitForNumFramesRendered(1)) << "a failed save leaves the loop running";
}

// A new window size becomes the rendering resolution unless that is fixed.
TEST_F(WindowVariables, AWindowResizeSetsTheRenderingResolutionUnlessItIsFixed)
{
    struct Case {
        const char* fixed;
        glm::ivec2 rendering;
    };
    for (const Case& row : {Case{"0", {96, 80}}, Case{"1", {64, 64}}}) {
        run("r_windowResolution 32 32");
        run("r_renderingResolution 64 64");
        run(std::string("r_fixedRenderingResolution ") + row.fixed);
        run("r_windowResolution 96 80");
        EXPECT_EQ(engine->getCVarRegistry().r_renderingResolution.value, row.rendering) << "fixed " << row.fixed;
        EXPECT_EQ(engine->getCVarRegistry().r_windowResolution.value, glm::ivec2(96, 80));
    }
}

TEST(OwnWindow, TheRenderersOwnXWindowPresentsFrames)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    const std::filesystem::path folder = freshTestFolder();
    // The views rendered at the small test size and shown scaled up in the window, which keeps its
    // own size (1280 x 720, where the software device took two seconds a frame).
    std::vector<std::wstring> commands = smallViewCommands(64, 48);
    commands.insert(commands.begin(), {L"r_vkEnableValidationLayers 1", L"r_fixedRenderingResolution 1"});
    VistrelInitParams params =
        VistrelInitParams::GetDefaultParams(1, vistrel::testing::binaryDir() / "lib", commands, folder / "user", L"");
    Vistrel engine(params);
    engine.showWindowAsync(nullptr);
    std::shared_ptr<RenderWindow> window = engine.getRenderWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->waitForNumFramesRendered(3));
    EXPECT_GE(window->getPresentedFrameCount(), 3u);
}

} // namespace
} // namespace vistrel::renderer::system::testing
