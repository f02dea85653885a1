// Key frame edits: each gives a new path and leaves the old one as it was; the new explicit
// duration keeps the explicit timestamps in place (a timestamped key frame appended sets it, the
// first or last key frame removed keeps the others' times, a modification behind the last
// timestamp of a timed path drops it) and an index past the end throws for a modification.

#include "capture/VideoPathEditor.h"
#include "capture/videopath/KeyframeEditing.h"

#include "cvars/CVarRegistry.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <stdexcept>
#include <vector>

namespace vistrel::renderer::capture::keyframe_editing_test {

KeyFrame at(float x, std::optional<float> timestamp = std::nullopt)
{
    KeyFrame keyframe;
    keyframe.position = glm::vec3(x, 0.0f, 0.0f);
    keyframe.timestamp = timestamp;
    return keyframe;
}

VideoPath pathOf(std::vector<KeyFrame> keyframes, std::optional<float> duration)
{
    return VideoPath(std::move(keyframes), duration, math::Easing::InOut, CameraMode::Steady);
}

TEST(KeyframeEditing, AppendingAndInsertingPlaceTheKeyFrameAndKeepTheTimestamps)
{
    const VideoPath empty = pathOf({}, std::nullopt);
    EXPECT_EQ(appendKeyframe(empty, at(0.0f)).getExplicitDuration(), std::nullopt);
    EXPECT_EQ(appendKeyframe(pathOf({}, 7.0f), at(0.0f)).getExplicitDuration(), std::optional<float>(7.0f));

    const VideoPath two = pathOf({at(0.0f), at(10.0f)}, 20.0f);
    const VideoPath timed = appendKeyframe(two, at(20.0f, 12.0f));
    EXPECT_EQ(timed.getExplicitDuration(), std::optional<float>(12.0f));
    ASSERT_EQ(timed.getConstKeyframes().size(), 3u);
    EXPECT_EQ(two.getConstKeyframes().size(), 2u) << "the old path is not changed";

    // Behind the last timestamp the tail keeps its speed: 10 natural units at 20 s become 20 at 40 s.
    const VideoPath longer = appendKeyframe(two, at(20.0f));
    ASSERT_TRUE(longer.getExplicitDuration());
    EXPECT_NEAR(*longer.getExplicitDuration(), 2.0f * 20.0f, 0.5f);

    const VideoPath inserted = insertKeyframe(pathOf({at(0.0f), at(10.0f, 5.0f)}, 5.0f), at(5.0f), 1);
    EXPECT_EQ(inserted.getExplicitDuration(), std::optional<float>(5.0f)) << "in front of a timestamped key frame";
    EXPECT_FLOAT_EQ(inserted.getConstKeyframes()[1].position.x, 5.0f);
    EXPECT_FLOAT_EQ(insertKeyframe(two, at(-1.0f), 0).getConstKeyframes()[0].position.x, -1.0f);
    EXPECT_FLOAT_EQ(insertKeyframe(two, at(30.0f), 2).getConstKeyframes()[2].position.x, 30.0f);
}

TEST(KeyframeEditing, RemovingKeepsTheTimesOfTheOthers)
{
    // Its last key frame at its explicit duration, so that the times are those the key frames give.
    const VideoPath path = pathOf({at(0.0f), at(5.0f, 5.0f), at(10.0f, 30.0f)}, 30.0f);
    ASSERT_FLOAT_EQ(path.getDuration(), 30.0f);
    ASSERT_FLOAT_EQ(path.getTimestamp(1), 5.0f);
    const VideoPath withoutFirst = removeKeyframe(path, 0);
    EXPECT_EQ(withoutFirst.getExplicitDuration(), std::optional<float>(25.0f));
    EXPECT_FALSE(withoutFirst.getConstKeyframes()[0].timestamp) << "the first key frame keeps no timestamp";

    const VideoPath untimed = pathOf({at(0.0f), at(5.0f), at(10.0f)}, 30.0f);
    const VideoPath withoutLast = removeKeyframe(untimed, 2);
    ASSERT_TRUE(withoutLast.getExplicitDuration());
    EXPECT_FLOAT_EQ(*withoutLast.getExplicitDuration(), untimed.getTimestamp(1));
    EXPECT_EQ(removeKeyframe(pathOf({at(0.0f), at(5.0f)}, 9.0f), 1).getExplicitDuration(), std::optional<float>(9.0f))
        << "one of two removed";
}

TEST(KeyframeEditing, ModifyingBehindTheLastTimestampDropsTheDuration)
{
    const VideoPath timed = pathOf({at(0.0f), at(5.0f, 4.0f), at(10.0f)}, 30.0f);
    const VideoPath changed = modifyKeyframe(timed, at(12.0f), 2);
    EXPECT_EQ(changed.getExplicitDuration(), std::nullopt);
    EXPECT_FLOAT_EQ(changed.getConstKeyframes()[2].position.x, 12.0f);
    const VideoPath plain = pathOf({at(0.0f), at(5.0f)}, 8.0f);
    EXPECT_EQ(modifyKeyframe(plain, at(6.0f), 1).getExplicitDuration(), std::optional<float>(8.0f));
    EXPECT_THROW(modifyKeyframe(plain, at(6.0f), 2), std::out_of_range);
    EXPECT_FLOAT_EQ(plain.getConstKeyframes()[1].position.x, 5.0f);
}

TEST(KeyframeEditing, TheNearestTimestampsAroundAnIndex)
{
    const std::vector<KeyFrame> keyframes{at(0.0f), at(1.0f, 2.0f), at(2.0f), at(3.0f, 6.0f)};
    EXPECT_EQ(getPrevExplicitTimestamp(keyframes, 3), std::make_pair(size_t(1), 2.0f));
    EXPECT_EQ(getPrevExplicitTimestamp(keyframes, 1), std::make_pair(size_t(0), 0.0f));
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
    for (const Case c : {Case{{15.0f, 4.0f, 3.0f}, 2u}, Case{{25.0f, -2.0f, 0.0f}, 3u}, Case{{4.0f, 0.0f, 1.0f}, 1u}}) {
        SCOPED_TRACE(c.point.x);
        size_t index = 99;
        const VideoPath inserted = insertInterpolatedKeyframe(path, c.point, index);
        EXPECT_EQ(index, c.index);
        ASSERT_EQ(inserted.getConstKeyframes().size(), 5u);
        const KeyFrame& added = inserted.getConstKeyframes()[index];
        EXPECT_NEAR(glm::length(added.position - glm::vec3(c.point.x, 0.0f, 0.0f)), 0.0f, 0.1f)
            << "on the path, where it passes nearest";
        EXPECT_FALSE(added.hasOptionalSet()) << "the optional values stay the path's";
        EXPECT_LT(added.lookAt.z, -0.99f) << "looking where the key frames around it look";
        EXPECT_NEAR(glm::length(path.getNearestPoint(c.point) - added.position), 0.0f, 1e-4f);
        EXPECT_EQ(path.getConstKeyframes().size(), 4u) << "the old path is not changed";
    }
}

struct EditorClicks {
    static inline std::vector<uint32_t> created;
    static void onCreated(uint32_t index) { created.push_back(index); }
};

TEST(VideoPathEditorClicks, AClickOnThePathAddsAKeyFrameThereAndEntersItAsCreated)
{
    CVarRegistry registry;
    VideoPathEditor editor(registry);
    EditorClicks::created.clear();
    editor.setCreatedKeyframeInteractivelyCallback(&EditorClicks::onCreated);
    std::vector<int32_t> entered;
    editor.setCameraHooks([&entered](const VideoPath&, int32_t index) { entered.push_back(index); }, [] {});

    EXPECT_FALSE(editor.onPathClicked(glm::vec3(1.0f))) << "an empty path has nowhere to add one";
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::PathEditing);

    editor.setVideoPath(pathOf({at(0.0f), at(10.0f), at(20.0f), at(30.0f)}, std::nullopt));
    ASSERT_TRUE(editor.update(true)) << "the path the captures record";
    ASSERT_TRUE(editor.onPathClicked(glm::vec3(15.0f, 2.0f, 0.0f)));
    EXPECT_EQ(editor.getMode(), VideoPathEditor::EditorMode::KeyframeCreated);
    EXPECT_EQ(editor.getCurrentKeyframeIndex(), 2);
    EXPECT_EQ(entered, std::vector<int32_t>{2}) << "the camera moves onto it";
    EXPECT_EQ(EditorClicks::created, std::vector<uint32_t>{2});
    EXPECT_EQ(editor.getPendingVideoPath().getConstKeyframes().size(), 5u);
    EXPECT_FALSE(editor.update(true)) << "the recorded path is not replaced by the click";

    const std::optional<uint32_t> inserted = editor.insert(glm::vec3(25.0f, 0.0f, 0.0f));
    ASSERT_TRUE(inserted);
    EXPECT_EQ(*inserted, 4u);
    EXPECT_EQ(editor.getCurrentKeyframeIndex(), 2) << "inserting alone enters nothing";
    EXPECT_EQ(EditorClicks::created.size(), 1u);
}

} // namespace vistrel::renderer::capture::keyframe_editing_test
