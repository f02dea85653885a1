// The video path editor's state: the values of an entered key frame (its own, the path's at its
// place without them, the view's now, and the range its timestamp may take), saving the camera's
// pose into it, and how the editor follows the console (an orthographic view closes it, a new
// spline function redraws it, the window's shut-down switches it off).

#include "capture/KeyframeRenderable.h"
#include "capture/KeyframeSettings.h"
#include "capture/VideoPathEditor.h"
#include "capture/VideoPathVisualizer.h"

#include "EditorTestRig.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "capture/videopath/VideoPathFile.h"

#include "TestEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace vistrel::renderer::capture::video_path_editor_test {

// The key frame sits on the x axis and looks down negative z, so a test can tell key frames apart
// by x alone. Hour and focal point stay unset; the timestamp and the field of view are unset too
// unless passed.
KeyFrame along(float x, std::optional<float> timestamp = std::nullopt, std::optional<float> fov = std::nullopt)
{
    KeyFrame keyframe;
    keyframe.position = glm::vec3(x, 0.0f, 0.0f);
    keyframe.lookAt = glm::vec3(0.0f, 0.0f, -1.0f);
    keyframe.timestamp = timestamp;
    keyframe.fieldOfView = fov;
    return keyframe;
}

// Easing and camera mode are fixed, so two paths built from the same key frames and duration
// compare equal. The tests rely on that when they hold the editor's path against a fresh
// timedPath().
VideoPath pathOf(std::vector<KeyFrame> keyframes, std::optional<float> duration = std::nullopt)
{
    return VideoPath(std::move(keyframes), duration, math::Easing::InOut, CameraMode::Steady);
}

// Timestamps at key frames 1 (4 s) and 3 (12 s), fields of view at 1 and 3, nothing at 2.
VideoPath timedPath()
{
    // Index and place go together: key frame i stands at x = 10 * i. A click at x = 15 therefore
    // falls between key frames 1 and 2.
    return pathOf({along(0.0f), along(10.0f, 4.0f, 0.5f), along(20.0f), along(30.0f, 12.0f, 0.9f)});
}

// The limits come from the nearest key frames that have a timestamp, not from the direct
// neighbours, and stay 0.01 s away from them so that times keep rising.
TEST(KeyframeSettings, TheTimestampMayMoveOnlyBetweenItsTimedNeighbours)
{
    const VideoPath path = timedPath();
    ASSERT_TRUE(path.isValidForSaving());
    // An empty max means the timestamp has no upper limit.
    struct Case {
        size_t index;
        bool editable;
        float min;
        std::optional<float> max;
    };
    // Key frame 0 is the start and is pinned to 0 s. Key frame 1 has the start below it (0 + 0.01)
    // and, as key frame 2 is untimed, key frame 3 above it (12 - 0.01). Key frame 2 lies between 4
    // s and 12 s. Key frame 3 has nothing timed after it, hence no maximum.
    for (const Case c : {Case{0, false, 0.0f, 0.0f}, Case{1, true, 0.01f, 11.99f}, Case{2, true, 4.01f, 11.99f},
                         Case{3, true, 4.01f, std::nullopt}}) {
        SCOPED_TRACE(c.index);
        // The view's values stay at their defaults, since none of the checks below reads them.
        const KeyframeSettings settings = calculateKeyframeSettings(path, c.index, {});
        EXPECT_EQ(settings.timestampEditable, c.editable);
        EXPECT_NEAR(settings.minTimestamp, c.min, 1e-5f);
        // Both must agree on whether there is a limit before either is dereferenced.
        ASSERT_EQ(settings.maxTimestamp.has_value(), c.max.has_value());
        if (c.max) {
            EXPECT_NEAR(*settings.maxTimestamp, *c.max, 1e-5f);
        }
        EXPECT_EQ(settings.position, path.getConstKeyframes()[c.index].position);
    }
    // The path has indices 0 to 3, so 4 is one past the end. Unlike clampEditingIndex, which turns
    // 4 into 3, this function throws.
    EXPECT_THROW(calculateKeyframeSettings(path, 4, {}), std::out_of_range);
}

// A key frame's own value must not leak into the value the path would give at its place, or the
// two could not be compared side by side.
TEST(KeyframeSettings, TheKeyFramesOwnValuesComeBesideThoseThePathGivesWithoutThem)
{
    // Key frame 2 with a field of view of its own far from its neighbours' 0.5 and 0.9.
    std::vector<KeyFrame> keyframes = timedPath().getConstKeyframes();
    // 2.0 lies outside the span from 0.5 to 0.9, so an interpolation that still used the key
    // frame's own value would be pulled out of the range checked below.
    keyframes[2].fieldOfView = 2.0f;
    // The timestamp has to lie between 4 s and 12 s, as the path is valid for saving only while
    // its times rise.
    keyframes[2].timestamp = 10.0f;
    const VideoPath path = pathOf(keyframes);
    ASSERT_TRUE(path.isValidForSaving());
    // The values differ from those of the path, so each result shows its source: 15 comes back as
    // the hour and 7 as the focal point, while 1.2 would break the limit of 0.9 below.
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
    // All three sources in order: the field of view is the key frame's own, while hour and focal
    // point are set by no key frame and so fall through to the view.
    EXPECT_EQ(camera.fieldOfView, std::optional<float>(2.0f));
    EXPECT_EQ(camera.hour, std::optional<float>(15.0f));
    EXPECT_EQ(camera.focalPoint, std::optional<float>(7.0f));
    // The result is a pose to stand at, so the key frame's 10 s is not carried over.
    EXPECT_FALSE(camera.timestamp);
    // The unchanged path has no field of view at key frame 2. The path's value must win over the
    // view's 1.2, which the upper bound of 0.9 would catch.
    const KeyFrame between = calculateKeyframeSettings(timedPath(), 2, now).camera();
    ASSERT_TRUE(between.fieldOfView);
    EXPECT_GT(*between.fieldOfView, 0.5f) << "the path's field of view where the key frame has none";
    EXPECT_LT(*between.fieldOfView, 0.9f);
}

// What the application's entered and created callbacks (plain functions) heard.
template <int Kind>
struct Heard {
    // The callbacks are plain functions and cannot capture anything, so what they hear goes into
    // static storage, one list for each Kind. The lists outlive a test, so a test clears them
    // before it registers a callback.
    static inline std::vector<uint32_t> indices;
    static void on(uint32_t index) { indices.push_back(index); }
};
using Entered = Heard<0>;
using Created = Heard<1>;

// Runs the whole way of a clicked key frame: the click inserts it (KeyframeCreated), the camera is
// moved, and the first save writes the pose and turns the mode into KeyframeEntered.
TEST(VideoPathEditorState, SavingWritesThePoseKeepsTheKeyFramesValuesAndMakesAClickedKeyFrameEntered)
{
    editor_test_rig::EditorRig rig;
    VideoPathEditor& editor = rig.editor;
    Entered::indices.clear();
    editor.setEnteredKeyframeInteractivelyCallback(&Entered::on);
    // The path is pending at first; the frame that follows commits it, and getVideoPath() returns
    // it from then on.
    editor.setVideoPath(timedPath());
    rig.frame();
    ASSERT_EQ(editor.getVideoPath(), timedPath()) << "committed in the frame";

    EXPECT_FALSE(editor.getKeyframeSettings()) << "no key frame is edited";
    // x = 15 lies between key frames 1 and 2, so the new key frame takes index 2 and the former 2
    // and 3 move to 3 and 4.
    ASSERT_TRUE(editor.onPathClicked(glm::vec3(15.0f, 0.0f, 0.0f)));
    // No rig frame runs between the click and the checks, just this camera update, so the mode and
    // the index do not wait for the next frame.
    rig.camera.update();
    ASSERT_EQ(editor.getMode(), VideoPathEditor::EditorMode::KeyframeCreated);
    ASSERT_EQ(editor.getCurrentKeyframeIndex(), 2);
    ASSERT_TRUE(editor.getKeyframeSettings());
    EXPECT_NEAR(glm::distance(rig.main().getPosition(), editor.getKeyframeSettings()->position), 0.0f, 1e-4f)
        << "the camera stands on the new key frame";
    ASSERT_TRUE(editor.getKeyframeSettings()->interpolatedFieldOfView);
    EXPECT_NEAR(rig.main().getHorizontalFov(), *editor.getKeyframeSettings()->interpolatedFieldOfView, 1e-3f)
        << "and shows the path's field of view there";
    // A created key frame is not an entered one; the callback stays silent until the save.
    EXPECT_TRUE(Entered::indices.empty());

    // The user moves the camera, and the pose is saved into the key frame.
    const glm::vec3 position(15.0f, 2.0f, 1.0f);
    // The direction is turned from negative z to positive x, so a save that wrote the position
    // alone would fail the look-at check.
    const glm::vec3 lookAt(1.0f, 0.0f, 0.0f);
    rig.placeCamera(position, lookAt);
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::KeyframeEntered);
    EXPECT_EQ(Entered::indices, std::vector<uint32_t>{2}) << "now one of the path's own key frames";
    // Both copies are checked because a frame commits the pending path: a save that reached the
    // committed path alone would be undone by the next commit.
    for (const VideoPath& saved : {editor.getVideoPath(), editor.getPendingVideoPath()}) {
        ASSERT_EQ(saved.getConstKeyframes().size(), 5u);
        const KeyFrame& written = saved.getConstKeyframes()[2];
        EXPECT_NEAR(glm::distance(written.position, position), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(written.lookAt, lookAt), 0.0f, 1e-4f);
        // While it was edited the camera showed the path's field of view, but saving must not turn
        // such a borrowed value into one of the key frame's own.
        EXPECT_FALSE(written.hasOptionalSet()) << "the clicked key frame sets nothing of its own";
        // The key frame timed at 4 s is before the insertion and keeps index 1, the one at 12 s
        // has moved from index 3 to 4.
        EXPECT_EQ(saved.getConstKeyframes()[1].timestamp, std::optional<float>(4.0f)) << "the others keep theirs";
        EXPECT_EQ(saved.getConstKeyframes()[4].timestamp, std::optional<float>(12.0f));
    }
    EXPECT_NEAR(glm::distance(editor.getKeyframeSettings()->position, position), 0.0f, 1e-4f)
        << "the settings follow the saved key frame";
    // The mode is KeyframeEntered already, so this save writes the pose again but calls no
    // callback.
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(Entered::indices.size(), 1u) << "saving again changes no mode";
}

TEST(VideoPathEditorState, OnlyTheLastRequestOfAFrameCountsAndAPathThatCannotBeSavedIsNotEntered)
{
    editor_test_rig::EditorRig rig;
    VideoPathEditor& editor = rig.editor;
    // The path runs along y = 0, z = 0. A start well away from it makes any jump to a key frame
    // visible in the camera's position.
    const glm::vec3 start(0.0f, 5.0f, 40.0f);
    rig.placeCamera(start, glm::vec3(0.0f, 0.0f, -1.0f));
    editor.setVideoPath(timedPath());
    rig.frame();

    // Requests name the mode by number: 3 with an index leads to KeyframeEntered, 1 with -1 to
    // PathEditing. They are carried out in the next frame, not here.
    editor.requestEditorMode(3, 2);
    editor.requestEditorMode(1, -1);
    rig.frame();
    EXPECT_FALSE(editor.isEditingKeyframe()) << "the later request replaced the earlier one";
    EXPECT_NEAR(glm::distance(rig.main().getPosition(), start), 0.0f, 1e-4f);

    // Timestamps that do not increase: the path cannot be saved, and nothing is entered.
    editor.setVideoPath(pathOf({along(0.0f), along(10.0f, 8.0f), along(20.0f, 4.0f), along(30.0f)}));
    rig.frame();
    ASSERT_FALSE(editor.getPendingVideoPath().isValidForSaving());
    // Remembered because entering a key frame can change the way of moving; a refused request must
    // leave it as it was.
    const bool fly = rig.registry.sp_fly.value;
    // Index 1 exists in this path, so the refusal comes from the falling timestamps (8 s, then 4
    // s) and not from the index.
    editor.requestEditorMode(3, 1);
    rig.frame();
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::PathEditing);
    EXPECT_EQ(editor.getCurrentKeyframeIndex(), -1);
    EXPECT_NEAR(glm::distance(rig.main().getPosition(), start), 0.0f, 1e-4f) << "the camera stays";
    EXPECT_EQ(rig.registry.sp_fly.value, fly);
    EXPECT_FALSE(editor.getKeyframeSettings());
}

// The console variables are set with SignalingMode::Emit, as the editor reacts to their signals.
// Some effects are checked straight after the change, others after the next update.
TEST(VideoPathEditorState, TheEditorFollowsTheConsole)
{
    // The drawing outlives the editor that draws into it.
    editor_test_rig::InstalledAuxRenderables manager;
    editor_test_rig::EditorRig rig;
    VideoPathEditor& editor = rig.editor;
    CVarRegistry& registry = rig.registry;
    // A square view of 90 degrees, needed just as the argument of updateToDrawList.
    const world::Camera viewer(1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(64, 64), {0.05f, 100.0f});
    editor.setDrawing(&manager);
    editor.setVideoPath(pathOf({along(0.0f), along(10.0f), along(20.0f), along(30.0f)}));
    registry.rec_showEditorUi.set(1, SignalingMode::Emit);
    editor.update(true);
    ASSERT_NE(editor.getVisualizer(), nullptr);
    // A copy, so the first drawing can still be compared after the manager's list has changed.
    const std::vector<rl::auxrenderables::AuxRenderablePtr> drawn = manager.getRenderables();
    ASSERT_FALSE(drawn.empty());

    editor.update(true);
    manager.updateToDrawList(viewer);
    EXPECT_EQ(manager.getRenderables(), drawn) << "an unchanged path is not drawn again";
    // 0 selects CatmullRom. The pending path takes the new function at once, while its drawing is
    // replaced in the update that follows.
    registry.rec_splineFunction.set(0, SignalingMode::Emit);
    EXPECT_EQ(editor.getPendingVideoPath().getSplineInterpolationFunction(), math::SplineInterpolation::CatmullRom);
    editor.update(true);
    manager.updateToDrawList(viewer);
    // Each renderable of the first drawing must be gone; one left behind would show the old curve
    // beside the new one.
    for (const rl::auxrenderables::AuxRenderablePtr& old : drawn) {
        if (old == editor.getVisualizer()->getHoverCamera()) {
            continue; // it lives as long as the drawing
        }
        EXPECT_EQ(std::count(manager.getRenderables().begin(), manager.getRenderables().end(), old), 0)
            << "drawn again along the new curve";
    }

    // No update follows before the checks: the signal itself has to set the variable to 0 and drop
    // the visualizer.
    registry.r_projectionType.set(1, SignalingMode::Emit);
    EXPECT_EQ(registry.rec_showEditorUi.value, 0) << "an orthographic view closes the editor";
    EXPECT_EQ(editor.getVisualizer(), nullptr) << "at once, and its drawing with it";
    registry.r_projectionType.set(0, SignalingMode::Emit);
    EXPECT_EQ(registry.rec_showEditorUi.value, 0) << "and it stays closed";

    // Opened again first, because the orthographic view had closed it and shutdown() would
    // otherwise have nothing to take down.
    registry.rec_showEditorUi.set(1, SignalingMode::Emit);
    editor.update(true);
    ASSERT_NE(editor.getVisualizer(), nullptr);
    editor.shutdown();
    EXPECT_EQ(registry.rec_showEditorUi.value, 0);
    EXPECT_EQ(editor.getVisualizer(), nullptr);
    manager.updateToDrawList(viewer);
    EXPECT_TRUE(manager.getRenderables().empty()) << "nothing of the path is left to draw";
}

TEST(VideoPathEditorState, EveryModeChangeIsAnnouncedOnceAndTheCallbacksHearTheirOwn)
{
    editor_test_rig::EditorRig rig;
    VideoPathEditor& editor = rig.editor;
    std::vector<std::pair<VideoPathEditor::EditorMode, int>> changes;
    // Locals are destroyed in reverse order, so slots goes before changes, which the connected
    // lambda holds by reference, and before the rig. Keep it declared after both.
    SignalContainer slots;
    editor.modeChanged.create_connection(
        [&changes](VideoPathEditor::EditorMode mode, int index) { changes.emplace_back(mode, index); },
        slots.obtainSlot());
    Entered::indices.clear();
    Created::indices.clear();
    // Registered twice, told once; a null callback switches the other kind off.
    editor.setEnteredKeyframeInteractivelyCallback(&Entered::on);
    editor.setEnteredKeyframeInteractivelyCallback(&Entered::on);
    editor.setCreatedKeyframeInteractivelyCallback(&Created::on);
    editor.setCreatedKeyframeInteractivelyCallback(nullptr);
    const glm::vec3 start(0.0f, 5.0f, 40.0f);
    rig.placeCamera(start, glm::vec3(0.0f, 0.0f, -1.0f));
    // Set to a known value before a key frame is entered, so the check after leaving can tell that
    // this state was restored.
    rig.registry.sp_fly.set(false, SignalingMode::Emit);
    editor.setVideoPath(timedPath());
    rig.frame();

    using Mode = VideoPathEditor::EditorMode;
    editor.requestEditorMode(3, 2);
    rig.frame();
    // Going from key frame 2 to 1 keeps the mode KeyframeEntered, so it adds no entry to changes
    // and does not call the entered callback again. It must not replace the remembered start pose
    // either.
    editor.requestEditorMode(3, 1);
    rig.frame();
    EXPECT_EQ(editor.getCurrentKeyframeIndex(), 1) << "another key frame entered without leaving";
    EXPECT_NEAR(rig.main().getPosition().x, 10.0f, 1e-4f);
    editor.requestEditorMode(1, -1);
    rig.frame();
    EXPECT_NEAR(glm::distance(rig.main().getPosition(), start), 0.0f, 1e-4f)
        << "back where the camera stood before the first key frame was entered";
    EXPECT_FALSE(rig.registry.sp_fly.value) << "walking again, as then";
    ASSERT_TRUE(editor.onPathClicked(glm::vec3(15.0f, 0.0f, 0.0f)));
    // The click has already led to this mode, so setting it again announces nothing.
    editor.setEditorMode(Mode::KeyframeCreated);
    // Traced: entering 2 gives the first entry, the switch to 1 none, leaving gives PathEditing
    // with 1 (the key frame left, not the requested -1), and the click gives KeyframeCreated with
    // 2.
    EXPECT_EQ(changes, (std::vector<std::pair<Mode, int>>{
                           {Mode::KeyframeEntered, 2}, {Mode::PathEditing, 1}, {Mode::KeyframeCreated, 2}}))
        << "changes only, each with the key frame entered or just left";
    EXPECT_EQ(Entered::indices, std::vector<uint32_t>{2});
    EXPECT_TRUE(Created::indices.empty());

    editor.setEnteredKeyframeInteractivelyCallback(nullptr);
    // The mode really changes here, from KeyframeCreated, so the signal is still emitted although
    // the callback is null.
    editor.setEditorMode(Mode::KeyframeEntered);
    EXPECT_EQ(changes.back(), std::make_pair(Mode::KeyframeEntered, 2));
    EXPECT_EQ(Entered::indices.size(), 1u) << "a callback switched off is not called";
}

TEST(VideoPathEditorState, TheCommittedPathIsWhatRecSavePathWrites)
{
    editor_test_rig::EditorRig rig;
    const std::filesystem::path folder = vistrel::testing::runRoot() / "video-path-editor";
    // Files of an earlier run would let the existence check pass and spoil the count of files at
    // the end.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    rig.editor.setVideoPath(timedPath());
    const std::filesystem::path early = folder / "early.xml";
    // Setting the variable writes the file at once, before any frame has committed the pending
    // path.
    rig.registry.rec_savePath.parseAndSet(early.string());
    ASSERT_TRUE(std::filesystem::exists(early));
    VideoPath written;
    std::ifstream in(early);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    deserializeVideopath(text, written);
    EXPECT_TRUE(written.getConstKeyframes().empty()) << "the pending path is committed only in the frame";

    rig.frame();
    const std::filesystem::path saved = folder / "saved.xml";
    rig.registry.rec_savePath.parseAndSet(saved.string());
    std::ifstream again(saved);
    const std::string savedText((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    ASSERT_EQ(deserializeVideopath(savedText, written), OK);
    EXPECT_EQ(written.getConstKeyframes().size(), 4u);

    rig.registry.rec_savePath.parseAndSet("");
    // The two files are early.xml and saved.xml.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2)
        << "an empty name writes nothing";
}

TEST(VideoPathEditorState, TheDistanceToThePathsEndAndTheEditingIndexFollowThePath)
{
    const VideoPath path = timedPath();
    EXPECT_FALSE(getDistanceToLastKeyframe(VideoPath(), glm::vec3(0.0f))) << "a path without an end";
    ASSERT_TRUE(getDistanceToLastKeyframe(path, glm::vec3(30.0f, 4.0f, 3.0f)));
    // The offset from the last key frame at (30, 0, 0) is (0, 4, 3), and the root of 16 + 9 is 5.
    EXPECT_NEAR(*getDistanceToLastKeyframe(path, glm::vec3(30.0f, 4.0f, 3.0f)), 5.0f, 1e-4f);
    struct Case {
        int64_t index;
        int64_t clamped;
    };
    // Indices past the end fall back to the last key frame, 3. -1 stands for no key frame and must
    // stay -1 instead of being raised to 0.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{4, 3}, Case{100, 3}, Case{-1, -1}}) {
        EXPECT_EQ(clampEditingIndex(path, c.index), c.clamped) << c.index;
    }
    EXPECT_EQ(clampEditingIndex(VideoPath(), 0), -1) << "no key frame to edit";
}

} // namespace vistrel::renderer::capture::video_path_editor_test
