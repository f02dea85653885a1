// Auxiliary renderables in a physics world: a renderable's collision shape is made once and
// made anew after its body is taken away; one put into the physics world is met by rays at its
// transform and named by the hit, and each way of removing it from the manager takes its body
// away too; without a physics world nothing is put anywhere. Clickable, visible renderables get
// bodies of their own that follow them, and lose them when hidden or made unclickable. The
// mouse picks through the physics world: a renderable behind a wall is not clicked (unless it is
// drawn over the scene), one is clicked up to its edge and not beyond it, a ray narrowed to the
// editing handles passes it by, and the hover is answered by a later move without waiting for
// the ray. A click the physics world answers too late is a click on nothing.

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/signals/SignalContainer.h"
#include "physics/Physics.h"
#include "physics/WrappedRigidBody.h"
#include "physics/shapes/BoxCollisionShape.h"
#include "vulkan/tests/VulkanTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace auxrenderablephysicstest {

using auxrenderables::AuxRenderable;
using auxrenderables::AuxRenderableData;
using auxrenderables::AuxRenderablePtr;
using auxrenderables::AuxRenderablesManager;

// Runs the renderables manager against a real physics world and checks it from two sides: hitAt
// sends rays straight into the world, past the manager, and the mouse calls go through the
// manager's own picking. In the plain fixture a test puts bodies in by hand with addToPhysics; in
// the derived one the squares are clickable, and the manager gives and takes their bodies in add
// and preUpdate. Picking rays run on the physics worker. A click waits for its ray for a limited
// time, while a hover leaves it pending, so the hover tests move, flush the tasks, and move again
// to see the answer.
constexpr auto Group = physics::CollisionType::AUX_RENDERABLE;

// A unit square facing +Z at `centre`.
AuxRenderablePtr square(const glm::vec3& centre)
{
    auto data = std::make_shared<AuxRenderableData>();
    // The corners run counter-clockwise seen from +Z, the side the test rays come from. They lie
    // around the origin, so the square's place comes from its transform alone, and a body that
    // ignored the transform would be met at x = 0.
    data->addQuad(glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(0.5f, -0.5f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f),
                  glm::vec3(-0.5f, 0.5f, 0.0f));
    auto renderable = std::make_shared<AuxRenderable>(data, std::vector<auxrenderables::AuxMaterial>{});
    renderable->setXForm(XForm(glm::mat3(1.0f), centre));
    // Visible but not clickable, so adding it to the manager gives it no body; a test asks for one
    // with addToPhysics or makes the square clickable.
    renderable->setVisible(true);
    return renderable;
}

TEST(AuxRenderableShape, IsMadeOnceAndAnewAfterTheBodyIsTakenAway)
{
    const AuxRenderablePtr renderable = square(glm::vec3(0.0f));
    const std::shared_ptr<physics::CollisionShape> first = renderable->getCollisionShape();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(renderable->getCollisionShape(), first);
    // No body was ever set here: clearing it is enough to drop the kept shape.
    renderable->setRigidBody(nullptr);
    // The first shape is still held by the test, so the new one cannot be allocated at the same
    // address and pass for the old.
    EXPECT_NE(renderable->getCollisionShape(), first);
    EXPECT_EQ(std::make_shared<AuxRenderable>()->getCollisionShape(), nullptr) << "no geometry, no shape";
}

class AuxRenderablesInPhysics : public ::testing::Test {
protected:
    // The manager keeps a plain pointer to the world, which the fixture owns.
    void SetUp() override { manager.setPhysics(&physics); }

    // A ray along -Z through (x, 0) from z = 5: what it hit, null for nothing.
    std::shared_ptr<physics::IPhysicsWrappable> hitAt(float x) const
    {
        // Group stands as both the ray's group and its mask, so this ray looks for renderables'
        // bodies and not for the BUILDING wall. It asks the world directly and works even when the
        // manager has no physics.
        const physics::RayTestResult result =
            physics.rayTest(glm::vec3(x, 0.0f, 5.0f), glm::vec3(x, 0.0f, -5.0f), Group, Group);
        // The wrapped object is looked up only after a hit; a miss has no body to name.
        return result.hit ? physics::getWrapped(result) : nullptr;
    }

    // The order of these members matters. The registry must exist before the physics world that is
    // built from it, and since members are destroyed in reverse, the manager goes before the world
    // it points to.
    CVarRegistry registry;
    physics::Physics physics{registry};
    AuxRenderablesManager manager;
    world::Camera camera{ProjectionType::Perspective};
};

// The mouse over a scene seen from z = 2 along -Z, 90 degrees wide: clickable unit squares in the
// plane z = 0, and a wall of the scene in front of the right half of x > 0.
class AuxRenderablesPickedThroughPhysics : public AuxRenderablesInPhysics {
protected:
    void SetUp() override
    {
        AuxRenderablesInPhysics::SetUp();
        // The registry carries phys_raycastTimeout, the time a click waits for its ray, which one
        // test sets to 0.
        manager.setRegistry(&registry);
        // Position, viewing direction and up: the eye is 2 units in front of the squares' plane z
        // = 0.
        viewer.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // Runs while the physics world still lives, so the bodies of renderables a test left in the
    // manager can be taken out of it.
    void TearDown() override { manager.uninitializeAll(); }

    void addWall()
    {
        // The body's transform is the identity, so the box's bounds place the wall: x from 0 to 1,
        // about halfway between the eye and the squares. A ray from the eye to (0.25, 0, 0) is at
        // x = 0.1125 when it reaches z = 1.1 and meets the wall; one to a negative x passes it by.
        wall = std::make_shared<physics::RigidBody>(XForm(),
                                                    std::make_shared<physics::BoxCollisionShape>(Aabb(
                                                        glm::vec3(0.0f, -1.0f, 0.9f), glm::vec3(1.0f, 1.0f, 1.1f))),
                                                    physics::CollisionType::BUILDING,
                                                    physics::CollisionType::SPECTATOR | Group);
        // The wall goes into the world directly, unknown to the manager, as a part of the scene
        // would.
        physics.addRigidBody(wall);
    }
    AuxRenderablePtr clickable(const glm::vec3& centre, bool overTheScene = false)
    {
        const AuxRenderablePtr renderable = square(centre);
        auxrenderables::AuxMaterial material;
        // Without the depth test the renderable counts as drawn over the scene: it is picked
        // through the wall and also by a ray narrowed to the editing handles.
        material.depthTest = !overTheScene;
        renderable->setMaterialForIndexgroup(material, 0);
        // Set before the add, so that the manager gives the body at once and a test can pick
        // without calling preUpdate first.
        renderable->setIsClickable(true);
        manager.add(renderable);
        return renderable;
    }
    // The mouse over the world point (x, y, 0).
    static glm::vec2 over(float x, float y) { return glm::vec2(0.5f + x / 4.0f, 0.5f - y / 4.0f); }

    // At 90 degrees and a distance of 2, the view spans 4 units of the plane z = 0, and the square
    // image makes that so in both directions. Hence the division by 4 in over(): x = -0.25 gives
    // 0.4375 across, and y = 1.2 gives 0.2 down from the top. Changing the angle, the image's
    // shape or the eye's distance breaks that mapping.
    world::Camera viewer{1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(64, 64), {0.05f, 100.0f}};
    std::shared_ptr<physics::RigidBody> wall;
};

TEST_F(AuxRenderablesPickedThroughPhysics, ClickableVisibleRenderablesHaveBodiesThatFollowThem)
{
    const AuxRenderablePtr renderable = clickable(glm::vec3(0.0f));
    // It spans x from 2.5 to 3.5, clear of the first square's -0.5 to 0.5, so neither can answer
    // for the other.
    const AuxRenderablePtr plain = square(glm::vec3(3.0f, 0.0f, 0.0f));
    manager.add(plain);
    EXPECT_EQ(hitAt(0.0f), renderable) << "given a body when added";
    EXPECT_EQ(plain->getRigidBody(), nullptr) << "not clickable: no body";
    EXPECT_EQ(hitAt(3.0f), nullptr);

    renderable->setXForm(XForm(glm::mat3(1.0f), glm::vec3(2.0f, 0.0f, 0.0f)));
    // The manager brings bodies into line with their renderables here; the test looks for a change
    // in the world after this call.
    manager.preUpdate(camera);
    EXPECT_EQ(hitAt(2.0f), renderable) << "the body follows the renderable";
    EXPECT_EQ(hitAt(0.0f), nullptr);

    const std::vector<std::pair<std::string, std::function<void(bool)>>> ways{
        {"made unclickable", [&](bool on) { renderable->setIsClickable(on); }},
        {"hidden", [&](bool on) { renderable->setVisible(on); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        way.second(false);
        manager.preUpdate(camera);
        EXPECT_EQ(renderable->getRigidBody(), nullptr);
        EXPECT_EQ(hitAt(2.0f), nullptr);
        // Besides testing the way back, this leaves the renderable visible, clickable and with a
        // body, as the next way expects to find it.
        way.second(true);
        manager.preUpdate(camera);
        EXPECT_EQ(hitAt(2.0f), renderable) << "and back";
    }
}

TEST_F(AuxRenderablesPickedThroughPhysics, AClickReachesWhatTheRayMeetsFirst)
{
    struct Case {
        const char* name;
        glm::vec2 mouse;
        bool overTheScene;
        bool clicked;
    };
    // The square's left edge is at x = -0.5, so the two edge cases lie 0.02 inside and 0.02
    // outside it. A collision shape padded by more than that would turn the miss into a click. The
    // last two cases aim at the same point behind the wall and differ in the depth test alone.
    const std::vector<Case> cases{
        {"in the open", over(-0.25f, 0.0f), false, true},
        {"behind the wall", over(0.25f, 0.0f), false, false},
        {"just inside its edge", over(-0.48f, 0.0f), false, true},
        {"just beyond its edge", over(-0.52f, 0.0f), false, false},
        {"behind the wall but drawn over the scene", over(0.25f, 0.0f), true, true},
    };
    addWall();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AuxRenderablePtr renderable = clickable(glm::vec3(0.0f), c.overTheScene);
        int clicks = 0;
        int missed = 0;
        // Declared after the counters and so destroyed before them: the slots never outlive what
        // their lambdas refer to.
        SignalContainer slots;
        renderable->clickSignal.create_connection([&clicks](const glm::vec3&) { ++clicks; }, slots.obtainSlot());
        renderable->missedClickSignal.create_connection([&missed] { ++missed; }, slots.obtainSlot());
        // Unlike a hover, a click waits for its ray, so the answer and the signals are there when
        // the call returns.
        const AuxRenderablePtr got = manager.mouseClicked(viewer, c.mouse);
        EXPECT_EQ(got, c.clicked ? renderable : nullptr);
        EXPECT_EQ(clicks, c.clicked ? 1 : 0);
        EXPECT_EQ(missed, c.clicked ? 0 : 1);
        EXPECT_EQ(manager.mouseDown(viewer, c.mouse) != nullptr, c.clicked) << "a press as a click";
        manager.mouseUp();
        // The wall stays for all cases but the square does not: the next one takes the same place,
        // and a leftover could be hit instead of it.
        manager.removeRenderableInstance(renderable, true);
    }
}

TEST_F(AuxRenderablesPickedThroughPhysics, ANarrowedRayPassesByAllButTheEditingHandles)
{
    const AuxRenderablePtr renderable = clickable(glm::vec3(0.0f));
    // It spans y from 0.7 to 1.7, above the first square, which ends at 0.5, so each pointer
    // position below aims at one of them.
    const AuxRenderablePtr handle = clickable(glm::vec3(0.0f, 1.2f, 0.0f), true);
    manager.setMouseOverRayCollisionMask(physics::CollisionType::GIZMO);
    EXPECT_EQ(manager.mouseClicked(viewer, over(0.0f, 0.0f)), nullptr);
    EXPECT_EQ(manager.mouseClicked(viewer, over(0.0f, 1.2f)), handle) << "drawn over the scene: picked as drawn";
    manager.resetMouseOverRayCollisionMask();
    EXPECT_EQ(manager.getMouseOverRayCollisionMask(), AuxRenderablesManager::DefaultMouseOverRayMask);
    EXPECT_EQ(manager.mouseClicked(viewer, over(0.0f, 0.0f)), renderable);

    // The group editing names with the mask leaves every renderable's body hittable.
    manager.setMouseOverRayCollisionGroup(physics::CollisionType::GIZMO);
    EXPECT_EQ(manager.getMouseOverRayCollisionGroup(), physics::CollisionType::GIZMO);
    EXPECT_EQ(manager.mouseClicked(viewer, over(0.0f, 0.0f)), renderable);
    // Group and mask are now both narrowed, and the handle must still be found. They are then
    // reset one by one, since neither reset covers the other.
    manager.setMouseOverRayCollisionMask(physics::CollisionType::GIZMO);
    EXPECT_EQ(manager.mouseClicked(viewer, over(0.0f, 1.2f)), handle);
    manager.resetMouseOverRayCollisionMask();
    manager.resetMouseOverRayCollisionGroup();
    EXPECT_EQ(manager.getMouseOverRayCollisionGroup(), physics::CollisionType::AUX_RENDERABLE);
}

TEST_F(AuxRenderablesPickedThroughPhysics, AClickThePhysicsWorldIsTooLateForMissesAndIsReported)
{
    const AuxRenderablePtr renderable = clickable(glm::vec3(0.0f));
    int missed = 0;
    SignalContainer slots;
    renderable->missedClickSignal.create_connection([&missed] { ++missed; }, slots.obtainSlot());
    registry.phys_raycastTimeout.value = 0;
    // Starts before the click, so that the message about the abandoned request is caught.
    vulkan::testing::LogLines log;
    // The worker held until the click has given up on it.
    std::promise<void> release;
    // A shared future can be copied into the task, which then holds its own handle to wait on.
    std::shared_future<void> released = release.get_future().share();
    // The click's ray has to queue behind this task, so it cannot be answered before the release,
    // however fast the machine is.
    physics.execute([released] { released.wait(); });
    EXPECT_EQ(manager.mouseClicked(viewer, over(0.0f, 0.0f)), nullptr);
    EXPECT_EQ(missed, 1) << "a click on nothing";
    EXPECT_EQ(log.count("ARM: Timeout waiting for physics, request abandoned."), 1u);
    // Must come before flushTasks, which would otherwise wait for a task that is itself waiting
    // for this.
    release.set_value();
    physics.flushTasks();
    // With a wait of 0 the last click could be given up even though the worker is free again.
    registry.phys_raycastTimeout.value = 50;
    EXPECT_EQ(manager.mouseClicked(viewer, over(0.0f, 0.0f)), renderable) << "answered in time again";
}

TEST_F(AuxRenderablesPickedThroughPhysics, TheHoverIsAnsweredByALaterMoveWithoutWaiting)
{
    addWall();
    const AuxRenderablePtr renderable = clickable(glm::vec3(0.0f));
    manager.mouseMoved(viewer, over(-0.25f, 0.0f));
    // An answer is taken up by a move and not by the worker, so this holds even if the ray has
    // already finished.
    EXPECT_EQ(manager.getHovered(), nullptr) << "the ray is still on its way";
    // Waits until the worker has dealt with the pending ray, so that the next move is sure to find
    // its answer.
    physics.flushTasks();
    manager.mouseMoved(viewer, over(-0.25f, 0.0f));
    EXPECT_EQ(manager.getHovered(), renderable);
    EXPECT_TRUE(renderable->isMouseOver());

    manager.setMouseOverRayCollisionMask(physics::CollisionType::GIZMO);
    // The pointer has not moved and the square is still under it; the change of mask alone ends
    // the hover, with no flush needed.
    manager.mouseMoved(viewer, over(-0.25f, 0.0f));
    EXPECT_EQ(manager.getHovered(), nullptr) << "a narrowed ray: the last answer no longer holds";
    manager.resetMouseOverRayCollisionMask();

    manager.mouseMoved(viewer, over(0.25f, 0.0f));
    physics.flushTasks();
    manager.mouseMoved(viewer, over(0.25f, 0.0f));
    EXPECT_EQ(manager.getHovered(), nullptr) << "behind the wall";
    EXPECT_FALSE(renderable->isMouseOver());

    manager.mouseMoved(viewer, over(-0.25f, 0.0f));
    manager.mouseLeft();
    physics.flushTasks();
    // This point is outside the square, whose edge is at -0.5, while the ray sent before the
    // pointer left aimed inside it. A hover here could come from that old answer alone.
    manager.mouseMoved(viewer, over(-0.75f, 0.0f));
    EXPECT_EQ(manager.getHovered(), nullptr) << "the answer cast before the pointer left is dropped";

    physics.flushTasks();
    manager.mouseMoved(viewer, over(-0.25f, 0.0f));
    manager.removeRenderableInstance(renderable, true);
    physics.flushTasks();
    manager.mouseMoved(viewer, over(-0.25f, 0.0f));
    EXPECT_EQ(manager.getHovered(), nullptr) << "removed while its ray was on its way";
}

TEST_F(AuxRenderablesPickedThroughPhysics, ARenderableRemovedAfterItsRayAnsweredIsNotHoveredAgain)
{
    const AuxRenderablePtr renderable = clickable(glm::vec3(0.0f));
    // It spans x from 1 to 2, away from the pointer at 0, and keeps something clickable in the
    // manager after the first square is removed.
    const AuxRenderablePtr other = clickable(glm::vec3(1.5f, 0.0f, 0.0f));
    int overs = 0;
    SignalContainer slots;
    renderable->mouseOverSignal.create_connection([&overs](const glm::vec3&) { ++overs; }, slots.obtainSlot());
    manager.mouseMoved(viewer, over(0.0f, 0.0f));
    physics.flushTasks();
    manager.mouseMoved(viewer, over(0.0f, 0.0f));
    ASSERT_EQ(manager.getHovered(), renderable);
    // Compared with the later count rather than with a fixed number, so the test does not depend
    // on how often a hover signals.
    const int before = overs;
    manager.removeRenderableInstance(renderable, true);
    EXPECT_EQ(manager.getHovered(), nullptr) << "forgotten at once";
    manager.mouseMoved(viewer, over(0.0f, 0.0f));
    physics.flushTasks();
    manager.mouseMoved(viewer, over(0.0f, 0.0f));
    EXPECT_EQ(manager.getHovered(), nullptr) << "the pointer stayed; the old answer named it";
    EXPECT_EQ(overs, before);
    EXPECT_FALSE(renderable->isMouseOver());
    EXPECT_TRUE(manager.anyRenderablesVisibleAndClickable()) << "the other one";
    // Hiding it counts at once, with no preUpdate in between.
    other->setVisible(false);
    EXPECT_FALSE(manager.anyRenderablesVisibleAndClickable());
}

TEST_F(AuxRenderablesInPhysics, RaysMeetARenderableAtItsTransformUntilItIsTakenOut)
{
    const AuxRenderablePtr renderable = square(glm::vec3(2.0f, 0.0f, 0.0f));
    manager.add(renderable);
    EXPECT_EQ(hitAt(2.0f), nullptr) << "added to the manager alone, it has no body";
    manager.addToPhysics(renderable);
    ASSERT_NE(renderable->getRigidBody(), nullptr);
    EXPECT_EQ(hitAt(2.0f), renderable) << "the hit names it";
    EXPECT_EQ(hitAt(0.0f), nullptr) << "where it is, not at the origin";
    manager.removeFromPhysics(renderable);
    EXPECT_EQ(renderable->getRigidBody(), nullptr);
    EXPECT_EQ(hitAt(2.0f), nullptr);
}

TEST_F(AuxRenderablesInPhysics, EachWayOfRemovingARenderableTakesItsBodyAway)
{
    const std::vector<std::pair<std::string, std::function<void(const AuxRenderablePtr&)>>> removals{
        {"at once", [this](const AuxRenderablePtr& r) { manager.removeRenderableInstance(r, true); }},
        {"flagged",
         [this](const AuxRenderablePtr& r) {
             r->flagToBeRemoved();
             // Flagging only marks the renderable; the manager takes it out when it next updates
             // its draw list.
             manager.updateToDrawList(camera);
         }},
        {"with all", [this](const AuxRenderablePtr&) { manager.uninitializeAll(); }},
    };
    for (const auto& removal : removals) {
        SCOPED_TRACE(removal.first);
        // A new square for each way, since the previous one has been removed together with its
        // body.
        const AuxRenderablePtr renderable = square(glm::vec3(0.0f));
        manager.add(renderable);
        manager.addToPhysics(renderable);
        ASSERT_EQ(hitAt(0.0f), renderable);
        removal.second(renderable);
        EXPECT_TRUE(manager.getRenderables().empty());
        EXPECT_EQ(renderable->getRigidBody(), nullptr);
        EXPECT_EQ(hitAt(0.0f), nullptr);
    }
}

TEST_F(AuxRenderablesInPhysics, RemovingTheLastRenderableOfADataTakesTheDataOnlyThen)
{
    const AuxRenderablePtr left = square(glm::vec3(-2.0f, 0.0f, 0.0f));
    // Built on the left one's data, as square() would make data of its own. Transform, shape and
    // body stay separate, so each can be hit at its own place.
    const auto right = std::make_shared<AuxRenderable>(left->getData(), std::vector<auxrenderables::AuxMaterial>{});
    right->setXForm(XForm(glm::mat3(1.0f), glm::vec3(2.0f, 0.0f, 0.0f)));
    right->setVisible(true);
    for (const AuxRenderablePtr& r : {left, right}) {
        manager.add(r);
        manager.addToPhysics(r);
    }
    // Stands for geometry that has already been sent. Cleared by hand, it shows which removal sets
    // it again: not the left one's, while the right one still uses the data, but the right one's,
    // as the last user.
    left->getData()->geometryDirty = false;
    manager.removeRenderableInstance(left, true);
    EXPECT_EQ(manager.getRenderables(), std::vector<AuxRenderablePtr>{right}) << "the other stays";
    EXPECT_EQ(hitAt(2.0f), right);
    EXPECT_FALSE(left->getData()->geometryDirty) << "still drawn from";
    manager.removeRenderableInstance(right, true);
    EXPECT_TRUE(manager.getRenderables().empty());
    EXPECT_EQ(hitAt(2.0f), nullptr);
    EXPECT_TRUE(left->getData()->geometryDirty) << "let go: sent again should it come back";
}

TEST_F(AuxRenderablesInPhysics, WithoutAPhysicsWorldNothingGetsABody)
{
    // Undoes what SetUp did, before anything is added.
    manager.setPhysics(nullptr);
    const AuxRenderablePtr renderable = square(glm::vec3(0.0f));
    manager.add(renderable);
    manager.addToPhysics(renderable);
    EXPECT_EQ(renderable->getRigidBody(), nullptr);
    EXPECT_EQ(hitAt(0.0f), nullptr);
    // Removal, too, has to get by without a world or a body.
    manager.removeRenderableInstance(renderable, true);
}

} // namespace auxrenderablephysicstest
} // namespace vistrel::renderer::rl::testing
