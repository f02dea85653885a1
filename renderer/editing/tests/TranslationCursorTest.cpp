// The translation cursor and its gizmo without drawing: the snapping of turns toward zero, the
// plane an arrow drags on, the handles' press counts, the centre that faces the camera, the
// status reports of a drag (start, confirmation by the left button only, cancellation with the
// restored transform), an arrow drag that moves the placeholder along its axis only, by where the
// pointer's ray meets the plane; the pointer a drag holds; the rotation cursor's rings, which
// turn the placeholder about its own axes by their horizontal movement and turn their front
// halves toward the camera; and the scale cursor's refusal of any axis below the minimal scale.

#include "editing/placeholder/AngleDisplayRenderable.h"
#include "editing/placeholder/AxisRenderable.h"
#include "editing/placeholder/CircleRenderable.h"
#include "editing/placeholder/GizmoMeshes.h"
#include "editing/placeholder/GizmoModelFiles.h"
#include "editing/placeholder/PlaceholderRotationCursor.h"
#include "editing/placeholder/PlaceholderScaleCursor.h"
#include "editing/placeholder/PlaceholderTranslationCursor.h"
#include "editing/placeholder/RotationGizmo.h"
#include "editing/placeholder/RotationRenderable.h"
#include "editing/placeholder/ScaleGizmo.h"
#include "editing/placeholder/ScaleHandleRenderable.h"
#include "editing/placeholder/TranslationGizmo.h"

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "input/InputInternalMacOS_EmptyStub.h"
#include "input/MousePointerControl.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "TestEnvironment.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

namespace vistrel::renderer::editing::placeholder {
namespace translationcursortest {

// A placeholder's renderable, shown as its manager shows it.
std::shared_ptr<rl::auxrenderables::AuxRenderable> shown()
{
    auto renderable = std::make_shared<rl::auxrenderables::AuxRenderable>();
    renderable->setVisible(true);
    return renderable;
}

using Cursor = PlaceholderTranslationCursor;
using Handle = TranslationGizmo::Handle;

// A move 10 pixels to the right as the input reports it, negated at its sensitivity of 1.5.
const glm::vec2 RightBy10Pixels(-15.0f, 0.0f);

// The build's installation, where the gizmo models are written.
const FilesystemBase& installation()
{
    static const FilesystemBase fileSystem(vistrel::testing::binaryDir() / "lib", vistrel::testing::runRoot() / "rw",
                                           1);
    return fileSystem;
}

// A manager reading the installation's gizmo models.
struct GizmoModelsManager : rl::auxrenderables::AuxRenderablesManager {
    GizmoModelsManager() { setFileSystem(&installation()); }
};

TEST(TranslationCursorMath, TurnsSnapTowardZeroToWholeSteps)
{
    const struct {
        float degrees;
        int step;
        float expected;
    } cases[] = {
        {29.9f, 0, 29.9f},  {29.9f, 15, 15.0f},   {-29.9f, 15, -15.0f}, {14.9f, 15, 0.0f},
        {45.0f, 15, 45.0f}, {400.0f, 90, 360.0f}, {-0.5f, 1, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(glm::degrees(Cursor::snappedAngle(glm::radians(c.degrees), c.step)), c.expected, 1e-3f)
            << c.degrees << " by " << c.step;
    }
}

TEST(TranslationCursorMath, TheDragPlaneHoldsTheAxisAndFacesTheCamera)
{
    // Of the planes that hold the axis, the dragged one turns most toward the camera: its normal
    // is the view's part across the axis, so it meets the view at the steepest angle it can.
    const glm::vec3 views[] = {
        glm::normalize(glm::vec3(0.3f, -0.5f, -1.0f)), glm::normalize(glm::vec3(-1.0f, 0.2f, 0.1f)),
        glm::normalize(glm::vec3(0.0f, -1.0f, 0.4f)), glm::normalize(glm::vec3(0.6f, 0.6f, 0.5f))};
    const glm::vec3 axes[] = {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
    for (const glm::vec3& view : views) {
        for (const glm::vec3& axis : axes) {
            const Cursor::TranslationPlane p = Cursor::createTranslationPlane(view, glm::vec3(1.0f, 2.0f, 3.0f), axis);
            const glm::vec3 across = view - glm::dot(view, axis) * axis;
            EXPECT_NEAR(glm::dot(p.normal, axis), 0.0f, 1e-6f) << "the axis lies in the plane";
            EXPECT_NEAR(glm::length(p.normal), 1.0f, 1e-6f);
            EXPECT_NEAR(glm::dot(p.normal, view), glm::length(across), 1e-5f)
                << "the plane faces the camera along (" << view.x << ", " << view.y << ", " << view.z << ") about ("
                << axis.x << ", " << axis.y << ", " << axis.z << ")";
        }
    }
    const Cursor::TranslationPlane plane = Cursor::createTranslationPlane(
        glm::normalize(glm::vec3(0.3f, -0.5f, -1.0f)), glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    const std::optional<glm::vec3> hit =
        plane.rayPlaneIntersection(glm::vec3(5.0f, 2.0f, 10.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(glm::dot(*hit - plane.point, plane.normal), 0.0f, 1e-5f);
    EXPECT_FALSE(plane.rayPlaneIntersection(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f)).has_value())
        << "a ray along the plane meets it nowhere";
    const Cursor::TranslationPlane along =
        Cursor::createTranslationPlane(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(along.rayPlaneIntersection(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f)).has_value())
        << "looking straight along the axis there is no plane";
}

TEST(GizmoHandles, APressLastsUntilAsManyReleasesAndOnlyAStartedClickDrags)
{
    AxisRenderable handle(makeArrowData(glm::vec3(1.0f, 0.0f, 0.0f)), Color(1.0f, 0.0f, 0.0f, 1.0f),
                          glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    int drags = 0;
    handle.dragSignal.create_connection([&drags](const glm::vec2&, const glm::vec2&) { ++drags; });
    handle.onMouseDown(glm::vec3(0.0f));
    handle.onMouseDown(glm::vec3(0.0f));
    handle.onMouseUp(glm::vec3(0.0f));
    EXPECT_EQ(handle.mouseCaptureCount(), 1) << "still pressed";
    handle.onMouseUp(glm::vec3(0.0f));
    handle.onMouseUp(glm::vec3(0.0f));
    EXPECT_EQ(handle.mouseCaptureCount(), 0) << "never below 0";
    handle.onMouseMove(glm::vec2(0.1f), glm::vec2(0.5f));
    EXPECT_EQ(drags, 0) << "released";
    handle.onMouseDown(glm::vec3(0.0f));
    handle.onMouseMove(glm::vec2(0.1f), glm::vec2(0.5f));
    handle.endClick();
    handle.onMouseMove(glm::vec2(0.1f), glm::vec2(0.5f));
    EXPECT_EQ(drags, 1) << "an ended click drags no more";
}

// An arrow seen from the other side of its axis turns over once to point to the camera's side,
// and stays turned until the camera passes back; a translation arrow keeps its side while
// dragged, a scale handle turns over then too.
TEST(GizmoHandles, AnArrowPointsToTheCamerasSideOfItsAxis)
{
    CVarRegistry registry;
    Aabb scene;
    vistrel::control::CameraControl cameraControl{registry, [] { return std::uint64_t(0); }, scene};
    cameraControl.update();
    const world::Camera& camera = cameraControl.getCurrentMainCamera();
    const glm::vec3 ahead = camera.getPosition() + 5.0f * camera.getView();
    const glm::vec3 right = 5.0f * camera.getRight();
    // The way the arrow's shape points along X in the world.
    const auto pointing = [](const FlippingHandle& h) {
        return glm::sign((h.getXForm().getMatrix() * glm::vec3(1, 0, 0)).x);
    };
    const struct {
        const char* what;
        std::vector<glm::vec3> positions;
        bool pressedAtTheLast;
        bool whileDragged;
        float expected;
    } cases[] = {
        {"left of the camera: toward it", {ahead - right}, false, false, 1.0f},
        {"right of the camera: turned over toward it", {ahead + right}, false, false, -1.0f},
        {"turned over, it stays while the camera stays on that side",
         {ahead + right, ahead + 0.5f * right},
         false,
         false,
         -1.0f},
        {"and turns back when the camera passes back", {ahead + right, ahead - right}, false, false, 1.0f},
        {"a dragged translation arrow keeps its side", {ahead - right, ahead + right}, true, false, 1.0f},
        {"a dragged scale handle turns over", {ahead - right, ahead + right}, true, true, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::vec3 x(1.0f, 0.0f, 0.0f);
        const glm::vec3 y(0.0f, 1.0f, 0.0f);
        std::unique_ptr<FlippingHandle> made;
        if (c.whileDragged) {
            made = std::make_unique<ScaleHandleRenderable>(makeArrowData(x), x, y);
        } else {
            made = std::make_unique<AxisRenderable>(makeArrowData(x), Color(1.0f, 0.0f, 0.0f, 1.0f), x, y);
        }
        FlippingHandle& handle = *made;
        for (size_t i = 0; i < c.positions.size(); ++i) {
            if (c.pressedAtTheLast && i + 1 == c.positions.size()) {
                handle.onMouseDown(c.positions[i]);
            }
            handle.setPosition(c.positions[i]);
            handle.updateBasedOnCamera(camera);
        }
        EXPECT_EQ(pointing(handle), c.expected);
        EXPECT_NEAR(glm::length(handle.getXForm().getMatrix() * glm::vec3(0, 1, 0)),
                    glm::length(handle.getXForm().getMatrix() * glm::vec3(1, 0, 0)), 1e-4f)
            << "turned, not mirrored or scaled unevenly";
    }
}

// The centre's ring lies across the view whichever way the camera looks: its shape's X and Y go
// to the camera's right and up, its Z toward the camera.
TEST(GizmoHandles, TheCentreFacesTheCameraWhicheverWayItLooks)
{
    CVarRegistry registry;
    Aabb scene;
    vistrel::control::CameraControl cameraControl{registry, [] { return std::uint64_t(0); }, scene};
    cameraControl.update();
    world::Camera camera = cameraControl.getCurrentMainCamera();
    const glm::vec3 views[] = {glm::vec3(0.0f, 0.0f, -1.0f), glm::normalize(glm::vec3(1.0f, -0.4f, 0.3f)),
                               glm::normalize(glm::vec3(-0.2f, -1.0f, 0.5f)),
                               glm::normalize(glm::vec3(0.5f, 0.6f, 1.0f))};
    for (const glm::vec3& view : views) {
        SCOPED_TRACE(::testing::Message() << "looking along (" << view.x << ", " << view.y << ", " << view.z << ")");
        camera.setupViewMatrix(glm::vec3(1.0f, 2.0f, 3.0f), view, glm::vec3(0.0f, 1.0f, 0.0f));
        CircleRenderable centre(makeCircleData());
        centre.setPosition(camera.getPosition() + 5.0f * camera.getView());
        centre.updateBasedOnCamera(camera);
        const glm::mat3 placed = centre.getXForm().getMatrix();
        EXPECT_NEAR(glm::dot(glm::normalize(placed * glm::vec3(0, 0, 1)), -camera.getView()), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(glm::normalize(placed * glm::vec3(1, 0, 0)), camera.getRight()), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(glm::normalize(placed * glm::vec3(0, 1, 0)), camera.getUp()), 1.0f, 1e-4f);
    }
}

class TranslationCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        cameraControl.update();
        const world::Camera& camera = cameraControl.getCurrentMainCamera();
        // 5 m ahead of the camera.
        start = XForm(glm::mat3(1.0f), camera.getPosition() + 5.0f * camera.getView());
        placeholder->setXForm(start);
        // As the placeholder manager builds it.
        placeholder->setIsClickable(true);
        cursor = std::make_unique<Cursor>(
            id, placeholder, cameraControl,
            [this](unsigned int, unsigned int, const glm::mat4&) { ++transformedCalls; },
            [this](unsigned int shortId, unsigned int instance, PlaceholderTransformOperationChange change) {
                EXPECT_EQ(shortId, 5u);
                EXPECT_EQ(instance, 2u);
                statuses.push_back(change);
            },
            manager, registry);
        cursor->displayGizmo();
    }
    GizmoHandle& handle(Handle which) const { return *cursor->getGizmo().getHandle(which); }

    CVarRegistry registry;
    Aabb scene;
    vistrel::control::CameraControl cameraControl{registry, [] { return std::uint64_t(0); }, scene};
    GizmoModelsManager manager;
    std::shared_ptr<rl::auxrenderables::AuxRenderable> placeholder = shown();
    const world::EntityId id{world::EntityIDType::Api, 5, 2};
    XForm start;
    std::unique_ptr<Cursor> cursor;
    std::vector<PlaceholderTransformOperationChange> statuses;
    int transformedCalls = 0;
};

TEST_F(TranslationCursor, AnArrowDragMovesAlongItsAxisToWhereThePointersRayMeetsThePlane)
{
    const world::Camera& camera = cameraControl.getCurrentMainCamera();
    const glm::vec3 view = camera.getView();
    const Handle arrow = std::abs(view.x) < 0.9f ? Handle::AxisX : Handle::AxisZ;
    const glm::vec3 axis = TranslationGizmo::axisOf(arrow);
    EXPECT_EQ(manager.getRenderables().size(), 6u) << "the centre, the three arrows, the ring and the angle display";

    // Grabbed where the view's centre meets the placeholder's origin.
    handle(arrow).onMouseDown(start.getTranslation());
    EXPECT_TRUE(cursor->getIsEditing());
    EXPECT_FALSE(handle(Handle::AxisY).isVisible()) << "the other handles hide during the drag";
    EXPECT_FALSE(placeholder->isClickable()) << "the dragged placeholder takes no clicks";
    const glm::vec2 pointer(0.6f, 0.45f);
    handle(arrow).onMouseMove(glm::vec2(0.1f, -0.05f), pointer);

    const Cursor::TranslationPlane plane = Cursor::createTranslationPlane(view, start.getTranslation(), axis);
    glm::vec3 origin(0.0f);
    glm::vec3 direction(0.0f);
    ASSERT_TRUE(camera.getRayOriginAndDirection(cameraControl.performActiveScreenCoordinatesTransformation(pointer),
                                                origin, direction));
    const glm::vec3 met = *plane.rayPlaneIntersection(origin, direction);
    const glm::vec3 moved = placeholder->getXForm().getTranslation() - start.getTranslation();
    EXPECT_NEAR(glm::dot(moved, axis), glm::dot(met - start.getTranslation(), axis), 1e-3f);
    EXPECT_NEAR(glm::length(moved - glm::dot(moved, axis) * axis), 0.0f, 1e-5f) << "along the axis only";
    EXPECT_GT(std::abs(glm::dot(moved, axis)), 0.01f);
    EXPECT_EQ(transformedCalls, 0) << "nothing is reported in a drag's first half second";

    cursor->handleMouseRelease(false);
    EXPECT_TRUE(cursor->getIsEditing()) << "another button does not confirm";
    cursor->handleMouseRelease(true);
    cursor->handleMouseRelease(true);
    EXPECT_FALSE(cursor->getIsEditing());
    EXPECT_TRUE(handle(Handle::AxisY).isVisible());
    EXPECT_EQ(statuses, (std::vector<PlaceholderTransformOperationChange>{0, 1})) << "started, confirmed once";
    EXPECT_TRUE(placeholder->isClickable()) << "clickable again once confirmed";

    // A cursor that goes in the middle of a drag gives the placeholder back as well.
    handle(arrow).onMouseDown(start.getTranslation());
    EXPECT_FALSE(placeholder->isClickable());
    cursor.reset();
    EXPECT_TRUE(placeholder->isClickable());
}

TEST_F(TranslationCursor, ARingDragTurnsAboutTheVerticalByItsHorizontalMovementAndCancellingRestores)
{
    registry.sel_assetRotationSnapping.set(15, SignalingMode::Emit);
    handle(Handle::Rotation).onMouseDown(start.getTranslation());
    // Four moves 10 pixels to the right, as the input reports them (negated, at its sensitivity
    // of 1.5): 0.15 radians each, 34.4 degrees in all; moving up or down turns nothing.
    for (int i = 0; i < 4; ++i) {
        handle(Handle::Rotation).onMouseMove(RightBy10Pixels, glm::vec2(0.5f));
    }
    handle(Handle::Rotation).onMouseMove(glm::vec2(0.0f, -30.0f), glm::vec2(0.5f, 0.2f));
    const XForm turned = placeholder->getXForm();
    EXPECT_EQ(turned.getTranslation(), start.getTranslation()) << "about its own origin";
    const glm::vec3 x = turned.getMatrix()[0];
    EXPECT_NEAR(x.y, 0.0f, 1e-6f) << "about the vertical";
    EXPECT_NEAR(glm::degrees(std::atan2(-x.z, x.x)), 30.0f, 1e-3f) << "to the right, by whole steps toward zero";
    // The angle display shows the unsnapped sweep, as a pie of that angle about the vertical.
    const std::shared_ptr<AngleDisplayRenderable>& display = cursor->getGizmo().getAngleDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->isVisible());
    const float shown = cursor->getGizmo().getCurrentRotatedAngle();
    EXPECT_NEAR(shown, glm::degrees(0.6f), 1e-3f);
    EXPECT_EQ(display->getShownAngle(), shown) << "the pie drawn is of the shown angle";

    XForm restore;
    restore.setTranslation(glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(placeholder->isClickable());
    cursor->cancel(restore);
    EXPECT_EQ(placeholder->getXForm(), restore);
    EXPECT_FALSE(cursor->getIsEditing());
    EXPECT_TRUE(placeholder->isClickable()) << "clickable again once cancelled";
    EXPECT_TRUE(handle(Handle::AxisX).isVisible());
    EXPECT_FALSE(display->isVisible()) << "the display goes with the drag";
    EXPECT_EQ(statuses, (std::vector<PlaceholderTransformOperationChange>{0, 2})) << "started, cancelled";
}

// While a handle is dragged the cursor holds the pointer: the centre and the arrows locked and
// hidden, the ring locked showing the move cursor; a confirmation or a cancellation gives it back.
TEST_F(TranslationCursor, ADragHoldsThePointerAsItsHandleWantsUntilItEnds)
{
    const auto input = std::make_shared<input::InputInternalMacOS_EmptyStub>(registry);
    cursor->setPointerControl(input->acquirePointerControl(cursor->getName()));
    const std::shared_ptr<input::MousePointerControl>& control = cursor->getPointerControl();
    const struct {
        Handle handle;
        input::MouseLockUser lock;
        input::CursorRequest shape;
        bool visible;
        bool confirmed;
    } cases[] = {
        {Handle::Center, input::MouseLockUser::PlaceholderTranslation, std::monostate(), false, true},
        {Handle::AxisX, input::MouseLockUser::PlaceholderTranslation, std::monostate(), false, false},
        {Handle::Rotation, input::MouseLockUser::Placeholder, input::OsCursor::Move, true, true},
        {Handle::Rotation, input::MouseLockUser::Placeholder, input::OsCursor::Move, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.handle));
        EXPECT_FALSE(control->requests().lockMode.has_value()) << "nothing held before the press";
        handle(c.handle).onMouseDown(start.getTranslation());
        EXPECT_EQ(control->requests().lockMode, c.lock);
        EXPECT_EQ(control->requests().cursor, c.shape);
        EXPECT_EQ(control->requests().cursorVisible, c.visible);
        if (c.confirmed) {
            cursor->handleMouseRelease(true);
        } else {
            cursor->cancel(start);
        }
        EXPECT_FALSE(control->requests().lockMode.has_value()) << "given back";
        EXPECT_FALSE(control->requests().cursorVisible.has_value());
        EXPECT_TRUE(std::holds_alternative<std::monostate>(control->requests().cursor));
    }
}

// The pie's drawing is told the negated angle, in the pie's hue, half see-through.
TEST(AngleDisplay, ThePieIsDrawnWithTheNegatedAngleHalfSeeThrough)
{
    for (const float degrees : {-30.0f, 30.0f, 200.0f}) {
        const AngleDisplayRenderable::PieChartParams params =
            AngleDisplayRenderable::pieChartParams(Color(0.0f, 1.0f, 0.0f, 1.0f), degrees);
        EXPECT_EQ(params.angle, -degrees);
        EXPECT_EQ(params.colour, glm::vec4(0.0f, 1.0f, 0.0f, 0.5f));
    }
}

// Each ring turns a stretched placeholder lying on its back about its own axis by the ring's
// horizontal movement, snapped toward zero, keeping its shape; the angle display shows the
// unsnapped turn in the ring's hue, in the ring's plane; the pointer shows the move cursor.
TEST(RotationCursor, ARingTurnsAStretchedPlaceholderAboutItsOwnAxisBySnappedStepsKeepingItsShape)
{
    CVarRegistry registry;
    registry.sel_assetRotationSnapping.set(15, SignalingMode::Emit);
    Aabb scene;
    vistrel::control::CameraControl cameraControl{registry, [] { return std::uint64_t(0); }, scene};
    cameraControl.update();
    const world::Camera& camera = cameraControl.getCurrentMainCamera();
    GizmoModelsManager manager;
    auto placeholder = shown();
    // Lying on its back (its own Y axis is the world's Z), twice as long along its own X.
    const glm::mat3 lying(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    const glm::vec3 stretch(2.0f, 1.0f, 0.5f);
    placeholder->setXForm(
        XForm(lying * glm::mat3(glm::scale(glm::mat4(1.0f), stretch)), camera.getPosition() + 5.0f * camera.getView()));
    std::vector<PlaceholderTransformOperationChange> statuses;
    PlaceholderRotationCursor cursor(
        world::EntityId(world::EntityIDType::Api, 5, 2), placeholder, cameraControl, nullptr,
        [&statuses](unsigned int, unsigned int, PlaceholderTransformOperationChange change) {
            statuses.push_back(change);
        },
        manager, registry);
    const auto input = std::make_shared<input::InputInternalMacOS_EmptyStub>(registry);
    cursor.setPointerControl(input->acquirePointerControl(cursor.getName()));
    cursor.displayGizmo();
    EXPECT_EQ(manager.getRenderables().size(), 4u) << "three rings and the angle display";
    cursor.getGizmo().hideHandle(RotationGizmo::Handle::None);
    cursor.getGizmo().hideHandle(RotationGizmo::Handle::AxisZ);
    EXPECT_FALSE(cursor.getGizmo().getHandle(RotationGizmo::Handle::AxisZ)->isVisible());
    EXPECT_TRUE(cursor.getGizmo().getHandle(RotationGizmo::Handle::AxisY)->isVisible());
    cursor.getGizmo().showAllHandles();

    using Ring = RotationGizmo::Handle;
    const struct {
        Ring ring;
        int moves;
        float degrees;
    } cases[] = {{Ring::AxisX, 4, 30.0f}, {Ring::AxisY, -7, -60.0f}, {Ring::AxisZ, 1, 0.0f}, {Ring::AxisZ, 3, 15.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.ring));
        const XForm before = placeholder->getXForm();
        const glm::vec3 axis = glm::normalize(before.getRotationMat() * RotationGizmo::axisOf(c.ring));
        GizmoHandle& ring = *cursor.getGizmo().getHandle(c.ring);
        EXPECT_TRUE(ring.isVisible());
        ring.onMouseDown(before.getTranslation());
        EXPECT_EQ(cursor.getPointerControl()->requests().cursor, input::CursorRequest(input::OsCursor::Move));
        for (int i = 0; i < std::abs(c.moves); ++i) {
            ring.onMouseMove(c.moves < 0 ? -RightBy10Pixels : RightBy10Pixels, glm::vec2(0.5f));
        }
        const XForm after = placeholder->getXForm();
        EXPECT_EQ(after.getTranslation(), before.getTranslation());
        EXPECT_NEAR(glm::length(after.getScale() - stretch), 0.0f, 1e-4f) << "the same shape";
        const glm::mat3 turn = after.getRotationMat() * glm::transpose(before.getRotationMat());
        const glm::mat3 expected(glm::rotate(glm::mat4(1.0f), glm::radians(c.degrees), axis));
        for (int column = 0; column < 3; ++column) {
            EXPECT_NEAR(glm::length(turn[column] - expected[column]), 0.0f, 1e-4f) << "about its own axis";
        }
        const float swept = glm::degrees(0.15f * float(c.moves));
        EXPECT_NEAR(cursor.getGizmo().getCurrentRotatedAngle(), swept, 1e-3f) << "the display shows the sweep";
        const std::shared_ptr<AngleDisplayRenderable>& display = cursor.getGizmo().getAngleDisplay();
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->isVisible());
        EXPECT_EQ(display->getShownColour(), RotationGizmo::pieColourOf(c.ring)) << "in the ring's hue";
        EXPECT_EQ(display->getShownAngle(), cursor.getGizmo().getCurrentRotatedAngle());
        // Its XZ plane is the ring's plane.
        display->updateBasedOnCamera(camera);
        const glm::vec3 pieAxis = glm::normalize(display->getXForm().getMatrix() * glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_NEAR(std::abs(glm::dot(pieAxis, axis)), 1.0f, 1e-4f);
        cursor.handleMouseRelease(true);
        EXPECT_FALSE(cursor.getPointerControl()->requests().lockMode.has_value())
            << "the release gives the pointer back";
    }
    EXPECT_EQ(statuses, (std::vector<PlaceholderTransformOperationChange>{0, 1, 0, 1, 0, 1, 0, 1}));
}

// Each frame a ring turns about its own axis so that its front half (index group 0) lies toward
// the camera, its axis where the placeholder's turn puts it, as a rotation (not mirrored) at the
// size on screen; seen along its axis it keeps its last turn, and a camera on its centre takes
// the nudge's side.
TEST(RotationRings, TheFrontHalfTurnsAboutTheAxisTowardTheCamera)
{
    CVarRegistry registry;
    Aabb scene;
    vistrel::control::CameraControl cameraControl{registry, [] { return std::uint64_t(0); }, scene};
    cameraControl.update();
    const world::Camera& camera = cameraControl.getCurrentMainCamera();
    const glm::vec3 eye = camera.getPosition();
    GizmoModelsManager manager;
    RotationGizmo gizmo(manager);
    using Ring = RotationGizmo::Handle;
    const glm::mat3 tilted(glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::normalize(glm::vec3(1, 2, 0))));
    const struct {
        const char* what;
        Ring ring;
        glm::mat3 orientation;
        // The gizmo's positions, relative to the camera, frame by frame.
        std::vector<glm::vec3> fromEye;
        // Where the front half lies, from the gizmo's centre, for the last.
        glm::vec3 front;
    } cases[] = {
        {"the vertical ring, the camera in front", Ring::AxisY, glm::mat3(1.0f), {{0, -1, -5}}, {0, 0, 1}},
        {"and gone round behind it", Ring::AxisY, glm::mat3(1.0f), {{0, -1, -5}, {0, -1, 5}}, {0, 0, -1}},
        {"and to its side", Ring::AxisY, glm::mat3(1.0f), {{5, -1, 0}}, {-1, 0, 0}},
        {"the X ring, seen from above", Ring::AxisX, glm::mat3(1.0f), {{0, -5, 0}}, {0, 1, 0}},
        {"the X ring, seen from behind", Ring::AxisX, glm::mat3(1.0f), {{0, 0, 5}}, {0, 0, -1}},
        {"the Z ring, the camera on its -X side", Ring::AxisZ, glm::mat3(1.0f), {{5, 0, 0}}, {-1, 0, 0}},
        {"the Z ring, seen from below", Ring::AxisZ, glm::mat3(1.0f), {{0, 5, 0}}, {0, -1, 0}},
        {"a tilted placeholder's ring", Ring::AxisY, tilted, {{3, -1, -4}}, {-3, 1, 4}},
        {"seen along its axis it keeps its turn", Ring::AxisY, glm::mat3(1.0f), {{5, -1, 0}, {0, -5, 0}}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XForm placed;
        placed.setMatrix(c.orientation);
        gizmo.setGizmoXForm(placed);
        GizmoHandle& ring = *gizmo.getHandle(c.ring);
        for (const glm::vec3& offset : c.fromEye) {
            ring.setPosition(eye + offset);
            ring.updateBasedOnCamera(camera);
        }
        const glm::mat3 m = ring.getXForm().getMatrix();
        const glm::vec3 axis = glm::normalize(c.orientation * RotationGizmo::axisOf(c.ring));
        EXPECT_NEAR(std::abs(glm::dot(glm::normalize(m * RotationGizmo::axisOf(c.ring)), axis)), 1.0f, 1e-4f)
            << "about the placeholder's own axis";
        EXPECT_GT(glm::determinant(m), 0.0f) << "a rotation, not a mirror";
        const glm::vec3 size = ring.getXForm().getScale();
        EXPECT_NEAR(size.x, size.y, 1e-4f * size.x);
        EXPECT_NEAR(size.x, size.z, 1e-4f * size.x);
        // The front half's middle, in the world.
        const rl::auxrenderables::AuxRenderableData& data = *ring.getData();
        const auto& group = data.getIndexGroups().at(0);
        glm::vec3 sum(0.0f);
        for (uint32_t i = group.firstIndex; i < group.firstIndex + group.indexCount; ++i) {
            sum += data.getVertices()[data.getIndices()[i]];
        }
        const glm::vec3 middle = m * (sum / float(group.indexCount));
        const glm::vec3 front = glm::normalize(c.front - glm::dot(c.front, axis) * axis);
        EXPECT_GT(glm::dot(glm::normalize(middle), front), 0.99f)
            << "toward " << front.x << ", " << front.y << ", " << front.z;
        EXPECT_NEAR(glm::dot(middle, axis), 0.0f, 1e-4f * glm::length(middle)) << "in the ring's plane";
    }
    // On the centre the ring has no size on screen, but its turn is the nudge's: the vertical
    // ring's front (its shape's +Z) to +X.
    const glm::mat3 onTheCentre = RotationRenderable::facingTurn(glm::mat3(1.0f), glm::vec3(0, 1, 0),
                                                                 glm::vec3(1, 0, 0), glm::vec3(0.0f), glm::mat3(1.0f));
    EXPECT_NEAR(glm::length(onTheCentre * glm::vec3(0, 0, 1) - glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
}

TEST(ScaleCursor, AHandlesVerticalDragScalesUniformlyButNoAxisBelowTheMinimum)
{
    const struct {
        const char* what;
        glm::vec3 scale;
        float moved;
        float expectedFactor;
        ScaleGizmo::Handle dragged = ScaleGizmo::Handle::AxisY;
    } cases[] = {
        {"a factor of 0.15 is applied", glm::vec3(1.0f), -85.0f, 0.15f},
        {"a factor of 0.05 is refused", glm::vec3(1.0f), -95.0f, 1.0f},
        {"0.2 x 0.4 is below 0.1 though the others would stay large", glm::vec3(2.0f, 0.2f, 1.0f), -60.0f, 1.0f},
        {"growing", glm::vec3(1.0f), 50.0f, 1.5f},
        {"the centre resizes as the arrows do", glm::vec3(1.0f), 50.0f, 1.5f, ScaleGizmo::Handle::Center},
        {"so does the X arrow", glm::vec3(1.0f), -50.0f, 0.5f, ScaleGizmo::Handle::AxisX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GizmoModelsManager manager;
        auto placeholder = shown();
        const XForm start(glm::mat3(glm::scale(glm::mat4(1.0f), c.scale)), glm::vec3(1.0f, 2.0f, 3.0f));
        placeholder->setXForm(start);
        PlaceholderScaleCursor cursor(world::EntityId(world::EntityIDType::Api, 5, 2), placeholder, 0.1f, nullptr,
                                      nullptr, manager);
        CVarRegistry registry;
        const auto input = std::make_shared<input::InputInternalMacOS_EmptyStub>(registry);
        cursor.setPointerControl(input->acquirePointerControl(cursor.getName()));
        cursor.displayGizmo();
        GizmoHandle& handle = *cursor.getGizmo().getHandle(c.dragged);
        handle.onMouseDown(start.getTranslation());
        EXPECT_EQ(cursor.getPointerControl()->requests().cursor, input::CursorRequest(input::OsCursor::Hand))
            << "the hand";
        EXPECT_EQ(cursor.getPointerControl()->requests().lockMode, input::MouseLockUser::Placeholder);
        for (const auto other : {ScaleGizmo::Handle::AxisX, ScaleGizmo::Handle::AxisZ, ScaleGizmo::Handle::Center}) {
            EXPECT_TRUE(cursor.getGizmo().getHandle(other)->isVisible()) << "the others stay";
        }
        handle.onMouseMove(glm::vec2(0.0f, c.moved), glm::vec2(0.5f));
        EXPECT_EQ(placeholder->getXForm().getTranslation(), start.getTranslation());
        const glm::vec3 scale = placeholder->getXForm().getScale();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(scale[axis], c.scale[axis] * c.expectedFactor, 1e-4f) << axis;
        }
    }
}

const Color Orange(1.0f, 0.47f, 0.0f, 1.0f);
const Color FaintOrange(1.0f, 0.47f, 0.0f, 0.3f);
const Color DarkRing(0.1f, 0.1f, 0.1f, 0.3f);

// At rest a handle is a faint tint with its second part unseen (a centre's dot faint orange);
// under the pointer it shows its full colour, and it is faint again once the pointer leaves.
TEST(GizmoHandles, AHandleRestsFaintAndShowsItsColourUnderThePointer)
{
    GizmoModelsManager manager;
    const TranslationGizmo translation(manager);
    const RotationGizmo rotation(manager);
    const ScaleGizmo scale(manager);
    const Color red(0.9f, 0.0f, 0.0f, 1.0f);
    const Color green(0.0f, 0.9f, 0.0f, 1.0f);
    const Color blue(0.0f, 0.0f, 0.9f, 1.0f);
    const auto faint = [](const Color& c, float a) { return Color(c.r, c.g, c.b, a); };
    const struct {
        const char* name;
        std::shared_ptr<GizmoHandle> handle;
        Color resting[2];
        Color lit[2];
        unsigned litMode;
    } cases[] = {
        {"translation X",
         translation.getHandle(TranslationGizmo::Handle::AxisX),
         {faint(red, 0.3f), faint(red, 0.0f)},
         {red, red},
         0},
        {"translation Z",
         translation.getHandle(TranslationGizmo::Handle::AxisZ),
         {faint(blue, 0.3f), faint(blue, 0.0f)},
         {blue, blue},
         0},
        {"translation ring",
         translation.getHandle(TranslationGizmo::Handle::Rotation),
         {faint(green, 0.3f), faint(green, 0.0f)},
         {green, green},
         0},
        {"translation centre",
         translation.getHandle(TranslationGizmo::Handle::Center),
         {DarkRing, FaintOrange},
         {Orange, Orange},
         0},
        {"rotation Y",
         rotation.getHandle(RotationGizmo::Handle::AxisY),
         {faint(green, 0.3f), faint(green, 0.0f)},
         {green, green},
         2},
        {"scale X", scale.getHandle(ScaleGizmo::Handle::AxisX), {FaintOrange, FaintOrange}, {Orange, FaintOrange}, 0},
        {"scale centre",
         scale.getHandle(ScaleGizmo::Handle::Center),
         {DarkRing, FaintOrange},
         {Orange, FaintOrange},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GizmoHandle& handle = *c.handle;
        // An arrow is one group; a ring's second is its back half, a centre's its dot.
        const size_t groups = handle.getData()->getIndexGroups().size();
        for (size_t group = 0; group < groups; ++group) {
            const rl::auxrenderables::AuxMaterial& material = handle.getMaterialForIndexgroup(group);
            EXPECT_EQ(material.color, c.resting[group]) << "at rest, group " << group;
            EXPECT_EQ(material.emissiveColor, c.resting[group]);
            EXPECT_EQ(material.alphaBlending, rl::auxrenderables::AuxMaterial::AlphaBlending::Blend);
            EXPECT_FALSE(material.depthTest) << "over the scene";
            EXPECT_EQ(material.shaderFlag, 0u);
        }
        handle.setMouseOver(true);
        handle.onMouseOver(glm::vec3(0.0f), true);
        for (size_t group = 0; group < groups; ++group) {
            EXPECT_EQ(handle.getMaterialForIndexgroup(group).color, c.lit[group]) << "lit, group " << group;
            EXPECT_EQ(handle.getMaterialForIndexgroup(group).shaderFlag, c.litMode);
        }
        handle.setMouseOver(false);
        handle.onMouseOut();
        EXPECT_EQ(handle.getMaterialForIndexgroup(0).color, c.resting[0]) << "faint again";
    }
}

TEST(ScaleGizmo, AnArrowUnderThePointerLightsWithTheCentreAndTheCentreWithEveryArrow)
{
    using H = ScaleGizmo::Handle;
    const struct {
        H hovered;
        std::vector<H> lit;
    } cases[] = {
        {H::AxisX, {H::AxisX, H::Center}},
        {H::AxisZ, {H::AxisZ, H::Center}},
        {H::Center, {H::AxisX, H::AxisY, H::AxisZ, H::Center}},
    };
    GizmoModelsManager manager;
    ScaleGizmo gizmo(manager);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.hovered));
        gizmo.getHandle(c.hovered)->setMouseOver(true);
        gizmo.getHandle(c.hovered)->onMouseOver(glm::vec3(0.0f), true);
        for (const H handle : {H::AxisX, H::AxisY, H::AxisZ, H::Center}) {
            const bool lit = std::find(c.lit.begin(), c.lit.end(), handle) != c.lit.end();
            EXPECT_EQ(gizmo.getHandle(handle)->isLit(), lit) << int(handle);
            const GizmoHandle& h = *gizmo.getHandle(handle);
            EXPECT_EQ(h.getMaterialForIndexgroup(0).color,
                      lit ? Orange : (handle == H::Center ? DarkRing : FaintOrange))
                << "drawn lit: " << int(handle);
        }
        gizmo.getHandle(c.hovered)->setMouseOver(false);
        gizmo.getHandle(c.hovered)->onMouseOut();
        for (const H handle : {H::AxisX, H::AxisY, H::AxisZ, H::Center}) {
            EXPECT_FALSE(gizmo.getHandle(handle)->isLit()) << "out again: " << int(handle);
        }
    }
}

} // namespace translationcursortest
} // namespace vistrel::renderer::editing::placeholder
