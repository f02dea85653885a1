// Key frame edits: each gives a new path and leaves the old one as it was; the new explicit
// duration keeps the explicit timestamps in place (a timestamped key frame appended sets it, the
// first or last key frame removed keeps the others' times, a modification behind the last
// timestamp of a timed path drops it) and an index past the end throws for a modification.

#include "capture/videopath/KeyframeEditing.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

} // namespace vistrel::renderer::capture::keyframe_editing_test
