// The mini map in the render window (under xvfb-run, validation layer on and silent), switched
// from the console as the studio's mini-map button does: r_miniMap 1 shows, in the in-viewport
// user interface, the renderer's top-down picture of the model around the viewer with the
// viewer's marker; r_miniMap 0 takes it away again; models that the renderer draws in several
// draws all show.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace minimapwindowtest {

constexpr uint16_t Width = 200;
constexpr uint16_t Height = 200;

// The marker's orange (and the navigation indicator's): red over green over blue.
bool orange(const glm::vec3& p)
{
    return p.r > 0.75f && p.g > 0.35f && p.g < 0.72f && p.b < 0.25f;
}

// The box's red as the map draws it (its top lit brighter than its walls).
bool mapRed(const glm::vec3& p)
{
    return p.r > 0.4f && p.g < 0.15f && p.b < 0.15f;
}

std::size_t count(const std::vector<glm::vec3>& pixels, bool (*is)(const glm::vec3&))
{
    return std::size_t(std::count_if(pixels.begin(), pixels.end(), is));
}

class MiniMapWindow : public WindowedEngine {
protected:
    MiniMapWindow()
        : WindowedEngine(Width, Height)
    {
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // A red box 3 m wide behind the viewer, who looks away from it: the view does not show it,
        // the map around the viewer does.
        world::WorldDataManager& world = window->getWorld();
        addBoxModel(world, world::EntityId{world::EntityIDType::Api, 41, 0}, glm::vec3(-1.5f, 0.0f, 3.0f),
                    glm::vec3(3.0f, 1.0f, 3.0f), "mapBox", Color(1.0f, 0.0f, 0.0f));
        if (HasFatalFailure()) {
            return;
        }
        world.switchBufferInNextFrame(world::World::SwitchCallback());
        standLookingAlongMinusZ(0.0f, 1.5f, 0.0f);
    }
};

TEST_F(MiniMapWindow, TheConsoleSwitchShowsTheRenderersPictureOfTheModel)
{
    if (IsSkipped()) {
        return;
    }
    const std::vector<glm::vec3> hidden = picture();
    ASSERT_EQ(count(hidden, mapRed), 0u) << "the box lies behind the viewer";
    // The corner's navigation indicator is orange too.
    const std::size_t indicator = count(hidden, orange);

    console("r_miniMap 1");
    const std::vector<glm::vec3> shown = pictureShowing(
        [&](const std::vector<glm::vec3>& p) { return count(p, mapRed) > 20 && count(p, orange) > indicator + 4; });
    EXPECT_GT(count(shown, mapRed), 20u) << "the box seen from above";
    EXPECT_GT(count(shown, orange), indicator + 4) << "the viewer's marker";

    console("r_miniMap 0");
    const std::vector<glm::vec3> again =
        pictureShowing([](const std::vector<glm::vec3>& p) { return count(p, mapRed) == 0; });
    EXPECT_EQ(count(again, mapRed), 0u) << "the map is gone";
}

// A second, mirrored instance of the box 4 m to the east: the renderer draws mirrored instances
// without face culling, in a draw of their own after the plain one. The map shows both boxes:
// each draw adds to the map's picture (a draw that cleared it would leave only the last box).
TEST_F(MiniMapWindow, ModelsOfSeveralDrawsShowTogether)
{
    if (IsSkipped()) {
        return;
    }
    world::WorldDataManager& world = window->getWorld();
    ASSERT_EQ(world.addModelInstance(
                  world::EntityId{world::EntityIDType::Api, 41, 2},
                  glm::mat3(glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)),
                  glm::vec3(4.0f, 0.0f, 0.0f)),
              world::WorldResult::OK);
    world.switchBufferInNextFrame(world::World::SwitchCallback());
    // Red columns of the picture's lower half, left to right.
    const auto redColumns = [](const std::vector<glm::vec3>& pixels) {
        std::vector<int> columns(Width, 0);
        for (std::size_t i = std::size_t(Width) * (Height / 2); i < pixels.size(); ++i) {
            columns[i % Width] += mapRed(pixels[i]) ? 1 : 0;
        }
        return columns;
    };
    // The two boxes: red columns with a gap between them.
    const auto twoBoxes = [&](const std::vector<glm::vec3>& pixels) {
        const std::vector<int> columns = redColumns(pixels);
        int runs = 0;
        for (int column = 0; column < Width; ++column) {
            runs += columns[size_t(column)] > 0 && (column == 0 || columns[size_t(column) - 1] == 0) ? 1 : 0;
        }
        return runs >= 2;
    };
    console("r_miniMap 1");
    const std::vector<glm::vec3> shown = pictureShowing(twoBoxes);
    EXPECT_TRUE(twoBoxes(shown)) << "the map shows " << count(shown, mapRed) << " red pixels, not two boxes";
}

} // namespace minimapwindowtest
} // namespace vistrel::renderer::system::testing
