// The video path editor's state: the values of an entered key frame (its own, the path's at its
// place without them, the view's now, and the range its timestamp may take), saving the camera's
// pose into it, and how the editor follows the console (an orthographic view closes it, a new
// spline function redraws it, the window's shut-down switches it off).

#include "capture/KeyframeRenderable.h"
#include "capture/KeyframeSettings.h"
#include "capture/VideoPathEditor.h"
#include "capture/VideoPathVisualizer.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vistrel::renderer::capture::video_path_editor_test {

KeyFrame along(float x, std::optional<float> timestamp = std::nullopt, std::optional<float> fov = std::nullopt)
{
    KeyFrame keyframe;
    keyframe.position = glm::vec3(x, 0.0f, 0.0f);
    keyframe.lookAt = glm::vec3(0.0f, 0.0f, -1.0f);
    keyframe.timestamp = timestamp;
    keyframe.fieldOfView = fov;
    return keyframe;
}

VideoPath pathOf(std::vector<KeyFrame> keyframes, std::optional<float> duration = std::nullopt)
{
    return VideoPath(std::move(keyframes), duration, math::Easing::InOut, CameraMode::Steady);
}

// Timestamps at key frames 1 (4 s) and 3 (12 s), fields of view at 1 and 3, nothing at 2.
VideoPath timedPath()
{
    return pathOf({along(0.0f), along(10.0f, 4.0f, 0.5f), along(20.0f), along(30.0f, 12.0f, 0.9f)});
}

TEST(KeyframeSettings, TheTimestampMayMoveOnlyBetweenItsTimedNeighbours)
{
    const VideoPath path = timedPath();
    ASSERT_TRUE(path.isValidForSaving());
    struct Case {
        size_t index;
        bool editable;
        float min;
        std::optional<float> max;
    };
    for (const Case c : {Case{0, false, 0.0f, 0.0f}, Case{1, true, 0.01f, 11.99f}, Case{2, true, 4.01f, 11.99f},
                         Case{3, true, 4.01f, std::nullopt}}) {
        SCOPED_TRACE(c.index);
        const KeyframeSettings settings = calculateKeyframeSettings(path, c.index, {});
        EXPECT_EQ(settings.timestampEditable, c.editable);
        EXPECT_NEAR(settings.minTimestamp, c.min, 1e-5f);
        ASSERT_EQ(settings.maxTimestamp.has_value(), c.max.has_value());
        if (c.max) {
            EXPECT_NEAR(*settings.maxTimestamp, *c.max, 1e-5f);
        }
        EXPECT_EQ(settings.position, path.getConstKeyframes()[c.index].position);
    }
    EXPECT_THROW(calculateKeyframeSettings(path, 4, {}), std::out_of_range);
}

TEST(KeyframeSettings, TheKeyFramesOwnValuesComeBesideThoseThePathGivesWithoutThem)
{
    // Key frame 2 with a field of view of its own far from its neighbours' 0.5 and 0.9.
    std::vector<KeyFrame> keyframes = timedPath().getConstKeyframes();
    keyframes[2].fieldOfView = 2.0f;
    keyframes[2].timestamp = 10.0f;
    const VideoPath path = pathOf(keyframes);
    ASSERT_TRUE(path.isValidForSaving());
    const CurrentViewValues now{15.0f, 1.2f, 7.0f};
    const KeyframeSettings settings = calculateKeyframeSettings(path, 2, now);

    EXPECT_EQ(settings.timestamp, std::optional<float>(10.0f));
    EXPECT_EQ(settings.fieldOfView, std::optional<float>(2.0f));
    ASSERT_TRUE(settings.interpolatedFieldOfView);
    EXPECT_GT(*settings.interpolatedFieldOfView, 0.5f) << "between the neighbours, without its own";
    EXPECT_LT(*settings.interpolatedFieldOfView, 0.9f);
    EXPECT_GT(settings.implicitTimestamp, 4.0f) << "without its timestamp it lies between the timed ones";
    EXPECT_LT(settings.implicitTimestamp, 12.0f);
    EXPECT_NEAR(settings.interpolatedTimestamp, settings.implicitTimestampWithoutFovAndHour, 0.5f);
    EXPECT_FALSE(settings.interpolatedHour) << "no key frame sets an hour";
    EXPECT_FLOAT_EQ(settings.currentHour, 15.0f);

    // The camera to stand at: own value, else the path's, else the view's.
    const KeyFrame camera = settings.camera();
    EXPECT_EQ(camera.fieldOfView, std::optional<float>(2.0f));
    EXPECT_EQ(camera.hour, std::optional<float>(15.0f));
    EXPECT_EQ(camera.focalPoint, std::optional<float>(7.0f));
    EXPECT_FALSE(camera.timestamp);
    const KeyFrame between = calculateKeyframeSettings(timedPath(), 2, now).camera();
    ASSERT_TRUE(between.fieldOfView);
    EXPECT_GT(*between.fieldOfView, 0.5f) << "the path's field of view where the key frame has none";
    EXPECT_LT(*between.fieldOfView, 0.9f);
}

// What the application's entered callback (a plain function) heard.
struct Entered {
    static inline std::vector<uint32_t> indices;
    static void on(uint32_t index) { indices.push_back(index); }
};

TEST(VideoPathEditorState, SavingWritesThePoseKeepsTheKeyFramesValuesAndMakesAClickedKeyFrameEntered)
{
    CVarRegistry registry;
    VideoPathEditor editor(registry);
    Entered::indices.clear();
    editor.setEnteredKeyframeInteractivelyCallback(&Entered::on);
    std::vector<KeyFrame> cameras;
    editor.setCameraHooks([&cameras](const KeyFrame& camera, int32_t) { cameras.push_back(camera); }, [] {});
    KeyFrame pose;
    pose.position = glm::vec3(15.0f, 2.0f, 1.0f);
    pose.lookAt = glm::vec3(1.0f, 0.0f, 0.0f);
    editor.setCameraPoseSource([&pose] { return pose; });
    editor.setVideoPath(timedPath());
    VideoPath committed = *editor.update(true);

    EXPECT_FALSE(editor.getKeyframeSettings()) << "no key frame is edited";
    ASSERT_TRUE(editor.onPathClicked(glm::vec3(15.0f, 0.0f, 0.0f)));
    ASSERT_EQ(editor.getMode(), VideoPathEditor::EditorMode::KeyframeCreated);
    ASSERT_EQ(editor.getCurrentKeyframeIndex(), 2);
    ASSERT_EQ(cameras.size(), 1u);
    ASSERT_TRUE(cameras[0].fieldOfView) << "the camera shows the path's field of view there";
    ASSERT_TRUE(editor.getKeyframeSettings());
    EXPECT_TRUE(Entered::indices.empty());

    EXPECT_TRUE(editor.save(committed));
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::KeyframeEntered);
    EXPECT_EQ(Entered::indices, std::vector<uint32_t>{2}) << "now one of the path's own key frames";
    for (const VideoPath& saved : {committed, editor.getPendingVideoPath()}) {
        ASSERT_EQ(saved.getConstKeyframes().size(), 5u);
        const KeyFrame& written = saved.getConstKeyframes()[2];
        EXPECT_NEAR(glm::distance(written.position, pose.position), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(written.lookAt, pose.lookAt), 0.0f, 1e-5f);
        EXPECT_FALSE(written.hasOptionalSet()) << "the clicked key frame sets nothing of its own";
        EXPECT_EQ(saved.getConstKeyframes()[1].timestamp, std::optional<float>(4.0f)) << "the others keep theirs";
        EXPECT_EQ(saved.getConstKeyframes()[4].timestamp, std::optional<float>(12.0f));
    }
    EXPECT_NEAR(glm::distance(editor.getKeyframeSettings()->position, pose.position), 0.0f, 1e-5f)
        << "the settings follow the saved key frame";
    EXPECT_TRUE(editor.save(committed));
    EXPECT_EQ(Entered::indices.size(), 1u) << "saving again changes no mode";
}

TEST(VideoPathEditorState, OnlyTheLastRequestOfAFrameCountsAndAPathThatCannotBeSavedIsNotEntered)
{
    CVarRegistry registry;
    VideoPathEditor editor(registry);
    int moves = 0;
    editor.setCameraHooks([&moves](const KeyFrame&, int32_t) { ++moves; }, [] {});
    editor.setVideoPath(timedPath());
    editor.update(true);

    editor.requestEditorMode(3, 2);
    editor.requestEditorMode(1, -1);
    editor.update(true);
    EXPECT_FALSE(editor.isEditingKeyframe()) << "the later request replaced the earlier one";
    EXPECT_EQ(moves, 0);

    // Timestamps that do not increase: the path cannot be saved, and nothing is entered.
    editor.setVideoPath(pathOf({along(0.0f), along(10.0f, 8.0f), along(20.0f, 4.0f), along(30.0f)}));
    editor.update(true);
    ASSERT_FALSE(editor.getPendingVideoPath().isValidForSaving());
    editor.requestEditorMode(3, 1);
    editor.update(true);
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::PathEditing);
    EXPECT_EQ(editor.getCurrentKeyframeIndex(), -1);
    EXPECT_EQ(moves, 0) << "the camera stays";
    EXPECT_FALSE(editor.getKeyframeSettings());
}

TEST(VideoPathEditorState, TheEditorFollowsTheConsole)
{
    CVarRegistry registry;
    // The drawing outlives the editor that draws into it.
    rl::auxrenderables::AuxRenderablesManager manager;
    VideoPathEditor editor(registry);
    const world::Camera viewer(1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(64, 64), {0.05f, 100.0f});
    editor.setDrawing(&manager);
    editor.setVideoPath(pathOf({along(0.0f), along(10.0f), along(20.0f), along(30.0f)}));
    registry.rec_showEditorUi.set(1, SignalingMode::Emit);
    editor.update(true);
    ASSERT_NE(editor.getVisualizer(), nullptr);
    const std::vector<rl::auxrenderables::AuxRenderablePtr> drawn = manager.getRenderables();
    ASSERT_FALSE(drawn.empty());

    editor.update(true);
    manager.updateToDrawList(viewer);
    EXPECT_EQ(manager.getRenderables(), drawn) << "an unchanged path is not drawn again";
    registry.rec_splineFunction.set(0, SignalingMode::Emit);
    EXPECT_EQ(editor.getPendingVideoPath().getSplineInterpolationFunction(), math::SplineInterpolation::CatmullRom);
    editor.update(true);
    manager.updateToDrawList(viewer);
    for (const rl::auxrenderables::AuxRenderablePtr& old : drawn) {
        if (old == editor.getVisualizer()->getHoverCamera()) {
            continue; // it lives as long as the drawing
        }
        EXPECT_EQ(std::count(manager.getRenderables().begin(), manager.getRenderables().end(), old), 0)
            << "drawn again along the new curve";
    }

    registry.r_projectionType.set(1, SignalingMode::Emit);
    EXPECT_EQ(registry.rec_showEditorUi.value, 0) << "an orthographic view closes the editor";
    EXPECT_EQ(editor.getVisualizer(), nullptr) << "at once, and its drawing with it";
    registry.r_projectionType.set(0, SignalingMode::Emit);
    EXPECT_EQ(registry.rec_showEditorUi.value, 0) << "and it stays closed";

    registry.rec_showEditorUi.set(1, SignalingMode::Emit);
    editor.update(true);
    ASSERT_NE(editor.getVisualizer(), nullptr);
    editor.shutdown();
    EXPECT_EQ(registry.rec_showEditorUi.value, 0);
    EXPECT_EQ(editor.getVisualizer(), nullptr);
    manager.updateToDrawList(viewer);
    EXPECT_TRUE(manager.getRenderables().empty()) << "nothing of the path is left to draw";
}

} // namespace vistrel::renderer::capture::video_path_editor_test
