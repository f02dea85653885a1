// Editing a placeholder in the render window (under xvfb-run, validation layer on and silent):
// the placeholder is drawn where it stands, the translation gizmo's red X arrow appears at it
// once editing starts, and pressing that arrow, dragging it to the right and releasing it moves
// the placeholder along X only, by the dragged distance, in the picture and in its reported
// transform; the status callback hears the start and the confirmation of the drag, and the
// arrow, now right of the viewer, turns over to point back to the viewer's side. Dragging the
// gizmo's centre slides the placeholder over the ground under the pointer; turning its ring
// turns it by its horizontal movement, the swept angle shown as a pie while the drag lasts. The
// rotation gizmo's ring turns the placeholder by whole snapping steps of its horizontal movement
// while its pie shows the sweep, and turns its near half toward the camera; the scale gizmo's
// centre resizes it uniformly. A group of a model instance and the placeholder is bounded by
// both. A highlight asked for in scene interaction outlines the placeholder.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include "cvars/CVarRegistry.h"
#include "editing/placement/AssetInteractionLayer.h"
#include "foundation/threading/Event.h"
#include "editing/placeholder/PlaceholderManager.h"
#include "editing/placeholder/PlaceholderTranslationCursor.h"

#include "input/InputBase.h"
#include "world/WorldDataManager.h"
#include "world/models/ModelLoaderProcedural.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace editinggizmotest {

constexpr uint16_t Width = 160;
constexpr uint16_t Height = 120;

std::mutex statusMutex;
std::vector<PlaceholderTransformOperationChange> statuses;

void onStatus(uint32_t /*model*/, uint32_t /*instance*/, PlaceholderTransformOperationChange change)
{
    std::lock_guard lock(statusMutex);
    statuses.push_back(change);
}

class EditingGizmo : public WindowedEngine {
protected:
    EditingGizmo()
        : WindowedEngine(Width, Height)
    {
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // A clear sky: the placeholder shows some 40 pixels of its yellow, and under the clouds'
        // sky, whose light the screen sky fills in over its frames, a pixel or two at the colour's
        // bounds came and went between one picture and the next, moving its centre by a pixel.
        console("r_cloudDensity 0");
        // Standing 5 m in front of the placeholder, looking level along -Z at it.
        standLookingAlongMinusZ(0.0f, 0.5f, 5.0f);
        statuses.clear();
    }

    // A yellow box 0.4 m wide standing at the origin.
    void addPlaceholder()
    {
        addBoxPlaceholderModel(window->getWorld(), model);
        addBoxPlaceholder(window->getWorld(), instance, 0.0f, vistrel::api::Vec<4, float>{{1.0f, 0.9f, 0.0f, 1.0f}});
        window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    }
    // The first picture that shows the placeholder just added: a loaded machine may take more
    // frames than one picture's to take in the world's switch.
    std::vector<glm::vec3> pictureOfThePlaceholder()
    {
        return pictureShowing([](const std::vector<glm::vec3>& p) { return centreOf(p, Width, yellow).has_value(); });
    }
    // The first picture with the gizmo's red X arrow, or one without it.
    std::vector<glm::vec3> pictureWithTheArrow(bool shown)
    {
        return pictureShowing(
            [shown](const std::vector<glm::vec3>& p) { return centreOf(p, Width, red).has_value() == shown; });
    }

    // Straight above the placeholder, 4 m up, looking down (the image's top toward -Z), with the
    // placeholder added: the picture before editing.
    std::vector<glm::vec3> lookDownOnThePlaceholder()
    {
        CameraParams above;
        above.setPosition(0.0f, 4.0f, 0.0f);
        above.setOrientationQuat(0.70710678f, -0.70710678f, 0.0f, 0.0f);
        window->getCameraApiLayer().addParamsChange(above, CAMERA_TRANSITION_NONE);
        addPlaceholder();
        return picture();
    }
    // The camera at `position`, turned by the quaternion (w, x, y, z), without a transition, there
    // when this returns.
    void standAt(const glm::vec3& position, const glm::vec4& turn)
    {
        CameraParams camera;
        camera.setPosition(position.x, position.y, position.z);
        camera.setOrientationQuat(turn.x, turn.y, turn.z, turn.w);
        window->getCameraApiLayer().addParamsChange(camera, CAMERA_TRANSITION_NONE);
        // The window's own camera: the interface's record shows a request before the window took it.
        const auto standsThere = [&] {
            const CameraParams now = window->getCameraParams();
            const float* at = now.getPosition();
            return glm::length(glm::vec3(at[0], at[1], at[2]) - position) < 1e-3f;
        };
        for (int frame = 0; frame < 100 && !standsThere(); ++frame) {
            ASSERT_TRUE(window->waitForNumFramesRendered(1));
        }
        ASSERT_TRUE(standsThere()) << "the camera took its place";
    }
    // Moves the pointer `moves` times by `step` pixels to the right (left when negative) with
    // the left button held, its position held where it is, as a locked pointer's is.
    void dragHorizontally(glm::vec2 at, int moves, int step)
    {
        const glm::vec2 uv = at / (glm::vec2(Width, Height) - glm::vec2(1.0f));
        for (int i = 0; i < moves; ++i) {
            std::lock_guard gui(window->getGuiMutex());
            window->getInput()->addMouseDelta(step, 0, true, false, false, uv, at, true);
        }
    }
    // The turn in radians that one such move of `step` pixels gives a ring: the input reports
    // the movement negated at its sensitivity, whole units, and a ring turns a radian per 100.
    float ringTurnOf(int step) const
    {
        return -0.01f * std::trunc(-engine->getCVarRegistry().i_mouseSensitivity.value * float(step));
    }
    // Points at `pixel` and presses the left button there, letting frames pass between.
    void pressAt(glm::vec2 pixel)
    {
        const glm::vec2 uv = pixel / (glm::vec2(Width, Height) - glm::vec2(1.0f));
        {
            std::lock_guard gui(window->getGuiMutex());
            window->getInput()->addMouseDelta(0, 0, false, false, false, uv, pixel, true);
        }
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->handleMouseDown(input::MouseCode::Left, true, false, false, uv, pixel);
    }

    const world::EntityId model{world::EntityIDType::Api, 81, 0};
    const world::EntityId instance{world::EntityIDType::Api, 81, 1};
};

TEST_F(EditingGizmo, DraggingTheXArrowMovesThePlaceholderAlongXByTheDraggedDistance)
{
    addPlaceholder();
    const std::vector<glm::vec3> before = pictureOfThePlaceholder();
    const std::optional<glm::vec2> standing = centreOf(before, Width, yellow);
    ASSERT_TRUE(standing.has_value()) << "the placeholder is drawn";
    EXPECT_NEAR(standing->x, (Width - 1) / 2.0f, 2.0f) << "straight ahead";
    EXPECT_FALSE(centreOf(before, Width, red).has_value()) << "no gizmo before editing";

    window->getPlaceholderManager().setTransformStatusChangedCallback(onStatus);
    window->getPlaceholderManagerApiLayer().startEditing(instance, 0);
    const std::vector<glm::vec3> editing = pictureWithTheArrow(true);
    EXPECT_EQ(engine->getCVarRegistry().sel_singleAssetEditMode.value, 1) << "translation";
    const std::optional<glm::vec2> arrow = centreOf(editing, Width, red);
    ASSERT_TRUE(arrow.has_value()) << "the X arrow is drawn";
    EXPECT_GT(arrow->x, standing->x + 5.0f) << "it points to the right of the placeholder";
    EXPECT_LT(arrow->x, standing->x + 60.0f);

    // Press the arrow, drag it 20 pixels to the right in a few steps, release.
    constexpr float Dragged = 20.0f;
    dragRight(*window, glm::round(*arrow), Dragged, glm::vec2(Width, Height));
    {
        // The pointer away, so that no handle is drawn lit over the placeholder.
        const glm::vec2 away(2.0f, 2.0f);
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->addMouseDelta(0, 0, false, false, false, away / (glm::vec2(Width, Height) - 1.0f), away,
                                          true);
    }
    // The last move's ray is answered, and the released arrow turned over, some frames after the
    // release on a loaded machine.
    const std::vector<glm::vec3> after = pictureShowing([&](const std::vector<glm::vec3>& p) {
        const std::optional<glm::vec2> at = centreOf(p, Width, yellow);
        const std::optional<glm::vec2> arrowAt = centreOf(p, Width, red);
        return at.has_value() && std::abs(at->x - standing->x - Dragged) <= 2.0f && arrowAt.has_value()
               && arrowAt->x < at->x - 5.0f;
    });

    const std::optional<glm::vec2> moved = centreOf(after, Width, yellow);
    ASSERT_TRUE(moved.has_value());
    EXPECT_NEAR(moved->x - standing->x, Dragged, 2.0f) << "the grabbed point stayed under the pointer";
    // The centre handle covers the placeholder's foot while editing.
    const std::optional<glm::vec2> standingEdited = centreOf(editing, Width, yellow);
    ASSERT_TRUE(standingEdited.has_value());
    // The handles shown again after the release cover a little more or less of it from frame to
    // frame; the transform below is exact.
    EXPECT_NEAR(moved->y, standingEdited->y, 2.0f) << "along X only";
    // Moved to the right of the viewer, the arrow turns over once released to point back to the
    // viewer's side of its axis, from where the placeholder now stands.
    const std::optional<glm::vec2> arrowAfter = centreOf(after, Width, red);
    ASSERT_TRUE(arrowAfter.has_value()) << "the gizmo stays after the drag";
    EXPECT_LT(arrowAfter->x, moved->x - 5.0f) << "it follows the placeholder, turned to the viewer";
    EXPECT_GT(arrowAfter->x, moved->x - 60.0f);

    const std::optional<glm::mat4> transform = window->getPlaceholderManager().getPlaceholderTransform(instance);
    ASSERT_TRUE(transform.has_value());
    EXPECT_GT((*transform)[3][0], 0.1f) << "moved to the right";
    EXPECT_EQ((*transform)[3][1], 0.0f) << "not up";
    EXPECT_EQ((*transform)[3][2], 0.0f) << "nor toward the viewer";
    {
        std::lock_guard lock(statusMutex);
        EXPECT_EQ(statuses, (std::vector<PlaceholderTransformOperationChange>{0, 1})) << "started, confirmed";
    }

    window->getPlaceholderManagerApiLayer().stopEditing();
    EXPECT_FALSE(centreOf(pictureWithTheArrow(false), Width, red).has_value()) << "the gizmo goes with the edit";
    EXPECT_EQ(engine->getCVarRegistry().sel_singleAssetEditMode.value, 0);
}

// A host tells of the second press of a double click by its double click, alone or after a
// press of its own: either way the arrow is pressed once, follows the drag and lets go at the
// release, so that moving on afterwards moves nothing.
TEST_F(EditingGizmo, TheArrowPressedByADoubleClickDragsOnceAndLetsGoAtTheRelease)
{
    // A double click would otherwise fly the viewer to the point.
    engine->getCVarRegistry().sp_disableTeleport.set(true, SignalingMode::Silent);
    addPlaceholder();
    // Editing starts on a placeholder the world holds: once it is drawn.
    ASSERT_TRUE(centreOf(pictureOfThePlaceholder(), Width, yellow).has_value()) << "the placeholder is drawn";
    window->getPlaceholderManagerApiLayer().startEditing(instance, 0);
    const glm::vec2 size(Width, Height);
    const auto uvOf = [size](glm::vec2 pixel) { return pixel / (size - glm::vec2(1.0f)); };
    const auto placedX = [this] {
        const std::optional<glm::mat4> transform = window->getPlaceholderManager().getPlaceholderTransform(instance);
        return transform ? (*transform)[3][0] : std::nanf("");
    };
    const auto send = [&](auto&& what) {
        std::lock_guard gui(window->getGuiMutex());
        what(*window->getInput());
    };
    constexpr float Dragged = 20.0f;
    // The first drags to the right, the second back: the window holds both.
    struct Case {
        const char* name;
        bool pressFirst;
        float dragged;
    };
    for (const Case c :
         {Case{"the double click alone", false, Dragged}, Case{"a press, then its double click", true, -Dragged}}) {
        SCOPED_TRACE(c.name);
        // On a loaded machine the gizmo's renderables come some frames after the editing starts.
        const std::optional<glm::vec2> arrow = centreOf(pictureWithTheArrow(true), Width, red);
        ASSERT_TRUE(arrow.has_value()) << "the X arrow is drawn";
        const glm::vec2 grab = glm::round(*arrow);
        const float before = placedX();
        send([&](input::InputBase& in) { in.addMouseDelta(0, 0, false, false, false, uvOf(grab), grab, true); });
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
        // The first click of the double click, away from everything, then its second press.
        const glm::vec2 away(2.0f, 2.0f);
        send([&](input::InputBase& in) {
            in.handleMouseDown(input::MouseCode::Left, true, false, false, uvOf(away), away);
            in.handleMouseRelease(input::MouseCode::Left, false, false, false, uvOf(away), away);
            in.handleMouseClick(input::MouseCode::Left, false, false, false, uvOf(away), away);
        });
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
        send([&](input::InputBase& in) {
            if (c.pressFirst) {
                in.handleMouseDown(input::MouseCode::Left, true, false, false, uvOf(grab), grab);
            }
            in.handleMouseDoubleclick(input::MouseCode::Left, true, false, false, uvOf(grab), grab);
        });
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
        for (int i = 1; i <= 4; ++i) {
            const glm::vec2 to = grab + glm::vec2(c.dragged * float(i) / 4.0f, 0.0f);
            send([&](input::InputBase& in) {
                in.addMouseDelta(int(c.dragged / 4.0f), 0, true, false, false, uvOf(to), to, true);
            });
        }
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
        const glm::vec2 drop = grab + glm::vec2(c.dragged, 0.0f);
        send([&](input::InputBase& in) {
            in.handleMouseRelease(input::MouseCode::Left, false, false, false, uvOf(drop), drop);
        });
        ASSERT_TRUE(window->waitForNumFramesRendered(4));
        const float dropped = placedX();
        EXPECT_GT((dropped - before) * std::copysign(1.0f, c.dragged), 0.1f) << "the drag moved it its way";
        // Moving on without the button.
        for (int i = 1; i <= 4; ++i) {
            const glm::vec2 to = drop + glm::vec2(c.dragged * float(i) / 4.0f, 0.0f);
            send([&](input::InputBase& in) {
                in.addMouseDelta(int(c.dragged / 4.0f), 0, false, false, false, uvOf(to), to, true);
            });
            ASSERT_TRUE(window->waitForNumFramesRendered(2));
        }
        EXPECT_EQ(placedX(), dropped) << "nothing was left pressed";
        // Back away from the arrow for the next case.
        send([&](input::InputBase& in) { in.addMouseDelta(0, 0, false, false, false, uvOf(away), away, true); });
    }
    window->getPlaceholderManagerApiLayer().stopEditing();
}

TEST_F(EditingGizmo, DraggingTheCentreSlidesThePlaceholderOverTheGroundUnderThePointer)
{
    // A white ground under the placeholder.
    ASSERT_NO_FATAL_FAILURE(
        addWhiteGround(window->getWorld(), world::EntityId(world::EntityIDType::Api, 84, 0), "GizmoTestWhite"));
    addPlaceholder();
    const std::vector<glm::vec3> before = pictureOfThePlaceholder();
    const std::optional<glm::vec2> standing = centreOf(before, Width, yellow);
    ASSERT_TRUE(standing.has_value()) << "the placeholder is drawn";

    window->getPlaceholderManagerApiLayer().startEditing(instance, 0);
    // The faint centre handle at the placeholder's foot lights up under the pointer.
    const std::optional<glm::vec2> foot = footOf(before, Width, yellow);
    ASSERT_TRUE(foot.has_value());
    const std::vector<glm::vec3> editing = pointAtHandleUntilLit(*window, *foot, glm::vec2(Width, Height), Width, 12.0f,
                                                                 litOrange, [this] { return picture(); });
    const std::optional<glm::vec2> centre = centreOf(editing, Width, litOrange, int(foot->x) - 12, int(foot->x) + 13);
    ASSERT_TRUE(centre.has_value() && countNear(editing, Width, *foot, 12.0f, litOrange) > 8)
        << "the centre handle is drawn at the placeholder";
    EXPECT_GT(centre->y, standing->y) << "at its foot";

    // Press the centre at its middle, the placeholder's foot (the Z arrow, pointing to the
    // viewer, covers the lower half of its ring), drag it 20 pixels to the right a step at a
    // time, letting the rays answer, release.
    constexpr float Dragged = 20.0f;
    const glm::vec2 size(Width, Height);
    const auto uvOf = [size](glm::vec2 pixel) { return pixel / (size - glm::vec2(1.0f)); };
    const glm::vec2 grab = glm::round(*foot);
    {
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->addMouseDelta(0, 0, false, false, false, uvOf(grab), grab, true);
    }
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    {
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->handleMouseDown(input::MouseCode::Left, true, false, false, uvOf(grab), grab);
    }
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    for (int i = 1; i <= 4; ++i) {
        const glm::vec2 to = grab + glm::vec2(Dragged * float(i) / 4.0f, 0.0f);
        {
            std::lock_guard gui(window->getGuiMutex());
            window->getInput()->addMouseDelta(int(Dragged / 4.0f), 0, true, false, false, uvOf(to), to, true);
        }
        ASSERT_TRUE(window->waitForNumFramesRendered(4));
    }
    {
        std::lock_guard gui(window->getGuiMutex());
        const glm::vec2 drop = grab + glm::vec2(Dragged, 0.0f);
        window->getInput()->handleMouseRelease(input::MouseCode::Left, false, false, false, uvOf(drop), drop);
    }
    const std::optional<glm::vec2> moved = centreOf(picture(), Width, yellow);
    ASSERT_TRUE(moved.has_value());
    EXPECT_NEAR(moved->x - standing->x, Dragged, 3.0f) << "the ground under the pointer took the placeholder";
    EXPECT_NEAR(moved->y, standing->y, 1.5f);
    const std::optional<glm::mat4> transform = window->getPlaceholderManager().getPlaceholderTransform(instance);
    ASSERT_TRUE(transform.has_value());
    EXPECT_GT((*transform)[3][0], 0.1f) << "to the right";
    EXPECT_NEAR((*transform)[3][1], 0.0f, 0.01f) << "on the ground";
    // The grab is the centre's middle to the pixel; seen this flat, a pixel of the ground is
    // about a third of a metre deep.
    EXPECT_NEAR((*transform)[3][2], 0.0f, 0.5f);
}

// The pixel at `degrees` about the view's middle, counter-clockwise from its right, `radius`
// pixels out (the picture's rows run down).
glm::vec2 aroundTheMiddle(float degrees, float radius)
{
    const glm::vec2 middle = (glm::vec2(Width, Height) - glm::vec2(1.0f)) / 2.0f;
    const float a = glm::radians(degrees);
    return middle + radius * glm::vec2(std::cos(a), -std::sin(a));
}

// The pixels 13 to 22 pixels from the view's middle, between `from` and `to` degrees
// (counter-clockwise from its right), that turned greener since `before`.
int greenerBetween(const std::vector<glm::vec3>& now, const std::vector<glm::vec3>& before, float from, float to)
{
    const glm::vec2 middle = (glm::vec2(Width, Height) - glm::vec2(1.0f)) / 2.0f;
    int count = 0;
    for (int row = 0; row < Height; ++row) {
        for (int column = 0; column < Width; ++column) {
            const glm::vec2 offset = glm::vec2(column, row) - middle;
            const float radius = glm::length(offset);
            const float degrees = glm::degrees(std::atan2(-offset.y, offset.x));
            const size_t i = size_t(row) * Width + size_t(column);
            const bool inside =
                radius > 13.0f && radius < 22.0f && degrees > std::min(from, to) && degrees < std::max(from, to);
            count += inside && (now[i].g - now[i].r) - (before[i].g - before[i].r) > 0.15f ? 1 : 0;
        }
    }
    return count;
}

// Seen from above, dragging the translation gizmo's ring to the right turns the placeholder
// counter-clockwise about the vertical, its front half following the pointer, by a radian per
// 100 units of movement; the swept angle shows as a pie while the drag lasts.
TEST_F(EditingGizmo, TurningWithTheRingShowsTheSweptAngleAsAPieWhileTheDragLasts)
{
    const std::vector<glm::vec3> plain = lookDownOnThePlaceholder();
    ASSERT_FALSE(plain.empty());
    window->getPlaceholderManagerApiLayer().startEditing(instance, 0);

    // The ring's front half, toward the image's bottom (+Z), down and left of the middle.
    const glm::vec2 size(Width, Height);
    const auto uvOf = [size](glm::vec2 pixel) { return pixel / (size - glm::vec2(1.0f)); };
    const glm::vec2 middle = (size - glm::vec2(1.0f)) / 2.0f;
    const glm::vec2 grab = glm::round(aroundTheMiddle(225.0f, 42.0f));
    // A person presses the ring once it is shown: on a slow machine the gizmo's renderables come
    // some frames after the editing starts.
    const size_t grabIndex = size_t(grab.y) * Width + size_t(grab.x);
    const auto ringShown = [&](const std::vector<glm::vec3>& p) {
        return glm::length(p[grabIndex] - plain[grabIndex]) > 0.1f;
    };
    ASSERT_TRUE(ringShown(pictureShowing(ringShown))) << "the turning ring is drawn under the point to press";
    ASSERT_NO_FATAL_FAILURE(pressAt(grab));
    const std::vector<glm::vec3> pressed = picture();
    constexpr int Moves = 4;
    dragHorizontally(grab, Moves, 10);
    // The pixels that turned greener since the press, where the pie starts: at +X (right of the
    // middle), between the centre handle's ring and the turning ring (lighter while pressed).
    const auto greenerThanPressed = [&](const std::vector<glm::vec3>& now) {
        int count = 0;
        for (int row = int(middle.y) - 24; row <= int(middle.y) + 24; ++row) {
            for (int column = int(middle.x) + 11; column <= int(middle.x) + 24; ++column) {
                const size_t i = size_t(row) * Width + size_t(column);
                const float radius = glm::length(glm::vec2(column, row) - middle);
                const bool between = radius > 11.0f && radius < 25.0f;
                count += between && (now[i].g - now[i].r) - (pressed[i].g - pressed[i].r) > 0.15f ? 1 : 0;
            }
        }
        return count;
    };
    // The pie's renderable is uploaded by the frames after the moves: a loaded machine may take
    // a few more of them.
    const int greener =
        greenerThanPressed(pictureShowing([&](const std::vector<glm::vec3>& p) { return greenerThanPressed(p) > 20; }));
    EXPECT_GT(greener, 20) << "a translucent green pie shows the sweep";
    {
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->handleMouseRelease(input::MouseCode::Left, false, false, false, uvOf(grab), grab);
    }
    // Its renderable is taken away by the frames after the release.
    EXPECT_LT(greenerThanPressed(
                  pictureShowing([&](const std::vector<glm::vec3>& p) { return greenerThanPressed(p) < greener / 2; })),
              greener / 2)
        << "the pie goes with the drag";
    const std::optional<glm::mat4> transform = window->getPlaceholderManager().getPlaceholderTransform(instance);
    ASSERT_TRUE(transform.has_value());
    const glm::vec3 x((*transform)[0]);
    EXPECT_NEAR(x.y, 0.0f, 1e-4f) << "about the vertical";
    const float turned = editing::placeholder::PlaceholderTranslationCursor::snappedAngle(
        float(Moves) * ringTurnOf(10), engine->getCVarRegistry().sel_assetRotationSnapping.value);
    EXPECT_GT(turned, 0.3f);
    EXPECT_NEAR(std::atan2(-x.z, x.x), turned, 1e-3f) << "counter-clockwise seen from above, by the movement";
}

// Seen from above, the placeholder's green ring turns it about its own vertical by its horizontal
// movement: a sweep short of the snapping step leaves it as it stood, one past the step turns it
// by the step, and while the drag lasts the pie shows the sweep itself in the ring's green,
// reaching past the step.
TEST_F(EditingGizmo, TheRotationGizmosRingTurnsByTheSnappingStepWhileThePieShowsTheSweep)
{
    engine->getCVarRegistry().sel_assetRotationSnapping.set(90, SignalingMode::Silent);
    const std::vector<glm::vec3> plain = lookDownOnThePlaceholder();
    ASSERT_FALSE(plain.empty());
    window->getPlaceholderManagerApiLayer().startEditing(instance, 1);

    // The green ring's front half (toward the image's bottom, +Z), half way between the other
    // two rings, which stand on edge.
    const glm::vec2 size(Width, Height);
    const auto uvOf = [size](glm::vec2 pixel) { return pixel / (size - glm::vec2(1.0f)); };
    constexpr float GrabbedAt = 225.0f;
    const glm::vec2 grab = glm::round(aroundTheMiddle(GrabbedAt, 42.0f));
    const size_t grabIndex = size_t(grab.y) * Width + size_t(grab.x);
    const auto ringShown = [&](const std::vector<glm::vec3>& now) {
        const glm::vec3 p = now[grabIndex];
        return p.g - p.r > plain[grabIndex].g - plain[grabIndex].r + 0.1f;
    };
    ASSERT_TRUE(ringShown(pictureShowing(ringShown))) << "the green ring is drawn under the point to press";
    EXPECT_EQ(engine->getCVarRegistry().sel_singleAssetEditMode.value, 2) << "rotation";

    // Moves of 10 pixels, to the right (counter-clockwise seen from above) and to the left: some
    // 60 degrees, short of the step, and some 112, past it.
    const struct {
        int moves;
        float turned;
    } sweeps[] = {{7, 0.0f}, {-13, -90.0f}};
    for (const auto& sweep : sweeps) {
        SCOPED_TRACE(sweep.moves);
        const int step = sweep.moves < 0 ? -10 : 10;
        const float swept = glm::degrees(float(std::abs(sweep.moves)) * ringTurnOf(step));
        ASSERT_NO_FATAL_FAILURE(pressAt(grab));
        const std::vector<glm::vec3> pressed = picture();
        dragHorizontally(grab, std::abs(sweep.moves), step);
        // The pie from the display's right through the sweep; it is uploaded by the frames after
        // the moves, which a loaded machine may hand on over several frames: the picture counts
        // once the pie reaches the sweep's last ten degrees.
        const auto within = [&](const std::vector<glm::vec3>& now) {
            return greenerBetween(now, pressed, 0.3f * swept, 0.7f * swept);
        };
        const float side = swept < 0.0f ? -1.0f : 1.0f;
        const auto reachesTheSweepsEnd = [&](const std::vector<glm::vec3>& now) {
            return greenerBetween(now, pressed, side * (std::abs(swept) - 15.0f), side * (std::abs(swept) - 5.0f)) > 8;
        };
        const std::vector<glm::vec3> dragging =
            pictureShowing([&](const std::vector<glm::vec3>& p) { return within(p) > 20 && reachesTheSweepsEnd(p); });
        EXPECT_GT(within(dragging), 20) << "a translucent green pie shows the sweep";
        EXPECT_TRUE(reachesTheSweepsEnd(dragging)) << "through the whole sweep";
        EXPECT_LT(greenerBetween(dragging, pressed, side * (std::abs(swept) + 25.0f), side * (std::abs(swept) + 55.0f)),
                  5)
            << "and ends where the sweep does";
        if (std::abs(swept) > 90.0f) {
            EXPECT_GT(greenerBetween(dragging, pressed, side * 95.0f, side * 105.0f), 8) << "unsnapped, past the step";
        }
        {
            std::lock_guard gui(window->getGuiMutex());
            window->getInput()->handleMouseRelease(input::MouseCode::Left, false, false, false, uvOf(grab), grab);
        }
        // Its renderable is taken away by the frames after the release.
        EXPECT_LT(within(pictureShowing([&](const std::vector<glm::vec3>& p) { return within(p) < 10; })), 10)
            << "the pie goes with the drag";
        const std::optional<glm::mat4> transform = window->getPlaceholderManager().getPlaceholderTransform(instance);
        ASSERT_TRUE(transform.has_value());
        const glm::vec3 x((*transform)[0]);
        EXPECT_NEAR(x.y, 0.0f, 1e-4f) << "about the vertical";
        EXPECT_NEAR(glm::degrees(std::atan2(-x.z, x.x)), sweep.turned, 0.05f) << "by whole steps toward zero";
        EXPECT_EQ(glm::vec3((*transform)[3]), glm::vec3(0.0f)) << "about its own origin";
    }
}

// The rotation gizmo's green ring shows the camera its near half at rest, from either side: as
// the camera goes round the placeholder the ring turns about its vertical axis toward it, so the
// half drawn lies below the placeholder's middle in the picture, the far half above it unseen.
TEST_F(EditingGizmo, TheRotationGizmosRingTurnsItsNearHalfToTheCameraFromEitherSide)
{
    addPlaceholder();
    ASSERT_FALSE(pictureOfThePlaceholder().empty());
    // 45 degrees above the placeholder, in front of it and behind it, looking down at it.
    const struct {
        const char* side;
        glm::vec3 position;
        glm::vec4 turn;
    } sides[] = {
        {"in front", glm::vec3(0.0f, 3.0f, 3.0f), glm::vec4(0.9238795f, -0.3826834f, 0.0f, 0.0f)},
        {"behind", glm::vec3(0.0f, 3.0f, -3.0f), glm::vec4(0.0f, 0.0f, 0.9238795f, 0.3826834f)},
    };
    std::vector<glm::vec3> plain[2];
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(standAt(sides[i].position, sides[i].turn));
        plain[i] = picture();
    }
    window->getPlaceholderManagerApiLayer().startEditing(instance, 1);
    // The pixels turned greener by the gizmo above and below the middle's rows.
    const int middle = (Height - 1) / 2;
    const auto halves = [](const std::vector<glm::vec3>& now, const std::vector<glm::vec3>& without) {
        glm::ivec2 aboveBelow(0);
        for (int row = 0; row < Height; ++row) {
            for (int column = 0; column < Width; ++column) {
                const size_t i = size_t(row) * Width + size_t(column);
                if ((now[i].g - now[i].r) - (without[i].g - without[i].r) > 0.1f && std::abs(row - middle) > 3) {
                    ++aboveBelow[row < middle ? 0 : 1];
                }
            }
        }
        return aboveBelow;
    };
    const auto nearHalfShown = [&](const glm::ivec2& counts) { return counts[1] > 30 && counts[0] < counts[1] / 4; };
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(sides[i].side);
        ASSERT_NO_FATAL_FAILURE(standAt(sides[i].position, sides[i].turn));
        const glm::ivec2 counts =
            halves(pictureShowing([&](const std::vector<glm::vec3>& p) { return nearHalfShown(halves(p, plain[i])); }),
                   plain[i]);
        EXPECT_GT(counts[1], 30) << "the near half is drawn";
        EXPECT_LT(counts[0], counts[1] / 4) << "the far half is not";
    }
}

// The scale gizmo's centre, dragged up as a person drags it, enlarges the placeholder by the
// same factor along every axis, in its transform and in the picture.
TEST_F(EditingGizmo, DraggingTheScaleGizmosCentreUpEnlargesThePlaceholderUniformly)
{
    addPlaceholder();
    const std::vector<glm::vec3> before = pictureOfThePlaceholder();
    const std::optional<glm::vec2> standing = centreOf(before, Width, yellow);
    ASSERT_TRUE(standing.has_value()) << "the placeholder is drawn";
    const auto yellowCount = [](const std::vector<glm::vec3>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](const glm::vec3& p) { return yellow(p); });
    };

    window->getPlaceholderManagerApiLayer().startEditing(instance, 2);
    // The centre's faint ring at the placeholder's foot lights up under the pointer, once the
    // gizmo's renderables are drawn.
    const std::optional<glm::vec2> foot = footOf(before, Width, yellow);
    ASSERT_TRUE(foot.has_value());
    const std::vector<glm::vec3> lit = pointAtHandleUntilLit(*window, *foot, glm::vec2(Width, Height), Width, 12.0f,
                                                             litOrange, [this] { return picture(); });
    ASSERT_GT(countNear(lit, Width, *foot, 12.0f, litOrange), 8)
        << "the scale gizmo's centre is drawn at the placeholder";
    EXPECT_EQ(engine->getCVarRegistry().sel_singleAssetEditMode.value, 3) << "scale";

    // 20 pixels up in four moves; a pixel up is the mouse's sensitivity in movement, and 100 of
    // those add 1 to the factor.
    const glm::vec2 grab = *foot;
    drag(*window, grab, grab - glm::vec2(0.0f, 20.0f), glm::vec2(Width, Height));
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    const float factor = 1.0f + 0.01f * 4.0f * std::trunc(engine->getCVarRegistry().i_mouseSensitivity.value * 5.0f);
    ASSERT_GT(factor, 1.1f);
    const std::optional<glm::mat4> transform = window->getPlaceholderManager().getPlaceholderTransform(instance);
    ASSERT_TRUE(transform.has_value());
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(glm::length(glm::vec3((*transform)[axis])), factor, 1e-4f) << "axis " << axis;
    }
    EXPECT_EQ(glm::vec3((*transform)[3]), glm::vec3(0.0f)) << "where it stood";
    window->getPlaceholderManagerApiLayer().stopEditing();
    EXPECT_GT(float(yellowCount(picture())), factor * float(yellowCount(before))) << "drawn larger";
}

// Orange pixels within `radius` of `centre` (the corner's indicator lies far from it).
int orangeNear(const std::vector<glm::vec3>& pixels, glm::vec2 centre, float radius)
{
    int count = 0;
    for (int row = 0; row < Height; ++row) {
        for (int column = 0; column < Width; ++column) {
            const glm::vec3& p = pixels[size_t(row) * Width + size_t(column)];
            const bool orange = p.r > 0.8f && p.g > 0.3f && p.g < 0.6f && p.b < 0.2f;
            if (orange && glm::length(glm::vec2(column, row) - centre) <= radius) {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(EditingGizmo, APlaceholderHighlightRequestedInSceneInteractionOutlinesIt)
{
    addPlaceholder();
    const std::vector<glm::vec3> plain = pictureOfThePlaceholder();
    const std::optional<glm::vec2> standing = centreOf(plain, Width, yellow);
    ASSERT_TRUE(standing.has_value());
    EXPECT_EQ(window->getAssetInteractionLayer(), nullptr) << "outside scene interaction";
    auto done = std::make_shared<vistrel::Event>();
    window->enqueueConsoleCommand("sel_sceneInteractionMode 1", done);
    done->waitForN(1);
    const std::shared_ptr<editing::placement::AssetInteractionLayer> layer = window->getAssetInteractionLayer();
    ASSERT_NE(layer, nullptr);
    const rl::selection::EntityVisualEffect orange{rl::selection::EntityVisualEffects::Highlight,
                                                   rl::selection::HighlightColorParams{{1.0f, 0.47f, 0.0f, 0.4f}, 2}};
    EXPECT_EQ(layer->setAuxHighlightEffect(world::EntityId(world::EntityIDType::Api, 81, 9), orange),
              INSTANCE_DOES_NOT_EXIST);
    EXPECT_EQ(layer->setAuxHighlightEffect(instance, orange), OK);
    EXPECT_EQ(orangeNear(plain, *standing, 15.0f), 0);
    const auto outlined = [&](const std::vector<glm::vec3>& p) { return orangeNear(p, *standing, 15.0f) > 10; };
    EXPECT_TRUE(outlined(pictureShowing(outlined))) << "outlined in orange";

    EXPECT_EQ(layer->setAuxHighlightEffect(instance, rl::selection::EntityVisualEffect{}), OK);
    const auto cleared = [&](const std::vector<glm::vec3>& p) { return orangeNear(p, *standing, 15.0f) == 0; };
    EXPECT_TRUE(cleared(pictureShowing(cleared))) << "cleared";
}

std::mutex boxMutex;
std::optional<vistrel::api::Aabb> groupBox;

void onGroupBox(int /*group*/, vistrel::api::Aabb box)
{
    std::lock_guard lock(boxMutex);
    groupBox = box;
}

TEST_F(EditingGizmo, AGroupIsBoundedByItsModelInstanceAndItsPlaceholder)
{
    addPlaceholder();
    // A box model 1 m wide standing 2 m to the left.
    const world::EntityId boxModel(world::EntityIDType::Api, 82, 0);
    const world::EntityId boxInstance(world::EntityIDType::Api, 82, 1);
    world::ModelDataRaw box = world::ModelLoaderProcedural::CreateBox(glm::vec3(-0.5f, 0.0f, -0.5f), glm::vec3(1, 0, 0),
                                                                      glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), 1);
    ASSERT_EQ(window->getWorld().createModelFromRawData(boxModel, box), world::WorldResult::OK);
    ASSERT_EQ(window->getWorld().addModelInstance(boxInstance, glm::mat3(1.0f), glm::vec3(-2.0f, 0.0f, 0.0f)),
              world::WorldResult::OK);
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    ASSERT_TRUE(window->waitForNumFramesRendered(4));

    EntityGroupManagerApiLayer& groups = window->getEntityModelGroupApiLayer();
    groups.createGroup(3);
    groups.addModelInstanceToGroup(boxInstance, 3);
    groups.addAuxInstanceToGroup(instance, 3);
    groups.getGroupAabb(3, onGroupBox);
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    std::lock_guard lock(boxMutex);
    ASSERT_TRUE(groupBox.has_value()) << "the callback heard the box";
    const vistrel::api::Aabb expected{{{-2.5f, 0.0f, -0.5f}}, {{0.2f, 1.0f, 0.5f}}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(groupBox->min[i], expected.min[i], 1e-4f) << i;
        EXPECT_NEAR(groupBox->max[i], expected.max[i], 1e-4f) << i;
    }
}

} // namespace editinggizmotest
} // namespace vistrel::renderer::system::testing
