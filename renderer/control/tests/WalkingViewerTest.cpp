// The viewer end to end: input bindings drive the spectator, which walks as a physics body,
// collides with a wall and hands its pose to the camera.

#include "control/camera/CameraControl.h"
#include "control/handlers/InputHandlerBase.h"
#include "control/handlers/KeyCodes.h"
#include "control/spectator/PhysicWalkingBody.h"
#include "control/spectator/Spectator.h"
#include "world/time/TimeOfDay.h"

#include "cvars/CVarRegistry.h"
#include "input/InputInternalMacOS_EmptyStub.h"
#include "physics/Physics.h"
#include "physics/RigidBody.h"
#include "physics/shapes/BoxCollisionShape.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace vistrel;
using namespace vistrel::renderer;
using namespace std::chrono_literals;

class WalkingViewerFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override
    {
        addBox({-20.0f, -1.0f, -20.0f}, {20.0f, 0.0f, 20.0f});
        // A wall across the way north (-z), 5 m ahead of the start.
        addBox({-20.0f, 0.0f, -6.0f}, {20.0f, 4.0f, -5.0f});
        physics.flushTasks();
        spectator.setWalkingBody(walkingBody);
        spectator.setRayTest(world::MakePhysicsRayTest(physics));
        spectator.setPosition({0.0f, 1.7f, 0.0f});
        frames(1);
    }

    void addBox(const glm::vec3& lo, const glm::vec3& hi)
    {
        physics.addRigidBody(
            std::make_shared<physics::RigidBody>(XForm(), std::make_shared<physics::BoxCollisionShape>(Aabb(lo, hi)),
                                                 physics::CollisionType::BUILDING, physics::CollisionType::ALL));
    }

    // One render-loop frame: barrier, input, spectator, simulation, camera.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            ++frameIndex;
            ASSERT_TRUE(physics.waitForAsyncSimulationToComplete(2000ms));
            input->update();
            spectator.update(scene, true);
            physics.flushTasks();
            physics.advanceSimulation(static_cast<float>(FRAME)).wait();
            cameraControl.update();
        }
    }
    const world::Camera& camera() const { return cameraControl.getCurrentMainCamera(); }

    CVarRegistry registry;
    physics::Physics physics{registry};
    Aabb scene{glm::vec3(-20.0f, -1.0f, -20.0f), glm::vec3(20.0f, 4.0f, 20.0f)};
    std::uint64_t frameIndex = 0;
    control::CameraControl cameraControl{registry, [this]() { return frameIndex; }, scene};
    world::Spectator spectator{[]() { return FRAME; }, cameraControl, registry};
    std::shared_ptr<world::PhysicWalkingBody> walkingBody =
        std::make_shared<world::PhysicWalkingBody>(physics, registry);
    world::TimeOfDay timeOfDay{registry};
    std::shared_ptr<input::InputInternalMacOS_EmptyStub> input =
        std::make_shared<input::InputInternalMacOS_EmptyStub>(registry);
    input::InputHandlerBase handler{registry, []() { return FRAME; }, timeOfDay, input, spectator};
};

TEST_F(WalkingViewerFixture, WalkingViewerStandsAtEyeHeightAndStopsAtTheWall)
{
    EXPECT_EQ(camera().getPosition(), glm::vec3(0.0f, 1.7f, 0.0f));
    input->handleKeyDown(input::KeyCode::Space);
    EXPECT_FALSE(registry.sp_fly.value);
    frames(30);
    EXPECT_NEAR(camera().getPosition().y, 1.7f, 0.05f);

    input->handleKeyDown(input::KeyCode::W);
    frames(400);
    const glm::vec3 stopped = camera().getPosition();
    // The capsule (radius 0.25) stops at the wall's face at z = -5.
    EXPECT_LT(stopped.z, -4.0f);
    EXPECT_GT(stopped.z, -5.0f);
    EXPECT_NEAR(stopped.y, 1.7f, 0.1f);
    EXPECT_NEAR(stopped.x, 0.0f, 0.05f);
    EXPECT_FALSE(registry.sp_fly.value);
}

TEST_F(WalkingViewerFixture, FlyingViewerPassesThroughAndOrbitsAroundThePointHit)
{
    input->handleKeyDown(input::KeyCode::W);
    frames(200);
    EXPECT_LT(camera().getPosition().z, -6.0f);
    input->handleKeyUp(input::KeyCode::W);
    input->handleMouseDown(input::MouseCode::Right, false, true, false, {0.5f, 0.9f}, {320.0f, 400.0f});
    EXPECT_TRUE(spectator.getMovementControl().isOrbiting());
}

TEST_F(WalkingViewerFixture, DoubleClickFliesSmoothlyToThePointAndReportsArrival)
{
    auto teleporter = std::make_shared<world::SpectatorTeleporter>(
        registry, []() { return FRAME; }, physics);
    spectator.setTeleporter(teleporter);
    int arrived = -1;
    lsignal::slot slot;
    teleporter->getOnTeleportEnded().create_connection([&](CameraTransitionEnded value) { arrived = value; }, &slot);
    input->handleMouseDoubleclick(input::MouseCode::Left, true, false, false, {0.5f, 0.5f}, {320.0f, 240.0f});
    EXPECT_TRUE(spectator.isTeleportActive());
    frames(30);
    const float halfway = camera().getPosition().z;
    EXPECT_LT(halfway, -0.5f);
    EXPECT_GT(halfway, -3.7f);
    frames(40);
    // The wall's face is 5 m ahead: the flight ends 1.3 m short of it, the view unchanged.
    EXPECT_EQ(arrived, 0);
    EXPECT_NEAR(camera().getPosition().z, -3.7f, 1e-3f);
    EXPECT_NEAR(camera().getView().z, -1.0f, 1e-5f);
}
