// A handle dragged along the surfaces against a real physics world: a wall ahead of the camera
// over the left half of the view and nothing over the right. The handle ends where the ray of the
// last move before the release meets the wall, also when the moves come faster than the rays;
// it says when the pointer leaves every surface and when it comes back, and is drawn in its
// dragged colour while dragged. The area's interaction asks the pointer to hide while its
// handle stands under it on the wall, for the not-allowed cursor over nothing, and for the usual
// look when the pointer leaves the view or the area is complete.

#include "editing/selection/SurfaceDraggableAuxRenderable.h"

#include "editing/selection/AreaRenderableLook.h"
#include "editing/selection/AreaSelectionInteraction.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/math/Aabb.h"
#include "input/InputEvent.h"
#include "input/InputMapping.h"
#include "physics/Physics.h"
#include "physics/shapes/BoxCollisionShape.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelEntitySubPhysicsObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <variant>
#include <vector>

using namespace vistrel;
using namespace vistrel::renderer;
using editing::selection::SurfaceDraggableAuxRenderable;

namespace {

const Color Resting(1.0f, 0.5f, 0.0f, 1.0f);
const Color Highlighted(1.0f, 0.7f, 0.3f, 1.0f);
const Color Dragged(0.9f, 0.3f, 0.1f, 1.0f);

class SurfaceDraggable : public ::testing::Test {
protected:
    void SetUp() override
    {
        cameraControl.update();
        physics.addRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(wall));
        physics.flushTasks();
        handle.dragStartSignal.create_connection([this] { heard.push_back("start"); });
        handle.draggedOnSurfaceSignal.create_connection([this](const glm::vec3&) { heard.push_back("on"); });
        handle.draggedOffSurfaceSignal.create_connection([this](const glm::vec2&) { heard.push_back("off"); });
        handle.dragEndSignal.create_connection(
            [this](bool released) { heard.push_back(released ? "end" : "end without release"); });
    }
    void TearDown() override
    {
        physics.removeRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(wall));
        physics.flushTasks();
    }
    const world::Camera& camera() const { return cameraControl.getCurrentMainCamera(); }
    // Polls the handle until `done`, as its owner does once per frame while the rays come back;
    // false when that does not happen within a few seconds.
    template <typename Done>
    bool followUntil(Done done)
    {
        for (int i = 0; i < 2000 && !done(); ++i) {
            handle.followPointer(camera(), cameraControl);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool heardLast(const std::string& what) const { return !heard.empty() && heard.back() == what; }
    // Where the pointer's ray meets the wall.
    glm::vec3 wallUnder(const glm::vec2& pointer) const
    {
        glm::vec3 origin(0.0f);
        glm::vec3 direction(0.0f);
        EXPECT_TRUE(camera().getRayOriginAndDirection(
            cameraControl.performActiveScreenCoordinatesTransformation(pointer), origin, direction));
        return origin + direction * ((-5.0f - origin.z) / direction.z);
    }

    CVarRegistry registry;
    physics::Physics physics{registry};
    Aabb scene;
    control::CameraControl cameraControl{registry, [] { return std::uint64_t(0); }, scene};
    world::ModelEntity entity{world::EntityId(world::EntityIDType::Api, 7, 1)};
    // 5 m ahead of the camera, left of the view's middle.
    std::shared_ptr<world::ModelEntitySubPhysicsObject> wall = std::make_shared<world::ModelEntitySubPhysicsObject>(
        physics::CollisionType::BUILDING,
        std::make_shared<physics::BoxCollisionShape>(
            Aabb(glm::vec3(-500.0f, -500.0f, -6.0f), glm::vec3(0.0f, 500.0f, -5.0f))),
        entity);
    // Made as the area selection makes its handles.
    std::unique_ptr<SurfaceDraggableAuxRenderable> made =
        rl::auxrenderables::AuxRenderablesManager::Instantiate<SurfaceDraggableAuxRenderable>(
            editing::selection::detail::createSphereRenderableGeometry(1.0f, 1), Resting, Highlighted, Dragged, 15.0f,
            physics);
    SurfaceDraggableAuxRenderable& handle = *made;
    std::vector<std::string> heard;
};

TEST_F(SurfaceDraggable, ItEndsUnderTheLastMoveBeforeTheReleaseAlsoWhenMovesComeFasterThanRays)
{
    handle.onMouseDown(glm::vec3(0.0f));
    EXPECT_FALSE(handle.isDragging()) << "a press alone does not drag";
    // Moves arriving together, between two polls: the first one's ray is in flight when the
    // others come.
    const glm::vec2 last(0.2f, 0.6f);
    handle.onMouseMove(glm::vec2(0.0f), glm::vec2(0.4f, 0.5f));
    handle.followPointer(camera(), cameraControl);
    handle.onMouseMove(glm::vec2(0.0f), glm::vec2(0.3f, 0.4f));
    handle.onMouseMove(glm::vec2(0.0f), last);
    EXPECT_TRUE(handle.isDragging());
    EXPECT_EQ(handle.getMaterialForIndexgroup(0).color, Dragged) << "in its dragged colour";
    handle.onMouseUp(glm::vec3(0.0f));
    ASSERT_TRUE(followUntil([&] { return heardLast("end"); }));
    EXPECT_FALSE(handle.isDragging());
    EXPECT_EQ(heard.front(), "start");
    const glm::vec3 expected = wallUnder(last);
    EXPECT_NEAR(glm::length(handle.getPosition() - expected), 0.0f, 1e-3f)
        << "at " << handle.getPosition().x << ", " << handle.getPosition().y << ", " << handle.getPosition().z;
    EXPECT_EQ(handle.getMaterialForIndexgroup(0).color, Resting);
    handle.setIsHighlightable(true);
    handle.setMouseOver(true);
    EXPECT_EQ(handle.getMaterialForIndexgroup(0).color, Highlighted) << "under the pointer";
}

TEST_F(SurfaceDraggable, LeavingEverySurfaceAndComingBackAreEachToldOnce)
{
    handle.onMouseDown(glm::vec3(0.0f));
    handle.onMouseMove(glm::vec2(0.0f), glm::vec2(0.25f, 0.5f));
    ASSERT_TRUE(followUntil([&] { return heardLast("on"); }));
    const glm::vec3 onTheWall = handle.getPosition();
    for (const float u : {0.75f, 0.8f}) {
        handle.onMouseMove(glm::vec2(0.0f), glm::vec2(u, 0.5f));
        ASSERT_TRUE(followUntil([&] { return heardLast("off"); }));
    }
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "off"), 1) << "once while off";
    EXPECT_EQ(handle.getPosition(), onTheWall) << "it stays where it last was on a surface";
    handle.onMouseMove(glm::vec2(0.0f), glm::vec2(0.25f, 0.5f));
    ASSERT_TRUE(followUntil([&] { return heardLast("on"); })) << "back at the same point is told too";
    // Its owner hears the release when the renderables did not.
    handle.release();
    ASSERT_TRUE(followUntil([&] { return heardLast("end"); }));
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "on", "off", "on", "end"}));
}

// An input whose pointer keeps the last looks asked of it.
class PointerLooks : public input::InputMapping {
public:
    bool getWindowResizedThisFrame() const override { return false; }
    input::MouseLockUser getMouseLockMode() const override { return input::MouseLockUser::None; }
    bool isMouseLockable() const override { return true; }
    bool isMouseButtonPressedWithinViewport() const override { return false; }
    void updatePointerState(bool shown, const input::CursorRequest& asked, input::MouseLockUser holder) override
    {
        visible = shown;
        cursor = asked;
        lock = holder;
    }

    bool visible = true;
    input::CursorRequest cursor = input::OsCursor::Default;
    input::MouseLockUser lock = input::MouseLockUser::None;
};

// The pointer is the handle's from the first move of a press until the release, and given back
// when its drag is forgotten.
TEST_F(SurfaceDraggable, ADragHoldsThePointerFromItsFirstMoveToTheRelease)
{
    const auto input = std::make_shared<PointerLooks>();
    handle.setPointerControl(input->acquirePointerControl("handle"));
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "released");
        handle.onMouseDown(glm::vec3(0.0f));
        EXPECT_EQ(input->lock, input::MouseLockUser::None) << "a press alone holds nothing";
        handle.onMouseMove(glm::vec2(0.0f), glm::vec2(0.25f, 0.5f));
        EXPECT_EQ(input->lock, input::MouseLockUser::SurfaceHandle);
        handle.onMouseMove(glm::vec2(0.0f), glm::vec2(0.3f, 0.5f));
        EXPECT_EQ(input->lock, input::MouseLockUser::SurfaceHandle);
        if (cancelled) {
            handle.cancelDrag();
        } else {
            handle.onMouseUp(glm::vec3(0.0f));
        }
        EXPECT_EQ(input->lock, input::MouseLockUser::None);
        ASSERT_TRUE(followUntil([&] { return !handle.isDragging(); }));
    }
}

class AreaSelectionCursor : public SurfaceDraggable {
protected:
    using Interaction = editing::selection::AreaSelectionInteraction;
    using State = Interaction::MouseCursorState;

    void pointAt(const glm::vec2& pointer)
    {
        input::MouseAxisEventData data;
        data.position = pointer;
        interaction.handleMouseMove(
            input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Pointer, input::InputAction::Axis, data));
    }
    // Updates until `done`, as rays come back from the physics worker; false when that does not
    // happen within a few seconds.
    template <typename Done>
    bool updateUntil(Done done)
    {
        for (int i = 0; i < 2000 && !done(); ++i) {
            interaction.update(camera());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool updateUntil(State state)
    {
        return updateUntil([&] { return interaction.getMouseCursorState() == state; });
    }
    bool notAllowedShown() const
    {
        const auto* file = std::get_if<std::wstring_view>(&input->cursor);
        return input->visible && file != nullptr && *file == Interaction::NotAllowedCursor;
    }

    std::shared_ptr<PointerLooks> input = std::make_shared<PointerLooks>();
    rl::auxrenderables::AuxRenderablesManager aux;
    Interaction interaction{physics, aux, cameraControl, 0.2f, input};
};

TEST_F(AreaSelectionCursor, ThePointerHidesOverTheWallShowsNotAllowedOverNothingAndIsUsualOnceDone)
{
    interaction.startSelection(Interaction::AreaType::Rectangle);
    pointAt(glm::vec2(0.25f, 0.5f));
    ASSERT_TRUE(updateUntil(State::Hidden)) << "the start handle stands under it";
    EXPECT_FALSE(input->visible);
    pointAt(glm::vec2(0.75f, 0.5f));
    ASSERT_TRUE(updateUntil(State::NotAllowed));
    EXPECT_TRUE(notAllowedShown());
    interaction.handleMouseMove(
        input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Pointer, input::InputAction::Leave));
    EXPECT_EQ(interaction.getMouseCursorState(), State::Default) << "out of the view";
    EXPECT_TRUE(input->visible);
    EXPECT_TRUE(std::holds_alternative<input::OsCursor>(input->cursor));

    // Both points on the wall: the area is complete and the pointer as usual.
    const input::InputEvent click(input::InputDevice::Mouse, input::MouseCode::Left, input::InputAction::Click,
                                  input::MouseEventData{});
    pointAt(glm::vec2(0.25f, 0.5f));
    ASSERT_TRUE(updateUntil(State::Hidden));
    interaction.handleMouseClick(click);
    ASSERT_EQ(interaction.getStep(), Interaction::SelectionStep::PlacingEnd);
    const glm::vec3 start = interaction.getHandlePosition(0);
    pointAt(glm::vec2(0.3f, 0.6f));
    ASSERT_TRUE(updateUntil([&] { return interaction.getHandlePosition(1) != start; }));
    EXPECT_EQ(interaction.getMouseCursorState(), State::Hidden) << "the end handle stands under it";
    interaction.handleMouseClick(click);
    EXPECT_EQ(interaction.getStep(), Interaction::SelectionStep::Complete);
    EXPECT_EQ(interaction.getMouseCursorState(), State::Default);
    EXPECT_TRUE(input->visible);
    EXPECT_TRUE(std::holds_alternative<input::OsCursor>(input->cursor));
}

} // namespace
