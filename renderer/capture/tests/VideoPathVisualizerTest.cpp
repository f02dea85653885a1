// The drawn video path's key frames: a camera model at every key frame turned along its view,
// fading out as the viewer comes within its bounding sphere, highlighted green under the mouse and
// entering its key frame when clicked from afar; and the hover camera that shows over the path
// where a click would add a key frame.

#include "capture/CameraModelFile.h"
#include "capture/KeyframeRenderable.h"
#include "capture/VideoPathEditor.h"
#include "capture/VideoPathVisualizer.h"

#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"

#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/tests/LogCapture.h"
#include "world/materials/Material.h"

#include "EditorTestRig.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::capture::video_path_visualizer_test {

using rl::auxrenderables::AuxRenderablesManager;

// The optional values stay unset. That matters for the icon strips, which are hidden when no key
// frame at their place sets one.
KeyFrame keyframeAt(const glm::vec3& position, const glm::vec3& lookAt = glm::vec3(0.0f, 0.0f, -1.0f))
{
    KeyFrame keyframe;
    keyframe.position = position;
    keyframe.lookAt = lookAt;
    return keyframe;
}

// Four key frames 10 m apart along x, looking along -z except the third, which looks along +x.
VideoPath straightPath()
{
    std::vector<KeyFrame> keyframes;
    for (int i = 0; i < 4; ++i) {
        keyframes.push_back(keyframeAt(glm::vec3(10.0f * float(i), 0.0f, 0.0f)));
    }
    // A view along the path sets this camera apart, so a visualizer that gave every camera the
    // same turn would fail.
    keyframes[2].lookAt = glm::vec3(1.0f, 0.0f, 0.0f);
    return VideoPath(keyframes, std::nullopt, math::Easing::InOut, CameraMode::Steady);
}

// A square image with a quarter-turn field of view: the screen position (0.5, 0.5) used for
// hovering and clicking is the ray straight along the view. The view must not be parallel to the
// +y up vector, or the view matrix has no defined sideways axis.
world::Camera viewerAt(const glm::vec3& position, const glm::vec3& view)
{
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(64, 64), {0.05f, 100.0f});
    camera.setupViewMatrix(position, view, glm::vec3(0.0f, 1.0f, 0.0f));
    return camera;
}

TEST(KeyframeCameras, EveryKeyFrameHasACameraTurnedAlongItsView)
{
    // Declared before the visualizer, which draws into it, so it is destroyed after it.
    editor_test_rig::InstalledAuxRenderables manager;
    VideoPathVisualizer visualizer(manager, nullptr);
    visualizer.update(straightPath(), nullptr);
    const std::vector<std::shared_ptr<KeyframeRenderable>>& cameras = visualizer.getKeyframeRenderables();
    ASSERT_EQ(cameras.size(), 4u);
    for (size_t i = 0; i < cameras.size(); ++i) {
        SCOPED_TRACE(i);
        const XForm& pose = cameras[i]->getXForm();
        EXPECT_NEAR(glm::distance(pose.getTranslation(), glm::vec3(10.0f * float(i), 0.0f, 0.0f)), 0.0f, 1e-5f);
        // The model's lens faces -z in its own space, so the turned -z axis is where the camera on
        // screen seems to look.
        const glm::vec3 lens = pose.getMatrix() * glm::vec3(0.0f, 0.0f, -1.0f);
        const glm::vec3 view = i == 2 ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, -1.0f);
        EXPECT_NEAR(glm::dot(lens, view), 1.0f, 1e-4f) << "the lens points along the key frame's view";
        EXPECT_TRUE(cameras[i]->isClickable());
        // Compares the pointers: the geometry is shared, not built once per key frame. Opacity is
        // therefore kept by each renderable and not in this data.
        EXPECT_EQ(cameras[i]->getData(), cameras[0]->getData()) << "one model for all";
    }
    ASSERT_TRUE(cameras[0]->getData()->isConsistent());
    // Every vertex is checked against the radius, because a corner sticking out would reach into
    // the path's line.
    for (const glm::vec3& corner : cameras[0]->getData()->getVertices()) {
        EXPECT_LE(glm::length(corner), KeyframeRenderable::getBoundingSphereRadius())
            << "the model fits where the path leaves room for it";
    }

    // A path of one key frame: its camera and no line.
    visualizer.update(VideoPath({keyframeAt(glm::vec3(1.0f))}, std::nullopt, math::Easing::InOut, CameraMode::Steady),
                      nullptr);
    EXPECT_EQ(visualizer.getKeyframeRenderables().size(), 1u);
    EXPECT_EQ(visualizer.getSegmentCount(), 0u);
    // Updating the draw list comes before the count, since the renderables of the earlier
    // four-key-frame path have to be gone by then.
    manager.updateToDrawList(viewerAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f, 0.0f, -1.0f)));
    EXPECT_EQ(manager.getRenderables().size(), 3u)
        << "the camera, its (hidden) icon strip and the hidden hover camera; the rest is gone";
}

TEST(KeyframeCameras, ACameraFadesAsTheViewerComesWithinItsSphere)
{
    KeyframeRenderable camera(KeyframeRenderable::createCameraModel());
    camera.initialize();
    camera.setXForm(XForm(glm::mat3(1.0f), glm::vec3(0.0f)));
    struct Case {
        float distance;
        float opacity;
    };
    // Opacity is 0 up to 0.6, rises evenly and is full from 0.9: at 0.7 it is (0.7 - 0.6) / 0.3 =
    // 1/3.
    for (const Case c : {Case{0.3f, 0.0f}, Case{0.5f, 0.0f}, Case{0.6f, 0.0f}, Case{0.7f, 1.0f / 3.0f},
                         Case{0.9f, 1.0f}, Case{1.3f, 1.0f}, Case{40.0f, 1.0f}}) {
        SCOPED_TRACE(c.distance);
        camera.adjustTransparency(c.distance);
        // Body and lens are separate index groups, and each has a main and a highlight material.
        // The four fade together; otherwise a camera under the mouse would pop back to full
        // opacity.
        for (size_t group = 0; group < 2; ++group) {
            EXPECT_NEAR(camera.getMainMaterialForIndexgroup(group).color.a, c.opacity, 1e-4f);
            EXPECT_NEAR(camera.getHighlightMaterialForIndexgroup(group).color.a, c.opacity, 1e-4f);
        }
    }
    // The set transparency is the upper limit of the fade: at 5 m the distance alone would give 1,
    // and the result stays at 0.25.
    camera.setTransparency(0.25f);
    camera.adjustTransparency(5.0f);
    EXPECT_NEAR(camera.getMainMaterialForIndexgroup(0).color.a, 0.25f, 1e-5f) << "never above its transparency";

    // Under the mouse it turns green, glowing at a fifth of that.
    const rl::auxrenderables::AuxMaterial& highlight = camera.getHighlightMaterialForIndexgroup(1);
    EXPECT_FLOAT_EQ(highlight.color.g, 0.75f);
    EXPECT_FLOAT_EQ(highlight.emissiveColor.g, 0.15f);
    const rl::auxrenderables::AuxMaterial& main = camera.getMainMaterialForIndexgroup(1);
    // The normal material glows too, at 0.4 of its own colour, twice the share of the highlight.
    EXPECT_FLOAT_EQ(main.emissiveColor.r, 0.4f * main.color.r);
    // An index group the model does not have yields the shared default material itself, compared
    // by address, so callers get a valid reference for an index out of range.
    EXPECT_EQ(&camera.getHighlightMaterialForIndexgroup(7), &rl::auxrenderables::AuxRenderable::DEFAULT_MATERIAL);
}

TEST(KeyframeCameras, AClickOnACameraFromAfarEntersItsKeyFrame)
{
    // The drawing outlives the editor that draws into it.
    editor_test_rig::InstalledAuxRenderables manager;
    editor_test_rig::EditorRig rig;
    VideoPathEditor& editor = rig.editor;
    CVarRegistry& registry = rig.registry;
    editor.setDrawing(&manager);
    editor.setVideoPath(straightPath());
    // The drawing exists only after the editor UI is switched on and the editor has been updated;
    // getVisualizer is dereferenced right after this.
    registry.rec_showEditorUi.set(1, SignalingMode::Emit);
    editor.update(true);

    // Standing at the key frame's camera already: nothing happens.
    const world::Camera nearby = viewerAt(glm::vec3(20.0f, 0.0f, 0.5f), glm::vec3(0.0f, 0.0f, -1.0f));
    // The click is aimed from the viewer passed to the manager, while the editor judges the
    // distance from the rig's camera, so both are put at the same place. From 0.5 m the ray still
    // hits the model, and the click is returned as a hit, but no key frame is entered.
    rig.placeCamera(nearby.getPosition(), glm::vec3(0.0f, 0.0f, -1.0f));
    ASSERT_EQ(manager.mouseClicked(nearby, glm::vec2(0.5f)), editor.getVisualizer()->getKeyframeRenderables()[2]);
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::PathEditing);

    const world::Camera far = viewerAt(glm::vec3(20.0f, 0.0f, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    rig.placeCamera(far.getPosition(), glm::vec3(0.0f, 0.0f, -1.0f));
    // Fetched before the click: entering the key frame removes the visualizer, and looking the
    // camera up afterwards would go through a null pointer.
    const rl::auxrenderables::AuxRenderablePtr third = editor.getVisualizer()->getKeyframeRenderables()[2];
    ASSERT_EQ(manager.mouseClicked(far, glm::vec2(0.5f)), third);
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::KeyframeEntered);
    // The index counts from 0, so the third key frame is 2.
    EXPECT_EQ(editor.getCurrentKeyframeIndex(), 2);
    EXPECT_EQ(editor.getVisualizer(), nullptr) << "the path is hidden while the key frame is edited";
}

TEST(KeyframeIcons, AStripUnderEachPlaceLightsWhatItsKeyFramesSet)
{
    std::vector<KeyFrame> keyframes;
    for (int i = 0; i < 4; ++i) {
        keyframes.push_back(keyframeAt(glm::vec3(10.0f * float(i), 1.0f, 0.0f)));
    }
    keyframes[1].fieldOfView = 0.8f;
    // Key frame 2 stands where key frame 1 stands and sets an hour and a timestamp.
    keyframes.insert(keyframes.begin() + 2, keyframeAt(glm::vec3(10.0f, 1.0f, 0.005f)));
    // After the insertion index 2 is the new key frame and the former 2 and 3 have become 3 and 4,
    // so the focal point below goes to the last one, at x = 30.
    keyframes[2].hour = 9.0f;
    keyframes[2].timestamp = 3.0f;
    keyframes[4].focalPoint = 2.0f;
    const VideoPath path(keyframes, std::nullopt, math::Easing::InOut, CameraMode::Steady);
    editor_test_rig::InstalledAuxRenderables manager;
    std::vector<std::string> loaded;
    // The loader records each requested file and supplies no picture. The strips still have to
    // report which icons are lit, so that state cannot depend on a loaded picture.
    VideoPathVisualizer visualizer(manager, nullptr, [&loaded](const char* file) {
        loaded.emplace_back(file);
        return nullptr;
    });
    visualizer.update(path, nullptr);
    EXPECT_EQ(visualizer.getKeyframeRenderables().size(), 5u) << "a camera for every key frame";
    const auto& strips = visualizer.getIndicatorRenderables();
    // Five key frames stand at four places, as the two only 0.005 apart share one strip. Strip
    // numbers and key frame numbers therefore differ from here on.
    ASSERT_EQ(strips.size(), 4u) << "one strip per place";

    using Icon = KeyframeIndicatorsRenderable::Icon;
    struct Case {
        size_t strip;
        bool shown;
        std::array<bool, 4> lit; // focus, field of view, hour, timestamp
    };
    // Strip 1 joins what two key frames set: the field of view of one, the hour and timestamp of
    // the other. Strip 3 shows the focal point of key frame 4.
    for (const Case& c : {Case{0, false, {false, false, false, false}}, Case{1, true, {false, true, true, true}},
                          Case{2, false, {false, false, false, false}}, Case{3, true, {true, false, false, false}}}) {
        SCOPED_TRACE(c.strip);
        EXPECT_EQ(strips[c.strip]->isVisible(), c.shown) << "shown only when it has something to show";
        for (size_t icon = 0; icon < 4; ++icon) {
            EXPECT_EQ(strips[c.strip]->isLit(static_cast<Icon>(icon)), c.lit[icon]) << "icon " << icon;
        }
    }
    // The key frames are at height 1 and the camera model reaches 0.16 below its middle, so its
    // underside is at 0.84.
    const float cameraBottom = 1.0f - 0.16f;
    EXPECT_NEAR(strips[1]->getXForm().getTranslation().y, cameraBottom - VideoPathVisualizer::IndicatorGap, 1e-4f)
        << "hanging just below its camera";
    // Counted by the file name's text, over all strips: they share the picture, so its loader runs
    // once.
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), KeyframeIndicatorsRenderable::LitIcons[Icon::Hour]), 1)
        << "each picture is loaded once";
    const auto* geometry = strips[0]->getData().get();
    // One index group per icon lets each have its own material. The geometry's top edge is at y =
    // 0, so the strip hangs down from its own position and can be placed directly at the camera's
    // underside.
    ASSERT_EQ(geometry->getIndexGroups().size(), 4u);
    EXPECT_NEAR(geometry->getAabb().getMax().x - geometry->getAabb().getMin().x, 0.88f, 1e-5f);
    EXPECT_NEAR(geometry->getAabb().getMax().y, 0.0f, 1e-6f);
}

TEST(KeyframeIcons, AStripFacesTheViewerLevelAndFadesNearAndFar)
{
    KeyFrame timed = keyframeAt(glm::vec3(0.0f));
    timed.timestamp = 1.0f;
    const auto strip =
        rl::auxrenderables::AuxRenderablesManager::Instantiate<KeyframeIndicatorsRenderable>(nullptr, timed);
    strip->setXForm(XForm(glm::mat3(1.0f), glm::vec3(0.0f)));
    struct Case {
        float distance;
        float opacity;
    };
    // Near the viewer it fades as the camera does, 1/3 at 0.7, and it also fades far away: still
    // full at 10, half at 31 and gone at 33.
    for (const Case c : {Case{0.5f, 0.0f}, Case{0.7f, 1.0f / 3.0f}, Case{1.0f, 1.0f}, Case{10.0f, 1.0f},
                         Case{31.0f, 0.5f}, Case{33.0f, 0.0f}}) {
        SCOPED_TRACE(c.distance);
        // Seen from above and to the side.
        const glm::vec3 from = glm::normalize(glm::vec3(1.0f, 0.5f, 1.0f)) * c.distance;
        // The viewer looks from the offset point back at the origin, where the strip stands.
        // Turning and fading are separate calls, each checked by its own expectations below.
        strip->updateBasedOnCamera(viewerAt(from, -from));
        strip->adjustTransparency(c.distance);
        for (size_t icon = 0; icon < 4; ++icon) {
            EXPECT_NEAR(strip->getMaterial(icon).color.a, c.opacity, 1e-4f);
        }
        const glm::mat3& turned = strip->getXForm().getMatrix();
        // The strip's front is its own -z axis, as with the camera model, and it has to point back
        // along the line to the viewer.
        EXPECT_NEAR(glm::dot(turned * glm::vec3(0.0f, 0.0f, -1.0f), glm::normalize(from)), 1.0f, 1e-4f)
            << "its front towards the viewer";
        // Column 0 is the strip's own x axis in the world; with no y part the strip can turn and
        // tip towards the viewer but does not roll.
        EXPECT_NEAR(turned[0].y, 0.0f, 1e-5f) << "its horizontal edge level";
    }
    // Straight above it there is no level edge: it keeps its turn.
    const glm::mat3 before = strip->getXForm().getMatrix();
    // The small z part keeps the view from being exactly parallel to the viewer's up vector. The
    // matrix is compared exactly, since the strip must be left alone and not turned to nearly the
    // same place.
    strip->updateBasedOnCamera(viewerAt(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0001f)));
    EXPECT_EQ(strip->getXForm().getMatrix(), before);
}

TEST(KeyframeCameras, TheyFadeAtEveryPreUpdateByTheCameraTheFrameIsDrawnFor)
{
    editor_test_rig::InstalledAuxRenderables manager;
    // Held by a pointer so that the drawing can be destroyed in the middle of the test while the
    // manager goes on.
    auto visualizer = std::make_unique<VideoPathVisualizer>(manager, nullptr);
    KeyFrame timed = keyframeAt(glm::vec3(0.0f));
    // With a timestamp set, this key frame's strip has something to show.
    timed.timestamp = 1.0f;
    visualizer->update(VideoPath({timed, keyframeAt(glm::vec3(10.0f, 0.0f, 0.0f))}, std::nullopt, math::Easing::InOut,
                                 CameraMode::Steady),
                       nullptr);
    const auto& cameras = visualizer->getKeyframeRenderables();
    const auto& strips = visualizer->getIndicatorRenderables();
    ASSERT_EQ(cameras.size(), 2u);
    ASSERT_FALSE(strips.empty());
    // A shared pointer of its own keeps the hover camera readable after the visualizer is gone,
    // which the last check needs.
    const std::shared_ptr<KeyframeRenderable> hover = visualizer->getHoverCamera();
    hover->setXForm(XForm(glm::mat3(1.0f), glm::vec3(10.0f, 0.2f, 0.0f)));
    const auto opacity = [](const rl::auxrenderables::AuxRenderable& renderable) {
        return renderable.getMainMaterialForIndexgroup(0).color.a;
    };

    // The frame is drawn from inside the first key frame's camera.
    manager.updateFrame(viewerAt(glm::vec3(0.0f, 0.0f, 0.3f), glm::vec3(0.0f, 0.0f, -1.0f)), 1);
    // At 0.3 the viewer is below the 0.6 where the fade begins, while the second camera, about 10
    // m away, stays whole.
    EXPECT_NEAR(opacity(*cameras[0]), 0.0f, 1e-5f) << "the viewer stands in it";
    EXPECT_NEAR(opacity(*strips[0]), 0.0f, 1e-5f) << "its strip with it";
    EXPECT_NEAR(opacity(*cameras[1]), 1.0f, 1e-5f);
    EXPECT_NEAR(opacity(*hover), 1.0f, 1e-5f);
    // The camera is available to listeners during the signal only, so a listener may not hold on
    // to the pointer.
    EXPECT_EQ(manager.getPreUpdateCamera(), nullptr) << "only while the signal runs";

    // A resting frame, drawn from 0.7 in front of the hover camera: both key frames' cameras are
    // seen whole again, the hover camera at a third.
    manager.preUpdateResting(viewerAt(glm::vec3(10.0f, 0.2f, 0.7f), glm::vec3(0.0f, 0.0f, -1.0f)), 2);
    EXPECT_NEAR(opacity(*cameras[0]), 1.0f, 1e-5f);
    // From a distance of 0.7 the fade gives (0.7 - 0.6) / 0.3 = 1/3, so a resting frame applies
    // the same rule as a drawn one.
    EXPECT_NEAR(opacity(*hover), 1.0f / 3.0f, 1e-4f) << "the hover camera fades too";
    EXPECT_NEAR(hover->getHighlightMaterialForIndexgroup(0).color.a, 1.0f / 3.0f, 1e-4f);
    EXPECT_TRUE(manager.hasPendingChanges()) << "the change wakes the resting view";

    // Gone, the drawing no longer listens.
    visualizer.reset();
    // This viewer is about 10 m from the hover camera, which would bring it back to full opacity
    // if the removed drawing still reacted; the unchanged third shows that it does not.
    manager.updateFrame(viewerAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f)), 3);
    EXPECT_NEAR(opacity(*hover), 1.0f / 3.0f, 1e-4f);
}

TEST(HoverCamera, ItStandsAboveThePathUnderTheMouseWhileNoKeyFrameIsEdited)
{
    // The drawing outlives the editor that draws into it.
    editor_test_rig::InstalledAuxRenderables manager;
    editor_test_rig::EditorRig rig;
    VideoPathEditor& editor = rig.editor;
    CVarRegistry& registry = rig.registry;
    editor.setDrawing(&manager);
    rig.placeCamera(glm::vec3(15.0f, 0.0f, 10.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    editor.setVideoPath(straightPath());
    registry.rec_showEditorUi.set(1, SignalingMode::Emit);
    editor.update(true);
    const std::shared_ptr<KeyframeRenderable> hover = editor.getVisualizer()->getHoverCamera();
    ASSERT_TRUE(hover);
    EXPECT_FALSE(hover->isVisible());

    // The mouse over the middle of the second segment, 1 m above it.
    const world::Camera viewer = viewerAt(glm::vec3(15.0f, 1.0f, 10.0f), glm::vec3(0.0f, -0.1f, -1.0f));
    manager.mouseMoved(viewer, glm::vec2(0.5f));
    ASSERT_TRUE(hover->isVisible());
    const VideoPath path = editor.getPendingVideoPath();
    // The place under the mouse is known only roughly, so the expected point is taken from the
    // path itself, nearest to where the hover camera ended up. Its distance from there then has to
    // be exactly the hover height.
    const glm::vec3 expected = path.getNearestPoint(hover->getXForm().getTranslation());
    EXPECT_NEAR(hover->getXForm().getTranslation().y, VideoPathVisualizer::HoverHeight, 1e-3f)
        << "0.2 above the straight path";
    EXPECT_NEAR(hover->getXForm().getTranslation().x, 15.0f, 0.3f);
    EXPECT_NEAR(glm::distance(expected, hover->getXForm().getTranslation()), VideoPathVisualizer::HoverHeight, 1e-3f);
    const glm::quat turned = path.getOrientation(hover->getXForm().getTranslation());
    EXPECT_NEAR(
        glm::dot(hover->getXForm().getMatrix() * glm::vec3(0.0f, 0.0f, -1.0f), turned * glm::vec3(0.0f, 0.0f, -1.0f)),
        1.0f, 1e-3f)
        << "turned as the camera passes there";

    manager.mouseLeft();
    EXPECT_FALSE(hover->isVisible()) << "gone with the mouse";

    // A key frame is entered while the mouse is over a segment: the drawing goes, and the manager
    // still hands that segment its mouse-out after the segments' renderables are dropped too.
    manager.mouseMoved(viewer, glm::vec2(0.5f));
    // Without a hovered segment the mouse-out further down would have nothing to deliver, and the
    // test would prove nothing.
    ASSERT_NE(manager.getHovered(), nullptr);
    // The mode is only requested here; it takes effect in the update that follows.
    editor.requestEditorMode(3, 1);
    editor.update(true);
    ASSERT_TRUE(editor.isEditingKeyframe());
    EXPECT_EQ(editor.getVisualizer(), nullptr) << "nothing of the path, hover camera included, while it is edited";
    // The order is the point: the draw list drops the segments first and the mouse leaves
    // afterwards, so the hovered one must stay alive until its mouse-out has been handed over.
    manager.updateToDrawList(viewer);
    manager.mouseLeft();
    EXPECT_EQ(manager.getHovered(), nullptr);
    EXPECT_TRUE(manager.getRenderables().empty());

    // Shown again while a key frame is edited, the hover camera still stays away.
    registry.rec_showEditorUi.set(1, SignalingMode::Emit);
    editor.update(true);
    // A new visualizer now stands in place of the one dropped above, so its hover camera is
    // fetched again; the pointer held in hover belongs to the old one.
    ASSERT_NE(editor.getVisualizer(), nullptr);
    manager.mouseMoved(viewer, glm::vec2(0.5f));
    // A segment is hit, so the hidden hover camera below is due to the key frame being edited and
    // not to a ray that missed.
    ASSERT_NE(manager.getHovered(), nullptr);
    EXPECT_FALSE(editor.getVisualizer()->getHoverCamera()->isVisible());
}

TEST(KeyframeCameras, TheCameraModelIsTheInstallationsFileAndAMissingOneDrawsNothing)
{
    editor_test_rig::InstalledAuxRenderables manager;
    const std::shared_ptr<rl::auxrenderables::AuxRenderableData> model = loadCameraModel(manager);
    // The model built in code is the reference that the loaded file is compared with, in its
    // counts and its materials.
    const std::shared_ptr<rl::auxrenderables::AuxRenderableData> made = KeyframeRenderable::createCameraModel();
    ASSERT_TRUE(model->hasGeometry()) << "the build writes " << CAMERA_MODEL;
    ASSERT_TRUE(model->isConsistent());
    EXPECT_EQ(model->getVertices().size(), made->getVertices().size());
    // Stops on a different number of groups, as the loop indexes both models by the same group.
    ASSERT_EQ(model->getIndexGroups().size(), made->getIndexGroups().size()) << "body and lens";
    for (size_t group = 0; group < made->getIndexGroups().size(); ++group) {
        SCOPED_TRACE(group);
        EXPECT_EQ(model->getIndexGroups()[group].indexCount, made->getIndexGroups()[group].indexCount);
        ASSERT_NE(model->defaultMaterials.at(group), nullptr) << "the file's material";
        const world::MaterialParams& read = model->defaultMaterials[group]->getParams();
        const world::MaterialParams& built = made->defaultMaterials.at(group)->getParams();
        // Colours are compared to 0.01 only, while roughness and specular have to come back as the
        // same floats.
        EXPECT_NEAR(read.albedoColor.r, built.albedoColor.r, 0.01f) << "the file's colour";
        EXPECT_FLOAT_EQ(read.roughness, built.roughness);
        EXPECT_FLOAT_EQ(read.specular, built.specular);
    }

    // Without the file: cameras that draw nothing, strips at their key frames' height, and one
    // report however often the path is drawn.
    const FilesystemBase empty(vistrel::testing::runRoot() / "no-installation",
                               vistrel::testing::runRoot() / "no-installation-user", 1);
    // Created after the file system it points to, so it is destroyed first and does not outlast
    // it.
    AuxRenderablesManager bare;
    bare.setFileSystem(&empty);
    foundation_test::LogCapture log(plog::error);
    // Counts only the lines that name the model file, so errors about other things do not disturb
    // the result.
    const auto reports = [&log] {
        const std::vector<foundation_test::LogCapture::Line> lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const foundation_test::LogCapture::Line& line) {
            return line.message.find(CAMERA_MODEL) != std::string::npos;
        });
    };
    ptrdiff_t firstReports = 0;
    // Each round makes a new visualizer on the same manager and draws the path twice. That the
    // file was already asked for must therefore be remembered outside the visualizer, or the
    // second round would report it again.
    for (int round = 0; round < 2; ++round) {
        VideoPathVisualizer visualizer(bare, nullptr);
        visualizer.update(straightPath(), nullptr);
        visualizer.update(straightPath(), nullptr);
        ASSERT_EQ(visualizer.getKeyframeRenderables().size(), 4u);
        // The cameras still exist without geometry, so code that goes through them needs no
        // special case for a missing model.
        EXPECT_FALSE(visualizer.getKeyframeRenderables()[0]->getData()->hasGeometry());
        // An empty model has no underside at -0.16, so the strip hangs the plain gap below the key
        // frame's height of 0.
        EXPECT_NEAR(visualizer.getIndicatorRenderables()[0]->getXForm().getTranslation().y,
                    -VideoPathVisualizer::IndicatorGap, 1e-5f);
        if (round == 0) {
            firstReports = reports();
            // One failed load may write more than one line, so the first round needs at least one,
            // and the second must add none.
            EXPECT_GT(firstReports, 0) << "the missing file is reported";
        }
    }
    EXPECT_EQ(reports(), firstReports) << "and only the first time it is asked for";
}

TEST(VideoPathPreview, ThePreviewRunsBetweenTheSegmentsWithLengthAroundTheIndex)
{
    // Key frames 2 and 3 at one place (segment 2 without length), and 5 and 6 at the end of
    // the path at the place of 4 (segments 4 and 5 without length).
    std::vector<KeyFrame> keyframes;
    // Seven key frames make six segments, with lengths of about 10, 10, 0, 10, 0 and 0.
    for (const float x : {0.0f, 10.0f, 20.0f, 20.0f, 30.0f, 30.0f, 30.0f}) {
        keyframes.push_back(keyframeAt(glm::vec3(x, 0.0f, 0.0f)));
    }
    const VideoPath path(keyframes, std::nullopt, math::Easing::InOut, CameraMode::Steady);
    const std::vector<float>& lengths = path.getSegmentLengths();
    ASSERT_EQ(lengths.size(), 6u);
    // The expected ranges rest on these segments being exactly zero, so that is settled first; a
    // tiny length left by the curve would count as a segment to run along.
    ASSERT_EQ(lengths[2], 0.0f);
    ASSERT_EQ(lengths[4], 0.0f);
    ASSERT_EQ(lengths[5], 0.0f);
    ASSERT_GT(lengths[3], 0.0f);
    struct Case {
        // The index may lie past the six segments: 9 gives the same range as 5. The end of a range
        // can be 7, one more than the last key frame's index, so it cannot be used to index the
        // key frames unchecked.
        size_t index;
        size_t from;
        size_t to;
    };
    for (const Case c :
         {Case{0, 0, 4}, Case{1, 0, 4}, Case{2, 0, 7}, Case{3, 1, 7}, Case{4, 1, 6}, Case{5, 3, 6}, Case{9, 3, 6}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(calculatePreviewIndices(path, c.index), std::make_pair(c.from, c.to));
    }
    // An empty path gives the empty range from 0 to 0.
    EXPECT_EQ(calculatePreviewIndices(VideoPath(), 0), std::make_pair(size_t(0), size_t(0)));
}

} // namespace vistrel::renderer::capture::video_path_visualizer_test
