// The physics debug drawer: recorded shapes reach the indicator geometry only after a swap, the
// published set stays until the next swap, and recording on another thread while the render
// thread draws is safe.

#include "rl/physics/PhysicsDebugDrawer.h"

#include "foundation/meshes/IndicatorGeometry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vistrel::renderer::rl::testing {
namespace physicsdrawertest {

TEST(PhysicsDebugDrawer, ShapesAppearAfterASwapAndStayUntilTheNext)
{
    PhysicsDebugDrawer drawer;
    EXPECT_EQ(drawer.getDebugMode(), 1);
    meshes::IndicatorGeometry geometry;
    drawer.drawLine(btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(0, 1, 0));
    drawer.draw(geometry);
    EXPECT_TRUE(geometry.isEmpty()) << "nothing before the first swap";

    drawer.swap();
    drawer.draw(geometry);
    ASSERT_EQ(geometry.getLineVertices().size(), 2u);
    EXPECT_EQ(geometry.getLineVertices()[1].color, Color(0.0f, 1.0f, 0.0f, 1.0f));
    drawer.draw(geometry);
    EXPECT_EQ(geometry.getLineVertices().size(), 4u) << "the same shapes again";

    drawer.drawSphere(btVector3(0, 0, 0), 1.0f, btVector3(1, 0, 0));
    drawer.swap();
    geometry.clearBuffers();
    drawer.draw(geometry);
    EXPECT_EQ(geometry.getLineVertices().size(), 2u * 3u * meshes::IndicatorGeometry::SPHERE_SEGMENTS)
        << "only the sphere of the new set";

    drawer.swap();
    geometry.clearBuffers();
    drawer.draw(geometry);
    EXPECT_TRUE(geometry.isEmpty()) << "an empty set";
    drawer.setDebugMode(3);
    EXPECT_EQ(drawer.getDebugMode(), 3);
}

TEST(PhysicsDebugDrawer, RecordingAndSwappingOnAnotherThreadWhileDrawing)
{
    PhysicsDebugDrawer drawer;
    std::atomic<bool> done{false};
    std::thread physics([&] {
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < 10; ++i) {
                drawer.drawLine(btVector3(0, 0, 0), btVector3(1, 1, 1), btVector3(1, 1, 1));
            }
            drawer.swap();
        }
        done = true;
    });
    // At least one draw, even when the physics thread is done before this one looks.
    do {
        meshes::IndicatorGeometry geometry;
        drawer.draw(geometry);
        EXPECT_TRUE(geometry.getLineVertices().size() == 0 || geometry.getLineVertices().size() == 20u);
    } while (!done);
    physics.join();
    meshes::IndicatorGeometry last;
    drawer.draw(last);
    EXPECT_EQ(last.getLineVertices().size(), 20u);
}

} // namespace physicsdrawertest
} // namespace vistrel::renderer::rl::testing
