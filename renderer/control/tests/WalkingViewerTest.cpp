// The viewer end to end: input bindings drive the spectator, which walks as a physics body,
// collides with a wall and hands its pose to the camera.

#include "control/camera/CameraControl.h"
#include "control/handlers/InputHandlerBase.h"
#include "control/handlers/KeyCodes.h"
#include "InputHandlerTestDoubles.h"
#include "control/spectator/PhysicWalkingBody.h"
#include "control/spectator/Spectator.h"
#include "world/time/TimeOfDay.h"

#include "cvars/CVarRegistry.h"
#include "input/InputInternalMacOS_EmptyStub.h"
#include "physics/Physics.h"
#include "physics/RigidBody.h"
#include "physics/shapes/BoxCollisionShape.h"
#include "physics/shapes/MeshCollisionShape.h"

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
        buildScene();
        physics.flushTasks();
        spectator.setWalkingBody(walkingBody);
        spectator.setRayTest(world::MakePhysicsRayTest(physics));
        spectator.setPosition({0.0f, 1.7f, 0.0f});
        frames(1);
    }

    virtual void buildScene()
    {
        addBox({-20.0f, -1.0f, -20.0f}, {20.0f, 0.0f, 20.0f});
        // A wall across the way north (-z), 5 m ahead of the start.
        addBox({-20.0f, 0.0f, -6.0f}, {20.0f, 4.0f, -5.0f});
    }

    void addBox(const glm::vec3& lo, const glm::vec3& hi)
    {
        addBuilding(std::make_shared<physics::BoxCollisionShape>(Aabb(lo, hi)));
    }
    void addBuilding(std::shared_ptr<physics::CollisionShape> shape)
    {
        physics.addRigidBody(std::make_shared<physics::RigidBody>(
            XForm(), std::move(shape), physics::CollisionType::BUILDING, physics::CollisionType::ALL));
    }

    // One render-loop frame: barrier, input, spectator, simulation, camera. The worker is let go
    // as the render loop lets it go after the barrier (a flush would first wait out its 100 ms
    // for the paused worker); the spectator's queued tasks run before the step, in queue order.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            ++frameIndex;
            ASSERT_TRUE(physics.waitForAsyncSimulationToComplete(2000ms));
            input->update();
            spectator.update(scene, true);
            physics.updateSimulationAsync();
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
    // It takes the pointer as a window does while a drag turns the view.
    std::shared_ptr<input::testing::LockingInput> input = std::make_shared<input::testing::LockingInput>(registry);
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

// A right drag turns the view wherever it starts: on the sky or past the end of the floor the
// ray hits nothing, and the view turns about the ray's point nearest the scene's centre.
TEST_F(WalkingViewerFixture, ARightDragThatStartsOnNothingStillTurnsTheView)
{
    const struct {
        const char* where;
        glm::vec2 screen;
    } starts[] = {{"the sky above the wall", {0.5f, 0.02f}}, {"past the floor's end", {0.01f, 0.45f}}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.where);
        spectator.setPosition({0.0f, 1.7f, 40.0f});
        spectator.setViewDirection({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
        frames(2);
        glm::vec3 origin;
        glm::vec3 direction;
        ASSERT_TRUE(camera().getRayOriginAndDirection(start.screen, origin, direction));
        ASSERT_FALSE(
            physics
                .rayTest(origin, origin + direction * 1000.0f, physics::CollisionType::ALL, physics::CollisionType::ALL)
                .hit);
        const glm::vec3 pivot = origin + direction * glm::dot(scene.getCenter() - origin, direction);
        const glm::vec2 pixel = start.screen * glm::vec2(640.0f, 480.0f);
        input->handleMouseDown(input::MouseCode::Right, false, true, false, start.screen, pixel);
        ASSERT_TRUE(spectator.getMovementControl().isOrbiting());
        for (int i = 0; i < 20; ++i) {
            input->addMouseDelta(-10, 0, false, true, false, start.screen, pixel, true);
            frames(1);
        }
        input->handleMouseRelease(input::MouseCode::Right, false, true, false, start.screen, pixel);
        frames(30);
        EXPECT_GT(std::fabs(camera().getView().x), 0.1f);
        EXPECT_GT(glm::distance(camera().getPosition(), glm::vec3(0.0f, 1.7f, 40.0f)), 1.0f);
        EXPECT_NEAR(glm::distance(camera().getPosition(), pivot), glm::distance(origin, pivot), 0.05f);
    }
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

TEST_F(WalkingViewerFixture, TheLaserFindsWhereTheViewerMayStand)
{
    world::SpectatorTeleporter teleporter(
        registry, []() { return FRAME; }, physics);
    const glm::vec3 north(0.0f, 0.0f, -1.0f);
    glm::vec3 location(99.0f);
    // Aimed at the wall's face from the south: the standing point is half a diameter before it.
    ASSERT_TRUE(teleporter.getValidVrTeleportLocation(north, {5.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, scene, location));
    EXPECT_NEAR(location.x, 5.0f, 1e-3f);
    EXPECT_NEAR(location.y, 0.0f, 1e-3f) << "on the floor";
    EXPECT_NEAR(location.z, -4.5f, 1e-3f);
    // Under a slab 1 m above the floor there is no room to stand, even pulled back once.
    addBox({8.0f, 1.0f, -2.0f}, {12.0f, 1.2f, 2.0f});
    physics.flushTasks();
    location = glm::vec3(99.0f);
    EXPECT_FALSE(
        teleporter.getValidVrTeleportLocation(north, {10.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, scene, location));
    EXPECT_EQ(location, glm::vec3(99.0f)) << "left unchanged";

    // The laser's rays and the searches run on the physics thread and are taken up frames later.
    const auto point = [&](const glm::vec3& origin, const glm::vec3& direction, float reach) {
        for (int i = 0; i < 4; ++i) {
            teleporter.updateVrLaser(origin, direction, scene, reach);
            physics.flushTasks();
        }
    };
    point({5.0f, 1.0f, 0.0f}, north, 100.0f);
    EXPECT_TRUE(teleporter.getVrLaserHit().hit);
    EXPECT_NEAR(teleporter.getVrLaserHit().position.z, -5.0f, 1e-3f);
    const world::VrTeleportLocation found = teleporter.getVrTeleportLocation();
    EXPECT_TRUE(found.isValid);
    EXPECT_NEAR(found.location.z, -4.5f, 1e-3f);

    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    point({5.0f, 1.0f, 0.0f}, up, 2.0f);
    EXPECT_TRUE(teleporter.getVrLaserHit().hit) << "the beam's end inside the scene counts as a hit";
    EXPECT_EQ(teleporter.getVrLaserHit().position, glm::vec3(5.0f, 3.0f, 0.0f));
    point({5.0f, 1.0f, 0.0f}, up, 10.0f);
    EXPECT_FALSE(teleporter.getVrLaserHit().hit) << "above the scene it does not";
    EXPECT_FALSE(teleporter.getVrTeleportLocation().isValid);
}

TEST_F(WalkingViewerFixture, AClickInTheHeadsetMirrorStandsTheViewerWhereItPoints)
{
    spectator.setTeleporter(std::make_shared<world::SpectatorTeleporter>(
        registry, []() { return FRAME; }, physics));
    registry.vr_hmd.set(true, SignalingMode::Emit);
    registry.r_windowResolution.set(glm::ivec2(camera().getResolution()), SignalingMode::Emit);
    ASSERT_TRUE(spectator.setFlyToTeleportTargetByScreenCoordinate({0.5f, 0.5f}));
    // With a headset its driver consumes the queued movement.
    spectator.getMovementControl().updateTransformation(FRAME, MOVEMENT_FLY);
    const glm::vec3 standing = spectator.getMovementControl().getCurrentTranslation();
    // Room scale in fly mode: the tracking origin on the floor half a diameter before the wall.
    EXPECT_NEAR(standing.z, -4.5f, 1e-3f);
    EXPECT_NEAR(standing.y, 0.0f, 1e-3f);
    EXPECT_FALSE(spectator.setFlyToTeleportTargetByScreenCoordinate({0.5f, 0.0f})) << "the sky has no ground";
}

// The ground of a site as a modeller draws it: one face, no thickness, with a house on it.
class WalkingOnAFaceFixture : public WalkingViewerFixture {
protected:
    void buildScene() override
    {
        ground->getVertices() = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}};
        ground->getIndices() = {0, 2, 1, 0, 3, 2};
        addBuilding(std::make_shared<physics::MeshCollisionShape>(ground));
        addBox({-5.0f, 0.0f, -5.0f}, {5.0f, 6.0f, 5.0f});
        scene = Aabb(glm::vec3(-100.0f, 0.0f, -100.0f), glm::vec3(100.0f, 6.0f, 100.0f));
    }

    std::shared_ptr<physics::IndexedMesh> ground = std::make_shared<physics::IndexedMesh>();
};

TEST_F(WalkingOnAFaceFixture, WalkingAfterAnOrthographicViewStandsOnTheGround)
{
    // The orthographic view backs the viewer along its view out of the scene box: one looking
    // down at the house from the south ends high above the ground, one looking up at its roof
    // ends under the ground face. Walking from there stands it on the ground at eye height.
    struct View {
        const char* name;
        glm::vec3 target;
        bool aboveGround;
    };
    for (const View& view :
         {View{"looking down", {0.0f, -8.3f, 0.0f}, true}, View{"looking up", {0.0f, 6.0f, 0.0f}, false}}) {
        SCOPED_TRACE(view.name);
        registry.sp_fly.set(true, SignalingMode::Emit);
        const glm::vec3 start(0.0f, 1.7f, 30.0f);
        spectator.setPosition(start);
        spectator.setViewDirection(glm::normalize(view.target - start), {0.0f, 1.0f, 0.0f});
        frames(2);
        registry.r_projectionType.set(1, SignalingMode::Emit);
        frames(5);
        ASSERT_EQ(camera().getPosition().y > 20.0f, view.aboveGround) << camera().getPosition().y;
        ASSERT_EQ(camera().getPosition().y < -5.0f, !view.aboveGround) << camera().getPosition().y;
        registry.r_projectionType.set(0, SignalingMode::Emit);
        frames(5);
        input->handleKeyDown(input::KeyCode::Space);
        input->handleKeyUp(input::KeyCode::Space);
        ASSERT_FALSE(registry.sp_fly.value);
        frames(120);
        EXPECT_FALSE(registry.sp_fly.value) << "still walking";
        EXPECT_NEAR(camera().getPosition().y, 1.7f, 0.1f) << "at eye height above the ground";
    }
}

TEST_F(WalkingOnAFaceFixture, AWalkerSetUnderTheGroundOrFallenThroughItStandsOnIt)
{
    const auto walkFromTheSouth = [&] {
        registry.sp_fly.set(true, SignalingMode::Emit);
        spectator.setPosition({0.0f, 1.7f, 30.0f});
        frames(2);
        input->handleKeyDown(input::KeyCode::Space);
        input->handleKeyUp(input::KeyCode::Space);
        ASSERT_FALSE(registry.sp_fly.value);
        frames(30);
        ASSERT_NEAR(camera().getPosition().y, 1.7f, 0.1f);
    };
    // A view or a camera handed over while walking whose eyes lie under the ground face.
    ASSERT_NO_FATAL_FAILURE(walkFromTheSouth());
    spectator.setPosition({0.0f, -3.0f, 30.0f});
    frames(60);
    EXPECT_FALSE(registry.sp_fly.value) << "still walking";
    EXPECT_NEAR(camera().getPosition().y, 1.7f, 0.1f) << "at eye height above the ground";
    EXPECT_NEAR(camera().getPosition().z, 30.0f, 0.1f);

    // The walking body through the face, 2 m under it (as a step too long for the face's
    // thickness of nothing would take it): it falls below the scene, and stands on the ground
    // above it again instead of flying on under it.
    ASSERT_NO_FATAL_FAILURE(walkFromTheSouth());
    const std::shared_ptr<physics::SpectatorPawn> pawn = walkingBody->getPhysicSpectator().getPawn();
    ASSERT_TRUE(pawn);
    const glm::vec3 under(0.0f, -2.0f, 30.0f);
    physics.execute([pawn, under] {
        pawn->setRenderPosition(under);
        pawn->setTransform(XForm(glm::mat3(1.0f), under), false);
    });
    physics.flushTasks();
    frames(120);
    EXPECT_FALSE(registry.sp_fly.value) << "walking, not flying under the ground";
    EXPECT_NEAR(camera().getPosition().y, 1.7f, 0.1f) << "on the ground at eye height";

    // Beyond the site's edge there is no ground above: a walker that falls below the scene flies.
    spectator.setPosition({150.0f, 1.7f, 30.0f});
    frames(200);
    EXPECT_TRUE(registry.sp_fly.value);
}
