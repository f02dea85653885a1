// The highlight debug drawing in the render window (under xvfb-run, validation layer on and
// silent), driven from the console as a developer does: selecting a dark box's model entity
// outlines it in yellow over the frame, clearing takes the outline away, a line of the wrong
// shape is refused and changes nothing, and flying to the selection moves the view towards it.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace highlightdebugconsoletest {

constexpr uint16_t Width = 96;
constexpr uint16_t Height = 72;

class HighlightDebugConsole : public WindowedEngine {
protected:
    HighlightDebugConsole()
        : WindowedEngine(Width, Height)
    {
        // The outline's pixels are counted at the window's own resolution: slow frames of a loaded
        // machine would otherwise lower it of their own accord.
        moreStartCommands.push_back(L"r_subsampleAutomatic 0");
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // A dark box 1 m wide standing at the origin, instance 1 of model 40.
        world::WorldDataManager& world = window->getWorld();
        addBoxModel(world, model, glm::vec3(-0.5f, 0.0f, -0.5f), glm::vec3(1.0f), "debugBox",
                    Color(0.05f, 0.05f, 0.05f));
        if (HasFatalFailure()) {
            return;
        }
        world.switchBufferInNextFrame(world::World::SwitchCallback());
        standLookingAlongMinusZ(0.0f, 0.5f, 4.0f);
    }

    std::size_t yellowPixels()
    {
        EXPECT_TRUE(window->waitForNumFramesRendered(4));
        const std::vector<glm::vec3> pixels = x.pixels(Width, Height);
        return std::size_t(std::count_if(pixels.begin(), pixels.end(), yellow));
    }

    const world::EntityId model{world::EntityIDType::Api, 40, 0};
};

TEST_F(HighlightDebugConsole, SelectingAModelOutlinesItUntilCleared)
{
    if (IsSkipped()) {
        return;
    }
    EXPECT_EQ(yellowPixels(), 0u) << "nothing is drawn while nothing is selected";

    console("sel_debugSelect model 40 1");
    const std::size_t outlined = yellowPixels();
    EXPECT_GT(outlined, std::size_t(Width)) << "the box's triangles are drawn in yellow";

    console("sel_debugSelect model 40");
    EXPECT_EQ(log.count("sel_debugSelect: a model takes 2 to 3 numbers"), 1u);
    EXPECT_GT(yellowPixels(), std::size_t(Width)) << "a refused line keeps the selection";

    console("sel_debugSelect model 41 1");
    EXPECT_EQ(yellowPixels(), 0u) << "a selection naming nothing draws nothing";

    console("sel_debugHighlight model 40 1");
    EXPECT_GT(yellowPixels(), std::size_t(Width)) << "highlights are drawn as selections are";

    console("sel_debugClear");
    EXPECT_EQ(yellowPixels(), 0u);
}

TEST_F(HighlightDebugConsole, FlyingToTheSelectionMovesTheViewTowardsIt)
{
    if (IsSkipped()) {
        return;
    }
    // From 30 m away the box is small; after the flight it fills much of the view.
    standLookingAlongMinusZ(0.0f, 0.5f, 30.0f);
    console("sel_debugSelect model 40 1");
    const std::size_t far = yellowPixels();
    console("sel_debugFlyTo");
    // The flight takes its time, which is more frames on a quiet machine than on a loaded one.
    const auto yellowIn = [](const std::vector<glm::vec3>& pixels) {
        return std::size_t(std::count_if(pixels.begin(), pixels.end(), yellow));
    };
    const std::size_t near = yellowIn(pictureShowing([&](const auto& pixels) { return yellowIn(pixels) > far * 4; }));
    EXPECT_GT(near, far * 4) << far << " yellow pixels before the flight, " << near << " after";
}

} // namespace highlightdebugconsoletest
} // namespace vistrel::renderer::system::testing
