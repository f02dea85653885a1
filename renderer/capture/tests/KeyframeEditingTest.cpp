// Key frame edits: each gives a new path and leaves the old one as it was; the new explicit
// duration keeps the explicit timestamps in place (a timestamped key frame appended sets it, the
// first or last key frame removed keeps the others' times, a modification behind the last
// timestamp of a timed path drops it) and an index past the end throws for a modification.

#include "capture/VideoPathEditor.h"
#include "capture/VideoPathVisualizer.h"
#include "capture/videopath/KeyframeEditing.h"

#include "EditorTestRig.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <stdexcept>
#include <vector>

namespace vistrel::renderer::capture::keyframe_editing_test {

// Drives the key frame functions and the path editor with short straight paths along x, so that
// times, indices and nearest points can be worked out by hand. The first cases treat a path as a
// value: an edit returns another path, and the source is checked afterwards in several places. The
// editor cases follow two paths, the pending one that edits change and the recorded one that
// getVideoPath returns, through clicks, frames and a video. Camera moves need a camera update
// before the position is read, so the order of calls matters there.
KeyFrame at(float x, std::optional<float> timestamp = std::nullopt)
{
    KeyFrame keyframe;
    keyframe.position = glm::vec3(x, 0.0f, 0.0f);
    keyframe.timestamp = timestamp;
    return keyframe;
}

// Easing and camera mode are the same for every path here, so differences between two paths come
// from their key frames and duration alone.
VideoPath pathOf(std::vector<KeyFrame> keyframes, std::optional<float> duration)
{
    return VideoPath(std::move(keyframes), duration, math::Easing::InOut, CameraMode::Steady);
}

TEST(KeyframeEditing, AppendingAndInsertingPlaceTheKeyFrameAndKeepTheTimestamps)
{
    const VideoPath empty = pathOf({}, std::nullopt);
    // The first key frame of a path gives it no length, so the explicit duration stays as it was,
    // whether absent or 7 s.
    EXPECT_EQ(appendKeyframe(empty, at(0.0f)).getExplicitDuration(), std::nullopt);
    EXPECT_EQ(appendKeyframe(pathOf({}, 7.0f), at(0.0f)).getExplicitDuration(), std::optional<float>(7.0f));

    const VideoPath two = pathOf({at(0.0f), at(10.0f)}, 20.0f);
    const VideoPath timed = appendKeyframe(two, at(20.0f, 12.0f));
    // The new last key frame lies at 12 s, so the path ends there and the former 20 s no longer
    // apply.
    EXPECT_EQ(timed.getExplicitDuration(), std::optional<float>(12.0f));
    ASSERT_EQ(timed.getConstKeyframes().size(), 3u);
    EXPECT_EQ(two.getConstKeyframes().size(), 2u) << "the old path is not changed";

    // Behind the last timestamp the tail keeps its speed: 10 natural units at 20 s become 20 at 40 s.
    const VideoPath longer = appendKeyframe(two, at(20.0f));
    ASSERT_TRUE(longer.getExplicitDuration());
    EXPECT_NEAR(*longer.getExplicitDuration(), 2.0f * 20.0f, 0.5f);

    // The new key frame goes between 0 s and the one fixed at 5 s. That segment has to share its
    // time, and the path gets no longer.
    const VideoPath inserted = insertKeyframe(pathOf({at(0.0f), at(10.0f, 5.0f)}, 5.0f), at(5.0f), 1);
    EXPECT_EQ(inserted.getExplicitDuration(), std::optional<float>(5.0f)) << "in front of a timestamped key frame";
    EXPECT_FLOAT_EQ(inserted.getConstKeyframes()[1].position.x, 5.0f);
    EXPECT_FLOAT_EQ(insertKeyframe(two, at(-1.0f), 0).getConstKeyframes()[0].position.x, -1.0f);
    // An index equal to the number of key frames is accepted and puts the new one at the end;
    // modifyKeyframe throws for the same index.
    EXPECT_FLOAT_EQ(insertKeyframe(two, at(30.0f), 2).getConstKeyframes()[2].position.x, 30.0f);
}

TEST(KeyframeEditing, RemovingKeepsTheTimesOfTheOthers)
{
    // Its last key frame at its explicit duration, so that the times are those the key frames give.
    const VideoPath path = pathOf({at(0.0f), at(5.0f, 5.0f), at(10.0f, 30.0f)}, 30.0f);
    ASSERT_FLOAT_EQ(path.getDuration(), 30.0f);
    ASSERT_FLOAT_EQ(path.getTimestamp(1), 5.0f);
    const VideoPath withoutFirst = removeKeyframe(path, 0);
    // The second key frame, at 5 s, becomes the start of the path, so 5 s go from the whole: 30 -
    // 5 = 25.
    EXPECT_EQ(withoutFirst.getExplicitDuration(), std::optional<float>(25.0f));
    EXPECT_FALSE(withoutFirst.getConstKeyframes()[0].timestamp) << "the first key frame keeps no timestamp";

    const VideoPath untimed = pathOf({at(0.0f), at(5.0f), at(10.0f)}, 30.0f);
    const VideoPath withoutLast = removeKeyframe(untimed, 2);
    ASSERT_TRUE(withoutLast.getExplicitDuration());
    // Key frame 1 is now the last one, and its old time becomes the duration, so the remaining
    // segment runs at the speed it had.
    EXPECT_FLOAT_EQ(*withoutLast.getExplicitDuration(), untimed.getTimestamp(1));
    // The rule above would set the duration to the time of key frame 0, the start of the path.
    // With a single key frame left the 9 s are kept instead.
    EXPECT_EQ(removeKeyframe(pathOf({at(0.0f), at(5.0f)}, 9.0f), 1).getExplicitDuration(), std::optional<float>(9.0f))
        << "one of two removed";
}

TEST(KeyframeEditing, ModifyingBehindTheLastTimestampDropsTheDuration)
{
    const VideoPath timed = pathOf({at(0.0f), at(5.0f, 4.0f), at(10.0f)}, 30.0f);
    const VideoPath changed = modifyKeyframe(timed, at(12.0f), 2);
    // Key frame 2 lies behind the last timestamp, 4 s at index 1, so moving it changes the length
    // of the untimed tail. The 30 s set for the old tail are given up.
    EXPECT_EQ(changed.getExplicitDuration(), std::nullopt);
    EXPECT_FLOAT_EQ(changed.getConstKeyframes()[2].position.x, 12.0f);
    const VideoPath plain = pathOf({at(0.0f), at(5.0f)}, 8.0f);
    // A path without timestamps has no such tail: its duration covers the whole path and survives
    // the same kind of change.
    EXPECT_EQ(modifyKeyframe(plain, at(6.0f), 1).getExplicitDuration(), std::optional<float>(8.0f));
    EXPECT_THROW(modifyKeyframe(plain, at(6.0f), 2), std::out_of_range);
    EXPECT_FLOAT_EQ(plain.getConstKeyframes()[1].position.x, 5.0f);
}

TEST(KeyframeEditing, TheNearestTimestampsAroundAnIndex)
{
    const std::vector<KeyFrame> keyframes{at(0.0f), at(1.0f, 2.0f), at(2.0f), at(3.0f, 6.0f)};
    // The search starts before the given index and skips key frames without a timestamp: from 3 it
    // passes 2 and stops at 1.
    EXPECT_EQ(getPrevExplicitTimestamp(keyframes, 3), std::make_pair(size_t(1), 2.0f));
    // With no timestamp in front, the start of the path stands in, at index 0 and 0 s. The
    // backward search therefore needs no empty result, unlike the forward one.
    EXPECT_EQ(getPrevExplicitTimestamp(keyframes, 1), std::make_pair(size_t(0), 0.0f));
    // The key frame at the index itself does not count: from 1 the answer is the 6 s at index 3,
    // not its own 2 s.
    EXPECT_EQ(getNextExplicitTimestamp(keyframes, 1), std::optional(std::make_pair(size_t(3), 6.0f)));
    EXPECT_EQ(getNextExplicitTimestamp(keyframes, 3), std::nullopt);
}

TEST(KeyframeEditing, AKeyFrameInsertedAtAPointSitsOnThePathBehindTheStartOfItsSegment)
{
    // Four key frames 10 m apart along x: segment k runs from key frame k to k + 1.
    const VideoPath path = pathOf({at(0.0f), at(10.0f), at(20.0f), at(30.0f)}, std::nullopt);
    ASSERT_TRUE(path.isValidForRendering());
    struct Case {
        glm::vec3 point;
        size_t index;
    };
    // The point at x = 15 is nearest to segment 1, between 10 and 20, so the new key frame takes
    // index 2. In the same way 25 lies in segment 2 and gives 3, and 4 lies in segment 0 and gives
    // 1.
    for (const Case c : {Case{{15.0f, 4.0f, 3.0f}, 2u}, Case{{25.0f, -2.0f, 0.0f}, 3u}, Case{{4.0f, 0.0f, 1.0f}, 1u}}) {
        SCOPED_TRACE(c.point.x);
        // No path here has 99 key frames, so the check fails if the function leaves the index
        // unwritten.
        size_t index = 99;
        const VideoPath inserted = insertInterpolatedKeyframe(path, c.point, index);
        EXPECT_EQ(index, c.index);
        ASSERT_EQ(inserted.getConstKeyframes().size(), 5u);
        const KeyFrame& added = inserted.getConstKeyframes()[index];
        // The offsets in y and z are dropped: a click beside the path must not bend it.
        EXPECT_NEAR(glm::length(added.position - glm::vec3(c.point.x, 0.0f, 0.0f)), 0.0f, 0.1f)
            << "on the path, where it passes nearest";
        EXPECT_FALSE(added.hasOptionalSet()) << "the optional values stay the path's";
        EXPECT_LT(added.lookAt.z, -0.99f) << "looking where the key frames around it look";
        EXPECT_NEAR(glm::length(path.getNearestPoint(c.point) - added.position), 0.0f, 1e-4f);
        EXPECT_EQ(path.getConstKeyframes().size(), 4u) << "the old path is not changed";
    }
}

// What the application's key frame callbacks (plain functions) heard.
struct EditorCallbacks {
    // Static members outlive a test, so each test clears the list it is going to compare before it
    // registers its callback.
    static inline std::vector<uint32_t> created;
    static inline std::vector<uint32_t> entered;
    static void onCreated(uint32_t index) { created.push_back(index); }
    static void onEntered(uint32_t index) { entered.push_back(index); }
};

TEST(VideoPathEditorClicks, AClickOnThePathAddsAKeyFrameThereAndEntersItAsCreated)
{
    editor_test_rig::EditorRig rig;
    VideoPathEditor& editor = rig.editor;
    EditorCallbacks::created.clear();
    editor.setCreatedKeyframeInteractivelyCallback(&EditorCallbacks::onCreated);

    EXPECT_FALSE(editor.onPathClicked(glm::vec3(1.0f))) << "an empty path has nowhere to add one";
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::PathEditing);

    editor.setVideoPath(pathOf({at(0.0f), at(10.0f), at(20.0f), at(30.0f)}, std::nullopt));
    // This frame adopts the path just set; the click below is then measured against a recorded
    // path of four key frames.
    rig.frame();
    ASSERT_EQ(editor.getVideoPath().getConstKeyframes().size(), 4u) << "the path the captures record";
    ASSERT_TRUE(editor.onPathClicked(glm::vec3(15.0f, 2.0f, 0.0f)));
    // Updates the camera alone, so the mode and index read next are those the click itself left
    // behind.
    rig.camera.update();
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::KeyframeCreated);
    EXPECT_EQ(editor.getCurrentKeyframeIndex(), 2);
    EXPECT_NEAR(rig.main().getPosition().x, 15.0f, 0.2f) << "the camera moves onto it";
    EXPECT_EQ(EditorCallbacks::created, std::vector<uint32_t>{2});
    EXPECT_EQ(editor.getPendingVideoPath().getConstKeyframes().size(), 5u);
    // The frame is asked to adopt as usual, yet the five key frames stay pending while the new one
    // is being edited.
    rig.frame();
    EXPECT_EQ(editor.getVideoPath().getConstKeyframes().size(), 4u) << "the recorded path is not replaced by the click";

    const std::optional<uint32_t> inserted = editor.insert(glm::vec3(25.0f, 0.0f, 0.0f));
    ASSERT_TRUE(inserted);
    // The pending path now has key frames at 0, 10, 15, 20 and 30, so 25 falls behind index 3 and
    // the new one gets 4. On the recorded path it would have been 3.
    EXPECT_EQ(*inserted, 4u);
    EXPECT_EQ(editor.getCurrentKeyframeIndex(), 2) << "inserting alone enters nothing";
    EXPECT_EQ(EditorCallbacks::created.size(), 1u);
}

TEST(VideoPathEditorAroundCaptures, AVideoKeepsTheEditedKeyFramesPoseAndTheKeyFrameIsEnteredAgainAfterwards)
{
    editor_test_rig::EditorRig rig;
    VideoPathEditor& editor = rig.editor;
    CVarRegistry& registry = rig.registry;
    EditorCallbacks::entered.clear();
    editor.setEnteredKeyframeInteractivelyCallback(&EditorCallbacks::onEntered);
    const glm::vec3 start(5.0f, 8.0f, 30.0f);
    // This position lies off the path, so the later check can tell a camera that went back from
    // one left on a key frame.
    rig.placeCamera(start, glm::vec3(0.0f, 0.0f, -1.0f));
    // Switched off first, so that both the change on entering and the return to the old value can
    // be seen.
    registry.sp_fly.set(false, SignalingMode::Emit);

    std::vector<KeyFrame> keyframes = {at(0.0f), at(10.0f), at(20.0f), at(30.0f)};
    // An own value on the edited key frame shows whether saving the camera's pose overwrites more
    // than the pose.
    keyframes[1].fieldOfView = 0.8f;
    editor.setVideoPath(pathOf(keyframes, std::nullopt));
    rig.frame();
    registry.rec_showEditorUi.set(1, SignalingMode::Emit);
    editor.requestEditorMode(3, 1);
    rig.frame();
    ASSERT_EQ(editor.getCurrentKeyframeIndex(), 1);
    EXPECT_TRUE(registry.sp_fly.value) << "a key frame is edited flying";
    // The user moves the camera before the video starts.
    const glm::vec3 pose(12.0f, 3.0f, 1.0f);
    // Moves the camera without a frame of the editor, so the exit below has to fetch the pose
    // itself.
    rig.placeCamera(pose, glm::vec3(1.0f, 0.0f, 0.0f));

    // The video starts.
    editor.hideUi();
    EXPECT_EQ(registry.rec_showEditorUi.value, 2);
    // No editor frame follows before the path is read: the exit itself must put the camera's pose
    // into the path that the video records.
    editor.exitEditMode(VideoPathEditor::EditModeExitAction::SaveAndSuspend, VideoPathEditor::EditorVisibility::Shown);
    rig.camera.update();
    // Read out in full before restoreEditMode brings the earlier path back; the check after that
    // asks the editor again.
    const KeyFrame& recorded = editor.getVideoPath().getConstKeyframes().at(1);
    EXPECT_NEAR(glm::length(recorded.position - pose), 0.0f, 1e-4f) << "the video records the camera's pose";
    EXPECT_EQ(recorded.fieldOfView, std::optional<float>(0.8f)) << "with the key frame's own values";
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::PathEditing);
    EXPECT_NEAR(glm::distance(rig.main().getPosition(), start), 0.0f, 1e-4f)
        << "the camera goes back while the video records";
    EXPECT_FALSE(registry.sp_fly.value) << "with the fly mode from before";

    // The video ends.
    editor.restoreEditMode();
    rig.camera.update();
    // Key frame 1 is back at x = 10, not at the 12 the video recorded. The moved pose lives on in
    // the camera alone, as an edit not yet saved.
    EXPECT_NEAR(editor.getVideoPath().getConstKeyframes().at(1).position.x, 10.0f, 1e-5f) << "the path from before";
    // Both paths must be set back; a pending path left with the video's key frame could be adopted
    // by a later frame.
    EXPECT_EQ(editor.getPendingVideoPath(), editor.getVideoPath());
    EXPECT_NEAR(glm::distance(rig.main().getPosition(), pose), 0.0f, 1e-4f)
        << "the camera stands where the video took the key frame from";
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::KeyframeEntered);
    EXPECT_EQ(editor.getCurrentKeyframeIndex(), 1);
    // The list was cleared at the start of the test, so it holds every call since then, and a
    // notification lost or added shows here.
    EXPECT_EQ(EditorCallbacks::entered, (std::vector<uint32_t>{1, 1, 1})) << "entered, entered again, and told again";

    // A capture without a key frame to come back to leaves the current state.
    editor.restoreEditMode();
    EXPECT_FALSE(editor.isEditingKeyframe());
    EXPECT_EQ(registry.rec_showEditorUi.value, 1) << "the key frame is left and the path shown";
    // Leaving goes one step at a time: the call before went from the key frame to the shown path,
    // and this one goes from the path to off.
    editor.handleCurrentStateExit();
    EXPECT_EQ(registry.rec_showEditorUi.value, 0) << "a shown editor closes";
    editor.hideUi();
    EXPECT_EQ(registry.rec_showEditorUi.value, 0) << "and one that is off stays off";
}

TEST(VideoPathEditorClicks, TheShownPathIsDrawnPerSegmentAndAClickOnItsTubeMakesAKeyFrameThere)
{
    // The drawing outlives the editor that draws into it.
    editor_test_rig::InstalledAuxRenderables manager;
    // Declared after the manager and so destroyed before it, which lets the editor still reach its
    // drawing while it is torn down.
    editor_test_rig::EditorRig rig;
    VideoPathEditor& editor = rig.editor;
    CVarRegistry& registry = rig.registry;
    editor.setDrawing(&manager);
    EditorCallbacks::created.clear();
    editor.setCreatedKeyframeInteractivelyCallback(&EditorCallbacks::onCreated);
    editor.setVideoPath(pathOf({at(0.0f), at(10.0f), at(20.0f), at(30.0f)}, std::nullopt));
    // The camera's own update is left out, since the click below is cast from a separate camera.
    editor.update(true);
    EXPECT_EQ(editor.getVisualizer(), nullptr) << "not drawn while the editor is off";

    registry.rec_showEditorUi.set(1, SignalingMode::Emit);
    editor.update(true);
    ASSERT_NE(editor.getVisualizer(), nullptr);
    EXPECT_EQ(editor.getVisualizer()->getSegmentCount(), 3u) << "one tube between each pair of key frames";

    // Looking at the middle of the second segment from 10 m in front of it.
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(64, 64), {0.05f, 100.0f});
    // The view axis runs from z = 10 straight down to (15, 0, 0), the middle between key frames 1
    // and 2.
    camera.setupViewMatrix(glm::vec3(15.0f, 0.0f, 10.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // The centre of the view follows that axis. The click goes to the manager and not to the
    // editor, so this also tests the way from the drawn tube back to the path.
    ASSERT_NE(manager.mouseClicked(camera, glm::vec2(0.5f)), nullptr) << "the tube takes the click";
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::KeyframeCreated);
    EXPECT_EQ(EditorCallbacks::created, std::vector<uint32_t>{2});
    // Taken from the pending path, because a click leaves the recorded one alone.
    const KeyFrame made = editor.getPendingVideoPath().getConstKeyframes().at(2);
    EXPECT_NEAR(made.position.x, 15.0f, 0.2f) << "where the path was clicked";

    EXPECT_EQ(registry.rec_showEditorUi.value, 2);
    EXPECT_EQ(editor.getVisualizer(), nullptr) << "nothing is drawn over the new key frame's view while it is edited";
    // The index -1 names no key frame: the request goes back to the path as a whole, and the
    // update below carries it out.
    editor.requestEditorMode(1, -1);
    editor.update(true);
    EXPECT_EQ(registry.rec_showEditorUi.value, 1);
    ASSERT_NE(editor.getVisualizer(), nullptr) << "shown again once the key frame is left";
    // The click made five key frames of four, and these have four segments between them.
    EXPECT_EQ(editor.getVisualizer()->getSegmentCount(), 4u) << "redrawn with the new key frame";
    registry.rec_showEditorUi.set(0, SignalingMode::Emit);
    editor.update(true);
    // Switching the editor off removes the visualizer at the next update, not just its visibility.
    EXPECT_EQ(editor.getVisualizer(), nullptr);
}

} // namespace vistrel::renderer::capture::keyframe_editing_test
