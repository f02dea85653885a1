// The translation cursor and its gizmo without drawing: the snapping of turns toward zero, the
// plane an arrow drags on, the handles' press counts, the status reports of a drag (start,
// confirmation by the left button only, cancellation with the restored transform), an arrow
// drag that moves the placeholder along its axis only, by where the pointer's ray meets the
// plane; the rotation cursor's rings, which turn the placeholder about its own axes; and the
// scale cursor's refusal of any axis below the minimal scale.

#include "editing/placeholder/AngleDisplayRenderable.h"
#include "editing/placeholder/GizmoHandle.h"
#include "editing/placeholder/GizmoMeshes.h"
#include "editing/placeholder/PlaceholderRotationCursor.h"
#include "editing/placeholder/PlaceholderScaleCursor.h"
#include "editing/placeholder/PlaceholderTranslationCursor.h"
#include "editing/placeholder/RotationGizmo.h"
#include "editing/placeholder/ScaleGizmo.h"
#include "editing/placeholder/TranslationGizmo.h"

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vistrel::renderer::editing::placeholder {
namespace translationcursortest {

using Cursor = PlaceholderTranslationCursor;
using Handle = TranslationGizmo::Handle;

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
    const Cursor::TranslationPlane plane = Cursor::createTranslationPlane(
        glm::normalize(glm::vec3(0.3f, -0.5f, -1.0f)), glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(plane.normal.x, 0.0f, 1e-6f) << "the axis lies in the plane";
    EXPECT_NEAR(glm::length(plane.normal), 1.0f, 1e-6f);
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
    GizmoHandle handle(makeArrowData(glm::vec3(1.0f, 0.0f, 0.0f)), Color(1.0f, 0.0f, 0.0f, 1.0f), 100.0f);
    int drags = 0;
    handle.dragSignal.create_connection([&drags](const glm::vec2&, const glm::vec2&) { ++drags; });
    handle.onMouseDown(glm::vec3(0.0f));
    handle.onMouseDown(glm::vec3(0.0f));
    handle.onMouseUp();
    EXPECT_EQ(handle.mouseCaptureCount(), 1) << "still pressed";
    handle.onMouseUp();
    handle.onMouseUp();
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
    const auto pointing = [](const GizmoHandle& h) {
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
        GizmoHandle handle(makeArrowData(glm::vec3(1.0f, 0.0f, 0.0f)), Color(1.0f, 0.0f, 0.0f, 1.0f), 100.0f);
        handle.setFlipping(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), c.whileDragged);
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

class TranslationCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        cameraControl.update();
        const world::Camera& camera = cameraControl.getCurrentMainCamera();
        // 5 m ahead of the camera.
        start = XForm(glm::mat3(1.0f), camera.getPosition() + 5.0f * camera.getView());
        placeholder->setXForm(start);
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
    rl::auxrenderables::AuxRenderablesManager manager;
    std::shared_ptr<rl::auxrenderables::AuxRenderable> placeholder =
        std::make_shared<rl::auxrenderables::AuxRenderable>();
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
}

TEST_F(TranslationCursor, ARingDragTurnsAboutTheVerticalAndCancellingRestores)
{
    registry.sel_assetRotationSnapping.set(15, SignalingMode::Emit);
    // 2 m below the eye, so that the pointer's rays below the horizon meet its level plane.
    start.setTranslation(start.getTranslation() - glm::vec3(0.0f, 2.0f, 0.0f));
    placeholder->setXForm(start);
    handle(Handle::Rotation).onMouseDown(start.getTranslation());
    for (const float u : {0.45f, 0.5f, 0.6f, 0.7f}) {
        handle(Handle::Rotation).onMouseMove(glm::vec2(0.05f, 0.0f), glm::vec2(u, 0.7f));
    }
    const XForm turned = placeholder->getXForm();
    EXPECT_EQ(turned.getTranslation(), start.getTranslation()) << "about its own origin";
    const glm::vec3 x = turned.getMatrix()[0];
    EXPECT_NEAR(x.y, 0.0f, 1e-6f) << "about the vertical";
    const float degrees = glm::degrees(std::atan2(-x.z, x.x));
    EXPECT_NEAR(std::remainder(degrees, 15.0f), 0.0f, 1e-2f) << "a whole number of steps: " << degrees;
    EXPECT_GE(std::abs(degrees), 15.0f) << "the pointer swept round it";
    // The angle display shows the unsnapped sweep, as a pie of that angle about the vertical.
    const std::shared_ptr<AngleDisplayRenderable>& display = cursor->getGizmo().getAngleDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->isVisible());
    const float shown = cursor->getGizmo().getCurrentRotatedAngle();
    EXPECT_NE(shown, 0.0f);
    EXPECT_LT(std::abs(shown - degrees), 15.0f) << "snapping only takes the remainder of a step";
    const std::vector<glm::vec3>& pie = display->getData()->getVertices();
    ASSERT_GE(pie.size(), 3u);
    const glm::vec3 rim = pie.back();
    EXPECT_NEAR(glm::degrees(std::atan2(-rim.z, rim.x)), shown, 0.01f) << "the pie ends at the shown angle";

    XForm restore;
    restore.setTranslation(glm::vec3(1.0f, 2.0f, 3.0f));
    cursor->cancel(restore);
    EXPECT_EQ(placeholder->getXForm(), restore);
    EXPECT_FALSE(cursor->getIsEditing());
    EXPECT_TRUE(handle(Handle::AxisX).isVisible());
    EXPECT_FALSE(display->isVisible()) << "the display goes with the drag";
    EXPECT_EQ(statuses, (std::vector<PlaceholderTransformOperationChange>{0, 2})) << "started, cancelled";
}

TEST(AngleDisplay, ThePieShowsTheAngleWithinAWholeTurnKeepingItsSign)
{
    rl::auxrenderables::AuxRenderableData data;
    const struct {
        float degrees;
        float end;
    } cases[] = {{30.0f, 30.0f}, {-30.0f, -30.0f}, {90.0f, 90.0f}, {200.0f, -160.0f}};
    for (const auto& c : cases) {
        fillPieData(data, c.degrees);
        ASSERT_TRUE(data.isConsistent()) << c.degrees;
        const glm::vec3 rim = data.getVertices().back();
        EXPECT_NEAR(glm::length(rim), 0.5f, 1e-5f);
        EXPECT_NEAR(glm::degrees(std::atan2(-rim.z, rim.x)), c.end, 0.01f) << c.degrees;
        EXPECT_NEAR(glm::degrees(std::atan2(-data.getVertices()[1].z, data.getVertices()[1].x)), 0.0f, 1e-4f)
            << "from +X";
    }
    fillPieData(data, 0.0f);
    EXPECT_FALSE(data.hasGeometry()) << "no pie for no angle";
}

TEST(RotationCursor, ARingTurnsThePlaceholderAboutItsOwnAxisBySnappedSteps)
{
    CVarRegistry registry;
    registry.sel_assetRotationSnapping.set(15, SignalingMode::Emit);
    Aabb scene;
    vistrel::control::CameraControl cameraControl{registry, [] { return std::uint64_t(0); }, scene};
    cameraControl.update();
    const world::Camera& camera = cameraControl.getCurrentMainCamera();
    rl::auxrenderables::AuxRenderablesManager manager;
    auto placeholder = std::make_shared<rl::auxrenderables::AuxRenderable>();
    // Lying on its back: its own Y axis is the world's Z.
    const glm::mat3 lying(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    const XForm start(lying, camera.getPosition() + 5.0f * camera.getView());
    placeholder->setXForm(start);
    std::vector<PlaceholderTransformOperationChange> statuses;
    PlaceholderRotationCursor cursor(
        world::EntityId(world::EntityIDType::Api, 5, 2), placeholder, cameraControl, nullptr,
        [&statuses](unsigned int, unsigned int, PlaceholderTransformOperationChange change) {
            statuses.push_back(change);
        },
        manager, registry);
    cursor.displayGizmo();
    EXPECT_EQ(manager.getRenderables().size(), 4u) << "three rings and the angle display";
    const glm::vec3 view = camera.getView();
    // The ring whose plane faces the camera most.
    RotationGizmo::Handle ring = RotationGizmo::Handle::AxisX;
    float facing = 0.0f;
    for (const RotationGizmo::Handle h :
         {RotationGizmo::Handle::AxisX, RotationGizmo::Handle::AxisY, RotationGizmo::Handle::AxisZ}) {
        const float f = std::abs(glm::dot(lying * RotationGizmo::axisOf(h), view));
        if (f > facing) {
            facing = f;
            ring = h;
        }
    }
    const glm::vec3 axis = lying * RotationGizmo::axisOf(ring);
    EXPECT_TRUE(cursor.getGizmo().getHandle(ring)->isVisible());
    cursor.getGizmo().getHandle(ring)->onMouseDown(start.getTranslation());
    for (const glm::vec2 pointer : {glm::vec2(0.7f, 0.5f), glm::vec2(0.65f, 0.35f), glm::vec2(0.5f, 0.3f)}) {
        cursor.getGizmo().getHandle(ring)->onMouseMove(glm::vec2(0.0f), pointer);
    }
    const glm::mat3 turn = placeholder->getXForm().getMatrix() * glm::inverse(start.getMatrix());
    EXPECT_NEAR(glm::length(turn * axis - axis), 0.0f, 1e-4f) << "about the ring's own axis";
    const glm::vec3 across =
        glm::normalize(glm::cross(axis, std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
    const float degrees = glm::degrees(std::acos(glm::clamp(glm::dot(turn * across, across), -1.0f, 1.0f)));
    EXPECT_GT(degrees, 10.0f) << "the pointer swept about a quarter turn";
    const std::shared_ptr<AngleDisplayRenderable>& display = cursor.getGizmo().getAngleDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->isVisible());
    EXPECT_EQ(display->getShownColour(), RotationGizmo::pieColourOf(ring)) << "in the ring's hue";
    EXPECT_EQ(display->getShownAngle(), cursor.getGizmo().getCurrentRotatedAngle());
    // Its XZ plane is the ring's plane.
    display->updateBasedOnCamera(camera);
    const glm::vec3 pieAxis = glm::normalize(display->getXForm().getMatrix() * glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(std::abs(glm::dot(pieAxis, axis)), 1.0f, 1e-4f);
    EXPECT_LT(std::abs(std::abs(cursor.getGizmo().getCurrentRotatedAngle()) - degrees), 15.0f)
        << "the display shows the sweep";
    EXPECT_NEAR(std::remainder(degrees, 15.0f), 0.0f, 0.05f) << degrees;
    EXPECT_EQ(placeholder->getXForm().getTranslation(), start.getTranslation());
    cursor.handleMouseRelease(true);
    EXPECT_EQ(statuses, (std::vector<PlaceholderTransformOperationChange>{0, 1}));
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
        rl::auxrenderables::AuxRenderablesManager manager;
        auto placeholder = std::make_shared<rl::auxrenderables::AuxRenderable>();
        const XForm start(glm::mat3(glm::scale(glm::mat4(1.0f), c.scale)), glm::vec3(1.0f, 2.0f, 3.0f));
        placeholder->setXForm(start);
        PlaceholderScaleCursor cursor(world::EntityId(world::EntityIDType::Api, 5, 2), placeholder, 0.1f, nullptr,
                                      nullptr, manager);
        cursor.displayGizmo();
        GizmoHandle& handle = *cursor.getGizmo().getHandle(c.dragged);
        handle.onMouseDown(start.getTranslation());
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
    rl::auxrenderables::AuxRenderablesManager manager;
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
        // An arrow is one group; a ring's second is its inner edge, a centre's its dot.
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
    rl::auxrenderables::AuxRenderablesManager manager;
    ScaleGizmo gizmo(manager);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.hovered));
        gizmo.getHandle(c.hovered)->onMouseOver(glm::vec3(0.0f), true);
        for (const H handle : {H::AxisX, H::AxisY, H::AxisZ, H::Center}) {
            const bool lit = std::find(c.lit.begin(), c.lit.end(), handle) != c.lit.end();
            EXPECT_EQ(gizmo.getHandle(handle)->isLit(), lit) << int(handle);
            const GizmoHandle& h = *gizmo.getHandle(handle);
            EXPECT_EQ(h.getMaterialForIndexgroup(0).color,
                      lit ? Orange : (handle == H::Center ? DarkRing : FaintOrange))
                << "drawn lit: " << int(handle);
        }
        gizmo.getHandle(c.hovered)->onMouseOut();
        for (const H handle : {H::AxisX, H::AxisY, H::AxisZ, H::Center}) {
            EXPECT_FALSE(gizmo.getHandle(handle)->isLit()) << "out again: " << int(handle);
        }
    }
}

} // namespace translationcursortest
} // namespace vistrel::renderer::editing::placeholder
