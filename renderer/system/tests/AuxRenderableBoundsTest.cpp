// The render window's view reaches as far as its auxiliary renderables (under xvfb-run,
// validation layer on and silent): an annotation standing far beyond a small scene is drawn,
// although the scene alone would bring the far clip plane close.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include <glm/geometric.hpp>

#include <vector>

namespace vistrel::renderer::system::testing {
namespace auxrenderableboundstest {

constexpr uint16_t Width = 96;
constexpr uint16_t Height = 72;

class AuxRenderableBounds : public WindowedEngine {
protected:
    AuxRenderableBounds()
        : WindowedEngine(Width, Height)
    {
        // The annotation against the plain sky, without the installation's horizon plate.
        moreStartCommands.push_back(L"r_horizonPlate 0");
    }
};

TEST_F(AuxRenderableBounds, AnAnnotationFarBeyondASmallSceneIsDrawn)
{
    // A metre-wide box 5 m ahead; the annotation 35 m ahead, to the right of it.
    standLookingAlongMinusZ(0.0f, 0.5f, 5.0f);
    addBoxModel(window->getWorld(), world::EntityId(world::EntityIDType::Api, 85, 0), glm::vec3(-0.5f, 0.0f, -0.5f),
                glm::vec3(1.0f), "BoundsTestGrey", Color(0.5f, 0.5f, 0.5f));
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    const std::vector<glm::vec3> before = picture();
    ASSERT_TRUE(window->getAnnotationApiLayer().addAnnotation({1, {{8.0f, 0.5f, -30.0f}}, {{1.0f, 0.0f, 0.0f}}}));
    // The changed pixels right of the middle, where the annotation stands.
    const auto changed = [&](const std::vector<glm::vec3>& after) {
        int count = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (int(i % Width) > Width / 2 + 4 && glm::distance(after[i], before[i]) > 0.1f) {
                ++count;
            }
        }
        return count;
    };
    // Its frame's box reaches the clip planes at the next frame.
    EXPECT_GT(changed(pictureShowing([&](const std::vector<glm::vec3>& p) { return changed(p) > 4; })), 4)
        << "the annotation is drawn";
}

} // namespace auxrenderableboundstest
} // namespace vistrel::renderer::system::testing
