// The web path's scene side following the world's edits in the render window (under xvfb-run,
// validation layer on and silent, sys_gpu 6): a box moved, removed, put back or recoloured changes
// the picture where that box is and is taken as an edit in place, the world not loaded again
// whole; an added box needs the whole world and shows as well.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include "rl/scene/SceneRenderingManagerWeb.h"
#include "world/materials/Material.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace webscenewindowtest {

constexpr uint16_t Width = 96;
constexpr uint16_t Height = 72;

const world::EntityId EditedModel{world::EntityIDType::Api, 41, 0};
const world::EntityId EditedBox{world::EntityIDType::Api, 41, 1};
const world::EntityId StillModel{world::EntityIDType::Api, 42, 0};
const world::EntityId StillBox{world::EntityIDType::Api, 42, 1};
const world::EntityId AddedBox{world::EntityIDType::Api, 42, 2};
constexpr const char* EditedMaterial = "editedBox";

// The boxes in the sky's light: darker than the bright sky and the pale ground around them.
bool dark(const glm::vec3& p)
{
    return p.r < 0.4f && p.g < 0.4f && p.b < 0.45f;
}

// The edited box's paint, lit or in shade (shadows on the ground are grey).
bool reddish(const glm::vec3& p)
{
    return p.r > 0.1f && p.r > 2.0f * p.g && p.r > 2.0f * p.b;
}

bool greenish(const glm::vec3& p)
{
    return p.g > 0.1f && p.g > 2.0f * p.r && p.g > 2.0f * p.b;
}

// Pixels of the picture's region (columns and rows in [from, to)) that pass the test.
struct Region {
    std::size_t left, right, top, bottom;
};
template <typename Test>
std::size_t count(const std::vector<glm::vec3>& pixels, const Region& region, Test test)
{
    std::size_t found = 0;
    for (std::size_t row = region.top; row < region.bottom; ++row) {
        for (std::size_t column = region.left; column < region.right; ++column) {
            found += test(pixels[row * Width + column]) ? 1 : 0;
        }
    }
    return found;
}

// Seen from 4 m in front at half a metre's height (1 m spans about 17 pixels at the boxes' front):
// the edited (red) box left of the middle, the still (dark) one right of it, both on the ground;
// above the edited box, in the sky, where it is moved to.
const Region EditedPlace{16, 44, 26, 48};
const Region StillPlace{52, 80, 26, 48};
// The still box's upper half, seen against the sky above the horizon (no shadow falls there).
const Region StillTop{52, 80, 26, 35};
const Region AbovePlace{16, 44, 2, 22};
// Where the added box stands: in the middle, above the others.
const Region AddedPlace{40, 56, 2, 22};

class WebSceneEditWindow : public WindowedEngine {
protected:
    WebSceneEditWindow()
        : WindowedEngine(Width, Height)
    {
        moreStartCommands.push_back(L"r_subsampleAutomatic 0");
        // The exposure stays as set: adapting, it follows the time between frames.
        moreStartCommands.push_back(L"r_autoExposure 0");
        moreStartCommands.push_back(L"sys_gpu 6");
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        world::WorldDataManager& world = window->getWorld();
        addBoxModel(world, EditedModel, glm::vec3(-1.5f, 0.0f, -0.5f), glm::vec3(1.0f), EditedMaterial,
                    Color(0.8f, 0.02f, 0.02f));
        addBoxModel(world, StillModel, glm::vec3(0.5f, 0.0f, -0.5f), glm::vec3(1.0f), "stillBox",
                    Color(0.02f, 0.02f, 0.02f));
        if (HasFatalFailure()) {
            return;
        }
        world.switchBufferInNextFrame(world::World::SwitchCallback());
        standLookingAlongMinusZ(0.0f, 0.5f, 4.0f);
    }
    rl::SceneRenderingManagerWeb& webScene() { return *window->findWebScene(); }
};

TEST_F(WebSceneEditWindow, AMovedRemovedOrRecolouredBoxIsAnEditInPlaceAnAddedOneTheWholeWorld)
{
    if (IsSkipped()) {
        return;
    }
    ASSERT_NE(window->findWebScene(), nullptr) << "the window runs the web path";
    const std::vector<glm::vec3> first = pictureShowing([](const std::vector<glm::vec3>& p) {
        return count(p, EditedPlace, reddish) > 100 && count(p, StillPlace, dark) > 100;
    });
    ASSERT_GT(count(first, EditedPlace, reddish), 100u) << "the edited box before its edit";
    ASSERT_GT(count(first, StillPlace, dark), 100u);
    const std::size_t stillBefore = count(first, StillPlace, dark);
    const std::size_t wholeBefore = webScene().getWorldLoadCount();
    ASSERT_GE(wholeBefore, 1u) << "the first world came whole";

    struct Case {
        std::string edit;
        // The edit, as the interface hands it to the world.
        std::function<void(world::WorldDataManager&)> apply;
        // What the picture shows once the edit is in.
        std::function<bool(const std::vector<glm::vec3>&)> shows;
        bool whole;
        // The still box shows where it stood.
        bool stillShows = true;
    };
    const Case cases[] = {
        {"moved up by 1.5 m",
         [](world::WorldDataManager& world) {
             ASSERT_EQ(world.removeModelInstance(EditedBox), world::WorldResult::OK);
             ASSERT_EQ(world.addModelInstance(EditedBox, glm::mat3(1.0f), glm::vec3(0.0f, 1.5f, 0.0f)),
                       world::WorldResult::OK);
         },
         [](const std::vector<glm::vec3>& p) {
             return count(p, EditedPlace, reddish) < 4 && count(p, AbovePlace, reddish) > 100;
         },
         false},
        {"painted green",
         [](world::WorldDataManager& world) {
             world::MaterialParams green;
             green.albedoColor = Color(0.02f, 0.8f, 0.02f);
             world.addMaterial(world::Material::GenerateMaterialId(EditedMaterial), green, {});
         },
         [](const std::vector<glm::vec3>& p) {
             return count(p, AbovePlace, greenish) > 100 && count(p, AbovePlace, reddish) < 4;
         },
         false},
        {"the still box removed",
         [](world::WorldDataManager& world) { ASSERT_EQ(world.removeModelInstance(StillBox), world::WorldResult::OK); },
         [](const std::vector<glm::vec3>& p) {
             return count(p, StillTop, dark) < 4 && count(p, AbovePlace, greenish) > 100;
         },
         false, false},
        {"the still box put back",
         [](world::WorldDataManager& world) {
             ASSERT_EQ(world.addModelInstance(StillBox, glm::mat3(1.0f), glm::vec3(0.0f)), world::WorldResult::OK);
         },
         [](const std::vector<glm::vec3>& p) { return count(p, StillTop, dark) > 40; }, false},
        {"another box added",
         [](world::WorldDataManager& world) {
             ASSERT_EQ(world.addModelInstance(AddedBox, glm::mat3(1.0f), glm::vec3(-1.0f, 1.8f, -2.0f)),
                       world::WorldResult::OK);
         },
         [](const std::vector<glm::vec3>& p) { return count(p, AddedPlace, dark) > 30; }, true},
    };
    std::size_t whole = wholeBefore;
    std::size_t edits = webScene().getEditCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        world::WorldDataManager& world = window->getWorld();
        c.apply(world);
        if (HasFatalFailure()) {
            return;
        }
        world.switchBufferInNextFrame(world::World::SwitchCallback());
        const std::vector<glm::vec3> pixels = pictureShowing(c.shows);
        EXPECT_TRUE(c.shows(pixels)) << "the picture shows the edit where the box is";
        // (The moved box's shadow may darken the ground beside it.)
        if (c.stillShows) {
            EXPECT_GE(count(pixels, StillPlace, dark) + 6, stillBefore) << "the other box stays";
        }
        whole += c.whole ? 1 : 0;
        edits += c.whole ? 0 : 1;
        EXPECT_EQ(webScene().getWorldLoadCount(), whole) << "whole worlds taken";
        EXPECT_EQ(webScene().getEditCount(), edits) << "edits taken in place";
    }
    EXPECT_EQ(log.count("The web scene took the whole world"), whole);
}

} // namespace webscenewindowtest
} // namespace vistrel::renderer::system::testing
