#include "control/camera/CameraControl.h"
#include "control/movement/MovementControl.h"

#include "cvars/CVarRegistry.h"
#include "foundation/math/MathUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

using namespace vistrel;
using control::MovementUpdate;
using renderer::SignalingMode;

class MovementControlFixture : public ::testing::Test {
protected:
    void frame(double seconds = 1.0, MovementMode mode = MOVEMENT_FLY) { movement.updateTransformation(seconds, mode); }
    glm::vec3 forward() const { return movement.getCurrentRotation() * glm::vec3(0.0f, 0.0f, -1.0f); }

    renderer::CVarRegistry registry;
    std::uint64_t frameIndex = 0;
    Aabb world;
    control::CameraControl cameraControl{registry, [this]() { return frameIndex; }, world};
    control::MovementControl movement{registry, cameraControl};
};

TEST_F(MovementControlFixture, VelocityIsSmoothedAndDecaysWithoutInput)
{
    movement.addMovementUpdate(MovementUpdate::AddVelocity({0.0f, 0.0f, -2.0f}));
    frame();
    const float keep = std::pow(0.2f, 5.0f);
    EXPECT_NEAR(movement.getCurrentMovementVelocity().z, -2.0f * (1.0f - keep), 1e-5f);
    const glm::vec3 before = movement.getCurrentTranslation();
    const glm::vec3 velocity = movement.getCurrentMovementVelocity();
    frame();
    EXPECT_NEAR(movement.getCurrentMovementVelocity().z, velocity.z * keep, 1e-6f);
    EXPECT_NEAR(movement.getCurrentTranslation().z, before.z + velocity.z * keep, 1e-5f);
}

TEST_F(MovementControlFixture, SetPositionDropsEarlierLocalInputButKeepsWorldDisplacements)
{
    movement.addMovementUpdate(MovementUpdate::AddWorldspaceTranslation({1.0f, 0.0f, 0.0f}));
    movement.addMovementUpdate(MovementUpdate::AddRelativeTranslation({0.0f, 5.0f, 0.0f}));
    movement.addMovementUpdate(MovementUpdate::SetWorldspaceTranslation({10.0f, 0.0f, 0.0f}));
    movement.addMovementUpdate(MovementUpdate::AddWorldspaceTranslation({0.0f, 0.0f, 2.0f}));
    frame();
    EXPECT_EQ(movement.getCurrentTranslation(), glm::vec3(11.0f, 0.0f, 2.0f));
    EXPECT_EQ(movement.getPendingUpdateCount(), 0u);
}

TEST_F(MovementControlFixture, OnlyOrbitAndOrthoDistanceKeepAnOrbit)
{
    movement.initializeOrbit({0.0f, 0.0f, -10.0f}, {0, 0});
    movement.addMovementUpdate(MovementUpdate::AdjustOrthoZDistance(1.0f));
    movement.addMovementUpdate(MovementUpdate::AddOrbit({100.0f, 0.0f}));
    frame(0.016);
    EXPECT_TRUE(movement.isOrbiting());
    movement.addMovementUpdate(MovementUpdate::AddVelocity({1.0f, 0.0f, 0.0f}));
    frame(0.016);
    EXPECT_FALSE(movement.isOrbiting());
}

TEST_F(MovementControlFixture, OrbitKeepsTheDistanceToTheCentre)
{
    const glm::vec3 centre(0.0f, 0.0f, -10.0f);
    movement.initializeOrbit(centre, {0, 0});
    for (int i = 0; i < 20; ++i) {
        movement.addMovementUpdate(MovementUpdate::AddOrbit({300.0f, 0.0f}));
        frame(0.016);
    }
    EXPECT_NEAR(glm::distance(movement.getCurrentTranslation(), centre), 10.0f, 1e-3f);
    EXPECT_GT(std::fabs(movement.getCurrentTranslation().x), 0.1f);
}

TEST_F(MovementControlFixture, LockedHeightStopsKeysButNotWorldDisplacement)
{
    registry.sp_lockedTranslationAxes.set({0, 1, 0}, SignalingMode::Silent);
    movement.addMovementUpdate(MovementUpdate::AddElevationVelocity(3.0f));
    movement.addMovementUpdate(MovementUpdate::AddWorldspaceTranslation({0.0f, 0.5f, 0.0f}));
    frame();
    EXPECT_FLOAT_EQ(movement.getCurrentTranslation().y, 0.5f);
}

TEST_F(MovementControlFixture, PitchStopsJustShortOfTheVertical)
{
    // From a level view too: the pitch's direction picks the pole, the rotation stays finite.
    const float limit = std::cos(control::MovementControl::MIN_PITCH_OFFSET_FROM_VERTICAL_RAD);
    movement.rotateByPitchAndYaw(-3.0f, 0.0f, {0, 0});
    EXPECT_NEAR(forward().y, -limit, 1e-5f);

    movement.addMovementUpdate(MovementUpdate::SetEulerRotation({0.0f, 0.7f, 0.0f}));
    frame();
    const glm::vec3 heading = glm::normalize(glm::vec3(forward().x, 0.0f, forward().z));
    movement.rotateByPitchAndYaw(3.0f, 0.0f, {0, 0});
    EXPECT_NEAR(forward().y, limit, 1e-5f);
    // Short of straight up, the view keeps its heading and stays upright: its up vector points
    // up a little and back along the heading.
    EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(forward().x, 0.0f, forward().z)), heading), 1.0f, 1e-4f);
    const glm::vec3 up = movement.getCurrentRotation() * glm::vec3(0.0f, 1.0f, 0.0f);
    EXPECT_GT(up.y, 0.0f);
    EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(up.x, 0.0f, up.z)), -heading), 1.0f, 1e-4f);
    // Further pitch, however large, leaves it there.
    for (const float more : {0.01f, 1.0f, 5.0f}) {
        movement.rotateByPitchAndYaw(more, 0.0f, {0, 0});
        EXPECT_NEAR(forward().y, limit, 1e-5f) << more;
    }
}

TEST_F(MovementControlFixture, AnOrbitTurnsRoundTheCentreButNotDownBelowItsFloor)
{
    // The viewer 2 m up, 10 m from a centre on the ground, looking at it; the floor at 0.5 m. A
    // long drag that pitches the view up would swing the viewer down under the ground: it stops
    // at the floor, and the sideways part of the drag still turns it round the centre.
    const glm::vec3 centre(0.0f, 0.0f, -10.0f);
    movement.addMovementUpdate(MovementUpdate::SetWorldspaceTranslation({0.0f, 2.0f, 0.0f}));
    movement.addMovementUpdate(MovementUpdate::SetRotation(
        util::math::QuatFromLookAtUp(centre - glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f))));
    frame(0.016);
    movement.setOrbitFloor(0.5f);
    movement.initializeOrbit(centre, {0, 0});
    float lowest = movement.getCurrentTranslation().y;
    for (int i = 0; i < 100; ++i) {
        movement.addMovementUpdate(MovementUpdate::AddOrbit({20.0f, 60.0f}));
        frame(0.016);
        lowest = std::min(lowest, movement.getCurrentTranslation().y);
    }
    EXPECT_GE(lowest, 0.5f - 1e-3f) << "swung under the floor";
    EXPECT_NEAR(glm::distance(movement.getCurrentTranslation(), centre), glm::length(glm::vec2(2.0f, 10.0f)), 0.05f);
    EXPECT_GT(std::fabs(movement.getCurrentTranslation().x), 1.0f) << "the turn about the vertical";
    // Down the other way the orbit goes on, over the top, just short of looking straight down.
    for (int i = 0; i < 400; ++i) {
        movement.addMovementUpdate(MovementUpdate::AddOrbit({0.0f, -60.0f}));
        frame(0.016);
    }
    EXPECT_GT(movement.getCurrentTranslation().y, 9.0f);
    EXPECT_GT(forward().y, -1.0f + 1e-5f);
}

TEST_F(MovementControlFixture, WalkModeLaysTheVelocityFlatAndTakesThePhysicsPosition)
{
    movement.addMovementUpdate(MovementUpdate::SetEulerRotation({-0.5f, 0.0f, 0.0f}));
    movement.addMovementUpdate(MovementUpdate::AddVelocity({0.0f, 0.0f, -2.0f}));
    movement.addMovementUpdate(MovementUpdate::UpdatePhysicsTranslation({1.0f, 1.7f, 2.0f}));
    frame(0.016, MOVEMENT_WALK);
    EXPECT_FLOAT_EQ(movement.getCurrentMovementVelocity().y, 0.0f);
    EXPECT_NEAR(glm::length(movement.getCurrentMovementVelocity()), 2.0f, 1e-5f);
    EXPECT_EQ(movement.getCurrentTranslation(), glm::vec3(1.0f, 1.7f, 2.0f));

    EXPECT_EQ(control::getMovementVelocityOnPlane({0.0005f, 3.0f, 0.0f}), glm::vec3(0.0005f, 0.0f, 0.0f));
}

TEST_F(MovementControlFixture, LeavingTheHeadsetDiscardsQueuedUpdates)
{
    registry.vr_hmd.set(true, SignalingMode::Emit);
    movement.addMovementUpdate(MovementUpdate::AddVelocity({1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(movement.getPendingUpdateCount(), 1u);
    registry.vr_hmd.set(false, SignalingMode::Emit);
    EXPECT_EQ(movement.getPendingUpdateCount(), 0u);
}

// Frame times a movement may meet: even, one slow frame first or later, fast and slow in turn.
std::vector<std::vector<double>> unevenFrameTimes()
{
    std::vector<double> slowFirst(200, 0.016);
    slowFirst[0] = 0.5;
    std::vector<double> slowLater(200, 0.016);
    slowLater[1] = 0.5;
    std::vector<double> alternating;
    for (int i = 0; i < 100; ++i) {
        alternating.push_back(0.005);
        alternating.push_back(0.2);
    }
    return {slowFirst, slowLater, alternating};
}

// A mouse movement turns the view by the same angle however long the frames that carry it out
// last: the smoothing spreads it over the frames (the first frame of 16 ms turns 1 - 0.2^0.048 of
// it at the default smoothing), and a slow frame among fast ones neither adds nor loses turn.
TEST_F(MovementControlFixture, AMouseMovementTurnsByTheSameAngleWhateverTheFrameTimes)
{
    const auto yawAfter = [this](const std::vector<double>& frames) {
        control::MovementControl turned{registry, cameraControl};
        turned.addMovementUpdate(MovementUpdate::AddMouseRotation({200.0f, 0.0f}));
        for (double seconds : frames) {
            turned.updateTransformation(seconds, MOVEMENT_FLY);
        }
        const glm::vec3 ahead = turned.getCurrentRotation() * glm::vec3(0.0f, 0.0f, -1.0f);
        return std::atan2(-ahead.x, -ahead.z);
    };
    const float full = yawAfter(std::vector<double>(200, 0.016));
    EXPECT_GT(std::fabs(full), 0.1f);
    for (const auto& frames : unevenFrameTimes()) {
        EXPECT_NEAR(yawAfter(frames), full, 1e-3f * std::fabs(full));
    }
    const float first = yawAfter({0.016});
    const float share = 1.0f - static_cast<float>(std::pow(0.2, 3.0 * 0.016));
    EXPECT_NEAR(first, full * share, 1e-3f * std::fabs(full)) << "the first frame's share";
}

// The wheel's dolly travels its whole distance however long the frames last: a one-frame speed
// would go as far as that frame lasted. Setting the position drops what is left of it.
TEST_F(MovementControlFixture, ASmoothedTranslationTravelsItsDistanceWhateverTheFrameTimes)
{
    const auto travelled = [this](const std::vector<double>& frames) {
        control::MovementControl moved{registry, cameraControl};
        moved.addMovementUpdate(MovementUpdate::AddSmoothedTranslation({0.0f, 0.0f, -0.4f}));
        for (double seconds : frames) {
            moved.updateTransformation(seconds, MOVEMENT_FLY);
        }
        return moved.getCurrentTranslation().z;
    };
    EXPECT_NEAR(travelled(std::vector<double>(200, 0.016)), -0.4f, 1e-4f);
    EXPECT_NEAR(travelled(std::vector<double>(20, 0.001)), -0.4f * (1.0f - std::pow(0.2f, 5.0f * 0.02f)), 1e-4f)
        << "fast frames hand it out over their time";
    for (const auto& frames : unevenFrameTimes()) {
        EXPECT_NEAR(travelled(frames), -0.4f, 1e-4f);
    }

    movement.addMovementUpdate(MovementUpdate::AddSmoothedTranslation({0.0f, 0.0f, -0.4f}));
    frame(0.001);
    movement.addMovementUpdate(MovementUpdate::SetWorldspaceTranslation({1.0f, 2.0f, 3.0f}));
    for (int i = 0; i < 20; ++i) {
        frame(0.1);
    }
    EXPECT_EQ(movement.getCurrentTranslation(), glm::vec3(1.0f, 2.0f, 3.0f)) << "a new position ends the dolly";
}
