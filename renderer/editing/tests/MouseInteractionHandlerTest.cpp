// The mouse interaction against a real physics world: model instances as boxes ahead of the
// camera, the pointer in the middle of the view, and the callbacks' record of what they heard
// (enter, rest once after 0.501 s, leave as 16 then 2, clicks, group filters, a locked pointer).

#include "editing/interaction/MouseInteractionHandler.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/math/Aabb.h"
#include "input/InputEvent.h"
#include "input/InputMapping.h"
#include "physics/Physics.h"
#include "physics/shapes/BoxCollisionShape.h"
#include "world/groups/EntityGroupManager.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelEntitySubPhysicsObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <thread>
#include <vector>

using namespace vistrel;
using namespace vistrel::renderer;
using input::MouseInteractionHandler;

namespace {

// Runs the interaction handler with rays that a physics worker answers later, so the tests poll
// update() until the expected hover appears instead of trusting a single call. Callbacks append
// one record per event to a global list, which the tests compare whole, so surplus events fail as
// well as absent ones. The usual course is to register recorders, put a wall into the physics
// world, move the pointer and update until the wall is hovered. Resting time comes from a clock
// that the tests advance by hand.
struct Heard {
    int registration;
    // In the expectations 0 stands for a model registration and 1 for an auxiliary one.
    SceneEntityType type;
    std::uint32_t id;
    std::uint32_t instance;
    // A single bit of the mask given at registration: 1 enter, 2 leave, 4 click, 8 rest, 16 the
    // leave told first.
    EntityInteractionEventKind kind;
    // Also a bit: 1 left, 2 middle, 4 right; 0 when the event came without parameters.
    std::uint32_t button;
    bool operator==(const Heard&) const = default;
};

// Global because the recorders are plain functions without a context argument; SetUp empties it
// for each test.
std::vector<Heard> g_heard;

// The template argument makes a separate function per number, which is how a record can tell whose
// registration was called.
template <int Registration>
void record(SceneEntityType type, std::uint32_t id, std::uint32_t instance, EntityInteractionEventKind kind,
            EntityMouseInteractionParams* params)
{
    g_heard.push_back({Registration, type, id, instance, kind, params != nullptr ? params->button : 0});
}

// An input object whose pointer lock the test sets.
class LockableInput : public input::InputMapping {
public:
    bool getWindowResizedThisFrame() const override { return false; }
    // Reads the public field on each call, so a test can lock or free the pointer between two
    // updates.
    input::MouseLockUser getMouseLockMode() const override { return lock; }
    bool isMouseLockable() const override { return true; }
    bool isMouseButtonPressedWithinViewport() const override { return false; }
    void updatePointerState(bool, const input::CursorRequest&, input::MouseLockUser) override {}

    input::MouseLockUser lock = input::MouseLockUser::None;
};

// A model instance as a box wall 5 m ahead of the camera, across the whole view.
struct Wall {
    explicit Wall(std::uint32_t model)
        : entity(world::EntityId(world::EntityIDType::Api, model, 1))
        , body(std::make_shared<world::ModelEntitySubPhysicsObject>(
              physics::CollisionType::BUILDING,
              std::make_shared<physics::BoxCollisionShape>(
                  Aabb(glm::vec3(-500.0f, -500.0f, -6.0f), glm::vec3(500.0f, 500.0f, -5.0f))),
              entity))
    {
    }
    // Must stay declared before the body, whose construction uses it: members are initialised in
    // declaration order.
    world::ModelEntity entity;
    std::shared_ptr<world::ModelEntitySubPhysicsObject> body;
};

class MouseInteraction : public ::testing::Test {
protected:
    // The handler already exists at this point, so the mode is set with a signal. Tests thus start
    // with the mode on.
    void SetUp() override
    {
        g_heard.clear();
        registry.sel_sceneInteractionMode.set(true, SignalingMode::Emit);
        cameraControl.update();
    }
    void TearDown() override
    {
        // Both walls are removed whether or not the test showed them or has already hidden them,
        // so tests need not keep track.
        for (Wall* wall : {&a, &b}) {
            physics.removeRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(wall->body));
        }
        physics.flushTasks();
    }

    // Flushes after adding, so that the wall is in the world before the test asks for the next
    // ray.
    void show(Wall& wall)
    {
        physics.addRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(wall.body));
        physics.flushTasks();
    }
    void hide(Wall& wall)
    {
        physics.removeRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(wall.body));
        physics.flushTasks();
    }
    void pointAtTheMiddle()
    {
        input::MouseAxisEventData data;
        data.position = glm::vec2(0.5f, 0.5f);
        handler.handleMouseMove(
            input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Pointer, input::InputAction::Axis, data));
    }
    // The event carries no position. It ends the pointer's stay in the view and also drops a
    // remembered press, which the click test relies on.
    void leaveTheView()
    {
        handler.handleMouseMove(
            input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Pointer, input::InputAction::Leave));
    }
    // Presses the left button, even where the test goes on to click another one.
    void press() { handler.handleMousePress(mouse(input::MouseCode::Left, input::InputAction::Pressed)); }
    void click(std::uint16_t code) { handler.handleMouseClick(mouse(code, input::InputAction::Click)); }
    static input::InputEvent mouse(std::uint16_t code, input::InputAction action)
    {
        return input::InputEvent(input::InputDevice::Mouse, code, action, input::MouseEventData{});
    }
    // Updates until the hovered entity is `model` (0: nothing), as rays come back from the
    // physics worker; false when that does not happen within two seconds.
    bool updateUntilHovered(std::uint32_t model)
    {
        // 1000 rounds of at least 2 ms give the two seconds. The wait is real time and leaves the
        // test clock alone.
        for (int i = 0; i < 1000; ++i) {
            handler.update();
            const auto hovered = handler.getHovered();
            if (model == 0 ? !hovered : hovered && hovered->second.getShortId() == model) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // What was heard from `first` up to `last`, by registration (registrations are asked in no
    // particular order; each one's own calls keep theirs).
    static std::vector<Heard> heardByRegistration(std::size_t first, std::size_t last)
    {
        // Half-open range: with five records, first 1 and last 4 pick the middle three.
        std::vector<Heard> heard(g_heard.begin() + static_cast<std::ptrdiff_t>(first),
                                 g_heard.begin() + static_cast<std::ptrdiff_t>(last));
        // The sort has to be stable, or the order of 16 before 2 within one registration could no
        // longer be checked.
        std::stable_sort(heard.begin(), heard.end(),
                         [](const Heard& x, const Heard& y) { return x.registration < y.registration; });
        return heard;
    }
    // The first wall under the pointer, entered.
    bool hoverTheFirstWall()
    {
        show(a);
        pointAtTheMiddle();
        return updateUntilHovered(7);
    }
    // A registration of the `Registration`th recorder for model instances of every group.
    template <int Registration>
    void listen(EntityInteractionEventKind kinds)
    {
        handler.setModelInteractionEventCallback(record<Registration>, MouseInteractionHandler::AllGroups, kinds);
    }
    // A few frames with every ray taken.
    void settle()
    {
        // About 40 ms of real time, enough for late rays and events to turn up before a test
        // claims that nothing more was heard. `now` stands still meanwhile, so settling never
        // brings a rest closer.
        for (int i = 0; i < 20; ++i) {
            handler.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Declaration order matters from here on: the handler takes references to the members above
    // it, so it is built after them and destroyed before them.
    CVarRegistry registry;
    physics::Physics physics{registry};
    Aabb scene;
    control::CameraControl cameraControl{registry, [] { return std::uint64_t(0); }, scene};
    world::EntityGroupManager groups;
    std::shared_ptr<LockableInput> input = std::make_shared<LockableInput>();
    // The handler reads this through the lambda it is given; it moves only when a test adds to it.
    std::chrono::steady_clock::time_point now{};
    MouseInteractionHandler handler{registry, cameraControl, physics, nullptr, groups, input, [this] { return now; }};
    Wall a{7};
    Wall b{8};
};

TEST_F(MouseInteraction, OutOfTheModeNothingIsHeard)
{
    listen<1>(0xFF);
    registry.sel_sceneInteractionMode.set(false, SignalingMode::Emit);
    show(a);
    pointAtTheMiddle();
    press();
    click(input::MouseCode::Left);
    settle();
    EXPECT_TRUE(g_heard.empty());
    EXPECT_FALSE(handler.getHovered());
    // The pointer is not moved again, so the hover has to come from the position given while the
    // mode was off.
    registry.sel_sceneInteractionMode.set(true, SignalingMode::Emit);
    ASSERT_TRUE(updateUntilHovered(7));
    EXPECT_EQ(g_heard, (std::vector<Heard>{{1, 0, 7, 1, 1, 0}})) << "the click made outside the mode is forgotten";
}

TEST_F(MouseInteraction, RestingOnAnEntityIsToldOnceAfterTheDelay)
{
    listen<1>(MouseInteractionHandler::Enter | MouseInteractionHandler::Rest);
    ASSERT_TRUE(hoverTheFirstWall());
    // One microsecond short of the 501 ms delay; the single microsecond added below reaches it
    // exactly. Updates must follow each step, as the handler sees the clock only when it runs.
    now += std::chrono::microseconds(500999);
    settle();
    EXPECT_EQ(g_heard, (std::vector<Heard>{{1, 0, 7, 1, 1, 0}})) << "enter only, before the delay";
    now += std::chrono::microseconds(1);
    settle();
    now += std::chrono::seconds(5);
    settle();
    EXPECT_EQ(g_heard, (std::vector<Heard>{{1, 0, 7, 1, 1, 0}, {1, 0, 7, 1, 8, 0}})) << "one rest, no more";
}

TEST_F(MouseInteraction, MovingOntoAnotherEntityLeavesTheFirstBeforeEnteringTheSecond)
{
    listen<1>(MouseInteractionHandler::Enter | MouseInteractionHandler::Leave | MouseInteractionHandler::LeaveFirst);
    // Asks for the plain leave alone, so it must get 2 and no 16.
    listen<2>(MouseInteractionHandler::Leave);
    ASSERT_TRUE(hoverTheFirstWall());
    // No update runs between hiding one wall and showing the other.
    hide(a);
    show(b);
    ASSERT_TRUE(updateUntilHovered(8));
    // Cuts off the first wall's enter at the front and the second wall's enter at the back,
    // leaving the three leaves between them.
    EXPECT_EQ(heardByRegistration(1, g_heard.size() - 1),
              (std::vector<Heard>{{1, 0, 7, 1, 16, 0}, {1, 0, 7, 1, 2, 0}, {2, 0, 7, 1, 2, 0}}))
        << "16 before 2 for the registration that asked for both";
    EXPECT_EQ(g_heard.front(), (Heard{1, 0, 7, 1, 1, 0}));
    EXPECT_EQ(g_heard.back(), (Heard{1, 0, 8, 1, 1, 0}));

    const std::size_t heard = g_heard.size();
    hide(b);
    ASSERT_TRUE(updateUntilHovered(0)) << "a miss leaves the hovered entity";
    EXPECT_EQ(heardByRegistration(heard, g_heard.size()),
              (std::vector<Heard>{{1, 0, 8, 1, 16, 0}, {1, 0, 8, 1, 2, 0}, {2, 0, 8, 1, 2, 0}}));
}

TEST_F(MouseInteraction, ARegistrationForAGroupHearsOnlyItsMembers)
{
    groups.createGroup(5);
    // Only the second wall is a member, so registration 5 must stay silent while the first one is
    // entered.
    groups.addModelInstanceToGroup(b.entity.getEntityId(), 5);
    handler.setModelInteractionEventCallback(record<5>, 5, MouseInteractionHandler::Enter);
    listen<9>(MouseInteractionHandler::Enter);
    ASSERT_TRUE(hoverTheFirstWall());
    hide(a);
    show(b);
    ASSERT_TRUE(updateUntilHovered(8));
    // Both registrations hear the second wall in no fixed order, so the records are sorted by
    // model and then registration before comparing.
    std::sort(g_heard.begin(), g_heard.end(), [](const Heard& x, const Heard& y) {
        return std::tie(x.id, x.registration) < std::tie(y.id, y.registration);
    });
    EXPECT_EQ(g_heard, (std::vector<Heard>{{9, 0, 7, 1, 1, 0}, {5, 0, 8, 1, 1, 0}, {9, 0, 8, 1, 1, 0}}));
}

TEST_F(MouseInteraction, ClicksGoToThePressedEntityOrAsClicksOnNothingToEveryRegistration)
{
    listen<1>(MouseInteractionHandler::Click);
    // Asks for enters only, and for a group without members, yet it still has to hear a click on
    // nothing.
    handler.setModelInteractionEventCallback(record<2>, 3, MouseInteractionHandler::Enter);
    handler.setAuxInteractionEventCallback(record<3>, MouseInteractionHandler::AllGroups,
                                           MouseInteractionHandler::Enter);
    ASSERT_TRUE(hoverTheFirstWall());
    press();
    // The entity comes from the press and the button from the click: the left button was pressed,
    // but the record holds 4 for the right.
    click(input::MouseCode::Right);
    settle();
    EXPECT_EQ(g_heard, (std::vector<Heard>{{1, 0, 7, 1, 4, 4}})) << "the right button as bit 4";

    g_heard.clear();
    leaveTheView();
    click(input::MouseCode::Left);
    settle();
    EXPECT_EQ(heardByRegistration(0, g_heard.size()),
              (std::vector<Heard>{{1, 0, 0, 0, 4, 1}, {2, 0, 0, 0, 4, 1}, {3, 1, 0, 0, 4, 1}}))
        << "the leave forgot the press";

    // A null callback with the same group and kinds takes the registration away. The first one
    // stays, which proves that the click itself was still delivered.
    handler.setModelInteractionEventCallback(nullptr, 3, MouseInteractionHandler::Enter);
    handler.setAuxInteractionEventCallback(nullptr, MouseInteractionHandler::AllGroups, MouseInteractionHandler::Enter);
    g_heard.clear();
    click(input::MouseCode::Middle);
    settle();
    EXPECT_EQ(g_heard, (std::vector<Heard>{{1, 0, 0, 0, 4, 2}})) << "removed registrations hear nothing";
}

TEST_F(MouseInteraction, ALockedPointerLeavesTheHoveredEntity)
{
    listen<1>(MouseInteractionHandler::Enter | MouseInteractionHandler::Leave);
    ASSERT_TRUE(hoverTheFirstWall());
    input->lock = input::MouseLockUser::Console;
    // One update is enough, because leaving on a lock waits for no ray. The settling afterwards
    // shows that no late ray enters the wall again.
    handler.update();
    EXPECT_FALSE(handler.getHovered());
    settle();
    EXPECT_EQ(g_heard, (std::vector<Heard>{{1, 0, 7, 1, 1, 0}, {1, 0, 7, 1, 2, 0}}));
    input->lock = input::MouseLockUser::None;
    EXPECT_TRUE(updateUntilHovered(7)) << "and rays go again once it is free";
}

} // namespace
