// The list of every frame driver's passes: the walk that runs a driver's table of steps, and the
// frame folder's map, which names each driver and the files that hold its steps.

#include "FrameTestSupport.h"
#include "SectionRecorder.h"
#include "TestEnvironment.h"
#include "rl/frame/FramePassTimes.h"
#include "rl/frame/FramePassWalk.h"

#include "rhi/RenderExecutor.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace framepasses {

// A table of steps as a driver writes it: (pass, runs), walked in one walk of `driver`.
struct WalkCase {
    const char* name;
    FrameDriver driver;
    std::vector<std::pair<FramePass, bool>> steps;
    // The sections opened, in order, and the steps that ran; how many steps were out of order.
    std::vector<std::string> sections;
    std::size_t misordered;
};

void PrintTo(const WalkCase& test, std::ostream* out)
{
    *out << test.name;
}

const WalkCase WalkCases[] = {
    {"InOrder",
     FrameDriver::Frame,
     {{FramePass::LocalShadowMaps, true}, {FramePass::MiniMap, false}, {FramePass::SunAndSky, true}},
     {"LocalShadowMaps", "SunAndSky"},
     0},
    {"NoStepRuns", FrameDriver::View, {{FramePass::GBuffer, false}, {FramePass::Sky, false}}, {}, 0},
    {"MovedUp",
     FrameDriver::View,
     {{FramePass::Composition, true}, {FramePass::Sky, true}, {FramePass::Outlines, true}},
     {"Composition", "Sky", "Outlines"},
     1},
    {"MovedUpBehindAStepThatDoesNotRun",
     FrameDriver::View,
     {{FramePass::Composition, false}, {FramePass::Sky, true}},
     {"Sky"},
     1},
    {"Repeated",
     FrameDriver::Interface,
     {{FramePass::Console, true}, {FramePass::Console, true}},
     {"Console", "Console"},
     1},
    {"AnotherDriversPass",
     FrameDriver::WebView,
     {{FramePass::WebGBuffer, true}, {FramePass::Sky, true}},
     {"WebGBuffer", "Sky"},
     1},
};

class FramePassWalkTest : public FrameTest, public ::testing::WithParamInterface<WalkCase> {};

// Every step runs as its table says, inside its pass's section, whatever its place: a table that
// leaves the list's order is counted (the frame's tests read the count), not skipped.
TEST_P(FramePassWalkTest, RunsTheStepsThatRunInTheirSectionsAndCountsThoseOutOfOrder)
{
    const WalkCase& test = GetParam();
    allowedMisorderedSteps = test.misordered;
    auto recorder = std::make_shared<SectionRecorder>();
    executor().addListener(recorder);
    const std::size_t before = FramePassWalk::misorderedSteps();
    std::vector<std::string> ran;
    FramePassWalk walk(executor(), test.driver);
    for (const auto& [pass, runs] : test.steps) {
        walk.run(pass, runs, [&, pass = pass] {
            ran.emplace_back(frameName(pass));
            EXPECT_EQ(recorder->depth, 1u) << "inside its section";
        });
    }
    executor().removeListener(recorder);
    EXPECT_EQ(recorder->opened, test.sections);
    EXPECT_EQ(ran, test.sections);
    EXPECT_EQ(recorder->depth, 0u) << "every section closed";
    EXPECT_EQ(FramePassWalk::misorderedSteps() - before, test.misordered);
}

INSTANTIATE_TEST_SUITE_P(Tables, FramePassWalkTest, ::testing::ValuesIn(WalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The map names the drivers in the list's order, each with the files of its tables; each pass of
// a driver has its step in one of them (a pass added to the list without a step fails here).
TEST(FramePassList, TheFrameMapNamesEachDriverWithTheFilesThatHoldItsSteps)
{
    const std::filesystem::path rl = ::vistrel::testing::sourceDir() / "renderer" / "rl";
    std::ifstream map(rl / "frame" / "README.md");
    ASSERT_TRUE(map.good());
    std::vector<std::string> drivers;
    std::map<std::string, std::vector<std::string>> files;
    bool inList = false;
    for (std::string line; std::getline(map, line);) {
        if (line.rfind("## ", 0) == 0) {
            inList = line == "## The drivers and their steps";
            continue;
        }
        if (!inList || line.rfind("- `", 0) != 0) {
            continue;
        }
        // "- `Driver`: `file`, `file`: what it is"
        std::vector<std::string> names;
        for (size_t open = line.find('`'); open != std::string::npos;) {
            const size_t close = line.find('`', open + 1);
            if (close == std::string::npos) {
                break;
            }
            names.push_back(line.substr(open + 1, close - open - 1));
            open = line.find('`', close + 1);
        }
        ASSERT_FALSE(names.empty()) << line;
        drivers.push_back(names.front());
        files[names.front()].assign(names.begin() + 1, names.end());
    }
    EXPECT_EQ(drivers, std::vector<std::string>(FrameDriverNames.begin(), FrameDriverNames.end()));
    for (const auto& entry : FramePassList) {
        const std::string driver(frameDriverName(entry.driver));
        const std::string step = "FramePass::" + std::string(entry.name) + ",";
        bool found = false;
        for (const std::string& file : files[driver]) {
            std::ifstream source(rl.parent_path() / file);
            EXPECT_TRUE(source.good()) << file << " of " << driver;
            std::stringstream text;
            text << source.rdbuf();
            found = found || text.str().find(step) != std::string::npos;
        }
        EXPECT_TRUE(found) << entry.name << " has no step in the files of " << driver;
    }
}

class FramePassTimesTest : public FrameTest {};

// While recording, each named pass of a frame gets its GPU time once the GPU has done the frame's
// work, frames later: the enclosing pass at least as long as the one it holds. Not recording,
// nothing is timed.
TEST_F(FramePassTimesTest, TimesEachNamedPassOfAFrameOnceTheGpuHasDoneIt)
{
    for (const bool recording : {true, false}) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        auto times = std::make_shared<FramePassTimes>(executor());
        executor().addListener(times);
        times->setRecording(recording);
        const rhi::RenderTarget target = makeTarget({64, 64});
        std::vector<FramePassTimes::Frame> finished;
        // The frame drawn, then frames until its times are back (bounded).
        for (int frame = 0; frame < 8 && finished.empty(); ++frame) {
            executor().startFrame(glm::uvec2(0));
            for (FramePassTimes::Frame& arrived : times->collect()) {
                finished.push_back(std::move(arrived));
            }
            if (frame == 0) {
                FramePassWalk walk(executor(), FrameDriver::Frame);
                walk.run({
                    {FramePass::LocalShadowMaps, true, [&] { executor().clearRenderTargets(glm::uvec4(1), target); }},
                    {FramePass::Views, true,
                     [&] {
                         FramePassWalk view(executor(), FrameDriver::View);
                         view.run(FramePass::GBuffer, true,
                                  [&] { executor().clearRenderTargets(glm::uvec4(2), target); });
                     }},
                });
            }
            executor().endFrame();
            finishGpuWork();
        }
        executor().removeListener(times);
        if (!recording) {
            EXPECT_TRUE(finished.empty());
            EXPECT_TRUE(times->times().empty());
            continue;
        }
        ASSERT_EQ(finished.size(), 1u);
        std::vector<FramePass> passes;
        std::map<FramePass, double> ms;
        for (const auto& [pass, time] : finished[0].passes) {
            passes.push_back(pass);
            ms[pass] = time;
            EXPECT_GE(time, 0.0) << frameName(pass);
        }
        EXPECT_EQ(passes, (std::vector<FramePass>{FramePass::LocalShadowMaps, FramePass::Views, FramePass::GBuffer}));
        EXPECT_GE(ms[FramePass::Views], ms[FramePass::GBuffer]);
        ASSERT_EQ(times->times().size(), 3u);
        EXPECT_EQ(times->times()[0].frames, 1u);
        EXPECT_EQ(times->framesTimed(), 1u);
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace framepasses
} // namespace vistrel::renderer::rl::testing
