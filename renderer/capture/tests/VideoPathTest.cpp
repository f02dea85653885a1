// A video path from its key frames: the segment durations from the camera's changes at their
// natural rates, stretched to explicit timestamps and to an explicit duration; the yaws unwrapped
// the short way with half turns following their neighbours; the validity rule; and a path that
// passes through its key frames at their times.

#include "capture/videopath/AngleCalculator.h"
#include "capture/videopath/KeyframeTiming.h"
#include "capture/videopath/VideoPath.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vistrel::renderer::capture::video_path_test {

constexpr float Pi = glm::pi<float>();

// lookAt is a view direction, not a target point, so its length matters for validity. The optional
// hour, focal point, field of view and timestamp stay unset; a test sets just the ones it is
// about, and an unset value cannot drive a duration.
KeyFrame at(glm::vec3 position, glm::vec3 lookAt = glm::vec3(0, 0, -1))
{
    KeyFrame keyframe;
    keyframe.position = position;
    keyframe.lookAt = lookAt;
    return keyframe;
}

// Unit view direction for a level yaw: 0 looks along -z, Pi / 2 gives (-1, 0, 0) and Pi gives (0,
// 0, 1), so a growing yaw turns from -z towards -x.
glm::vec3 direction(float yaw)
{
    return glm::vec3(-std::sin(yaw), 0.0f, -std::cos(yaw));
}

// Runs the whole VideoPath build, so distances and angles are measured from the key frames. The
// tests that call detail::getDurations hand these in themselves and check the timing arithmetic
// alone.
std::vector<float> durationsOf(const std::vector<KeyFrame>& keyframes, std::optional<float> total = std::nullopt)
{
    return VideoPath(keyframes, total, math::Easing::InOut, CameraMode::Steady).getDurations();
}

// The expected values fix the natural rates: 14 units in 10 s is 1.4 units per second, 90 degrees
// in 4 s is 22.5 degrees per second, four hours in 2 s is two hours per second, and a tenfold
// focal distance takes 1 / 0.3 s. A new rate has to be carried into the later tests too, which
// divide by 1.4.
TEST(KeyframeTiming, EachSegmentLastsAsLongAsItsFirstNoticeableChange)
{
    struct Case {
        const char* what;
        std::vector<KeyFrame> keyframes;
        // One entry per segment, so one fewer than the key frames.
        std::vector<float> durations;
    };
    KeyFrame ten = at(glm::vec3(0));
    ten.hour = 10.0f;
    KeyFrame fourteen = ten;
    fourteen.hour = 14.0f;
    // From 23 to 1 the duration counts the plain difference of 22 hours, which at two hours per
    // second is 11 s; the two hours across midnight would give 1 s.
    KeyFrame late = ten;
    late.hour = 23.0f;
    KeyFrame early = ten;
    early.hour = 1.0f;
    // The hour copied from ten is cleared, so that the focal point is the single difference
    // between near and far.
    KeyFrame near = ten;
    near.hour.reset();
    near.focalPoint = 1.0f;
    KeyFrame far = near;
    far.focalPoint = 10.0f;
    // The kinds of change are tried in order and the first noticeable one sets the duration, not
    // the longest. Moving 0.7 units takes 0.5 s even though the turn beside it would need about 8
    // s, while a move of 0.01 is too small to count and leaves the quarter turn to give 4 s. The
    // factor 0.999 keeps that other turn just short of a half turn, where both ways round are
    // equally long.
    const Case cases[] = {
        {"14 units", {at(glm::vec3(0)), at(glm::vec3(14, 0, 0))}, {10.0f}},
        {"a quarter turn", {at(glm::vec3(0), direction(0.0f)), at(glm::vec3(0), direction(Pi / 2))}, {4.0f}},
        {"four hours", {ten, fourteen}, {2.0f}},
        {"23 to 1 o'clock", {late, early}, {11.0f}},
        {"a decade of focus", {near, far}, {3.3333333f}},
        {"nothing changes", {at(glm::vec3(0)), at(glm::vec3(0))}, {0.0f}},
        {"distance wins by order",
         {at(glm::vec3(0), direction(0)), at(glm::vec3(0.7f, 0, 0), direction(Pi * 0.999f))},
         {0.5f}},
        {"too small a move", {at(glm::vec3(0), direction(0)), at(glm::vec3(0.01f, 0, 0), direction(Pi / 2))}, {4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> durations = durationsOf(c.keyframes);
        // A wrong count stops the test here, before the loop indexes both vectors by the same i.
        ASSERT_EQ(durations.size(), c.durations.size());
        for (size_t i = 0; i < durations.size(); ++i) {
            EXPECT_NEAR(durations[i], c.durations[i], 2e-3f);
        }
    }
}

// The arguments after the key frames are the segment lengths, the segment angles in radians and
// the optional total, so the positions in these key frames do not have to agree with the numbers
// passed.
TEST(KeyframeTiming, ExplicitTimesAndDurationsStretchTheSegments)
{
    // Three unchanging key frames, the third at 6 s: spread evenly.
    std::vector<KeyFrame> still = {at(glm::vec3(0)), at(glm::vec3(0)), at(glm::vec3(0))};
    // Both segments have a natural duration of 0, which no scale factor can stretch to 6 s; the
    // time is therefore shared equally, 3 s each.
    still[2].timestamp = 6.0f;
    std::vector<float> durations = detail::getDurations(still, {0, 0}, {0, 0}, std::nullopt);
    EXPECT_EQ(durations, (std::vector<float>{3.0f, 3.0f}));

    // Natural 2 s each, the third at 8 s; the tail of the same kind takes the same scale.
    std::vector<KeyFrame> line = {at(glm::vec3(0)), at(glm::vec3(2.8f, 0, 0)), at(glm::vec3(5.6f, 0, 0)),
                                  at(glm::vec3(8.4f, 0, 0))};
    // The timestamp spans the first two segments: 2.8 / 1.4 = 2 s each, 4 s together, so the scale
    // is 8 / 4 = 2 and each lasts 4 s. The third segment has no timestamp after it and is timed by
    // distance like the two before, so it takes the factor 2 as well.
    line[2].timestamp = 8.0f;
    durations = detail::getDurations(line, {2.8f, 2.8f, 2.8f}, {0, 0, 0}, std::nullopt);
    ASSERT_EQ(durations.size(), 3u);
    for (const float d : durations) {
        EXPECT_NEAR(d, 4.0f, 1e-4f);
    }
    // The tail's duration came from a rotation: it keeps its natural length.
    durations = detail::getDurations(line, {2.8f, 2.8f, 0.0f}, {0, 0, 0.785398f}, std::nullopt);
    // 0.785398 is an eighth of a turn, 45 degrees, which at 22.5 degrees per second lasts 2 s.
    // With the factor 2 of the moving segments it would be 4 s.
    EXPECT_NEAR(durations[2], 2.0f, 1e-3f);

    // A total of 10 s over natural 2 and 3 s.
    const std::vector<KeyFrame> three = {at(glm::vec3(0)), at(glm::vec3(2.8f, 0, 0)), at(glm::vec3(7, 0, 0))};
    // 2.8 / 1.4 = 2 s and 4.2 / 1.4 = 3 s make 5 s, so a total of 10 s doubles both and keeps
    // their ratio of 2 to 3.
    durations = detail::getDurations(three, {2.8f, 4.2f}, {0, 0}, 10.0f);
    EXPECT_NEAR(durations[0], 4.0f, 1e-4f);
    EXPECT_NEAR(durations[1], 6.0f, 1e-4f);
    // Timestamps are the running sum of the durations from 0, one more entry than there are
    // segments.
    EXPECT_EQ(detail::getTimestamps(three, {4.0f, 6.0f}), (std::vector<float>{0.0f, 4.0f, 10.0f}));
}

// areKeyframesValid sees the key frames alone. Each step below alters one thing on the same two
// key frames, so the order of the assignments matters: a check relies on what the earlier ones
// left set.
TEST(KeyframeTiming, ExplicitTimestampsMustRiseAndViewsHaveALength)
{
    KeyFrame first = at(glm::vec3(0));
    KeyFrame second = at(glm::vec3(1, 0, 0));
    // No key frames at all is a valid list, which is what lets an empty path count as fit for
    // saving.
    EXPECT_TRUE(detail::areKeyframesValid({}));
    second.timestamp = 0.0f;
    EXPECT_FALSE(detail::areKeyframesValid({first, second})) << "only the first may be at 0";
    first.timestamp = 0.0f;
    second.timestamp = 3.0f;
    EXPECT_TRUE(detail::areKeyframesValid({first, second}));
    // Both key frames now stand at 3 s: equal times are refused, not just falling ones, since a
    // segment between them would have no time to run in.
    first.timestamp = 3.0f;
    EXPECT_FALSE(detail::areKeyframesValid({first, second}));
    first.timestamp = -1.0f;
    EXPECT_FALSE(detail::areKeyframesValid({first}));
    // A zero vector has no direction, so no yaw or pitch can be taken from it.
    EXPECT_FALSE(detail::areKeyframesValid({at(glm::vec3(0), glm::vec3(0))}));
    // Comparisons with NaN are false, so a test for a negative time alone would let this value
    // through.
    first.timestamp = std::nanf("");
    EXPECT_FALSE(detail::areKeyframesValid({first})) << "a time that is no number";
    // Progress is held within 0 to 1, which is why sampling before the start or past the end gives
    // the end points.
    EXPECT_EQ(detail::getCameraPathProgress(1.5f), 1.0f);
    EXPECT_EQ(detail::getCameraPathProgress(-0.2f), 0.0f);
}

TEST(CameraOrientation, YawsUnwrapTheShortWayAndHalfTurnsFollowTheirNeighbours)
{
    // Each pair is (pitch, yaw) in radians. The pitch is held at 0, so the angular distances come
    // from the yaw alone.
    const auto unwrapped = [](std::vector<float> yaws) {
        std::vector<std::pair<float, float>> angles;
        for (const float yaw : yaws) {
            angles.emplace_back(0.0f, yaw);
        }
        return AngleCalculator(angles);
    };
    const float degree = Pi / 180.0f;
    // The raw difference is -340 degrees; the short way is +20, so the second control point
    // becomes 190 instead of -170. Control points may therefore leave the range of one turn, and
    // interpolating between them does not swing the long way back.
    const AngleCalculator across = unwrapped({170 * degree, -170 * degree});
    EXPECT_NEAR(across.getYawControlPoints()[1], 190.0 * degree, 1e-4);
    EXPECT_NEAR(across.getAngularDistances()[0], 20.0f * degree, 1e-4f);
    for (const float sign : {1.0f, -1.0f}) {
        // A turn before the half turn decides, whatever sign the half turn's minimal delta has.
        const AngleCalculator after = unwrapped({0.0f, 0.5f, 0.5f + sign * Pi});
        // With sign -1 the yaw is 0.5 - Pi, and one full turn added gives the same 0.5 + Pi as
        // with sign +1. Rounding makes the minimal delta of a half turn fall on either side, so
        // its own sign cannot be relied on.
        EXPECT_NEAR(after.getYawControlPoints()[2], 0.5 + Pi, 1e-3);
    }
    // Here the half turn comes first and has no turn before it, so the +0.5 after it gives the
    // direction.
    const AngleCalculator before = unwrapped({0.0f, Pi, Pi + 0.5f});
    EXPECT_GT(before.getYawControlPoints()[1], 0.0) << "the following positive turn decides";
    const AngleCalculator quarter = unwrapped({0.0f, Pi / 2});
    EXPECT_NEAR(quarter.getAngularDistances()[0], Pi / 2, 1e-4f);
    // With equal yaws the angular distance is the pitch change alone.
    const AngleCalculator pitch({{0.0f, 0.0f}, {0.3f, 0.0f}});
    EXPECT_NEAR(pitch.getAngularDistances()[0], 0.3f, 1e-4f);
    // A single orientation has no segment, hence no distances.
    EXPECT_TRUE(AngleCalculator({{0.1f, 0.2f}}).getAngularDistances().empty());

    // Straight down, x and z are both zero and the yaw is degenerate; a half turn of either sign
    // is accepted. Downward pitch is negative.
    const auto down = detail::getPitchYawControlPoints({at(glm::vec3(0), glm::vec3(0, -1, 0))});
    EXPECT_NEAR(down[0].first, -Pi / 2, 1e-5f);
    EXPECT_NEAR(std::fabs(down[0].second), Pi, 1e-5f);
    // The lengths 3 and 4 are summed from 0 into one distance per entry of the first list; the
    // values 2 and 5 do not enter the result.
    EXPECT_EQ(detail::getDistanceValues({0, 2, 5}, {3, 4}), (std::vector<double>{0, 3, 7}));
    // Without control points there is nothing to interpolate, and the result is the identity
    // rotation, not a failure.
    const glm::quat identity = AngleCalculator::GetOrientation(1.0, {}, {});
    EXPECT_NEAR(identity.w, 1.0f, 1e-6f);
}

TEST(VideoPathBuild, APathPassesThroughItsKeyFramesAtTheirTimes)
{
    std::vector<KeyFrame> keyframes = {at(glm::vec3(0, 1, 0)), at(glm::vec3(14, 1, 0)), at(glm::vec3(14, 1, 14))};
    VideoPath path(keyframes, std::nullopt, math::Easing::InOut, CameraMode::Steady);
    ASSERT_TRUE(path.isValidForRendering());
    EXPECT_EQ(path.getConstKeyframes().size(), 3u);
    // The duration follows the length of the curve, which bends towards the third key frame, so it
    // is compared with the measured segment length and not with 14 / 1.4.
    EXPECT_NEAR(path.getTimestamp(1), path.getSegmentLengths()[0] / 1.4f, 1e-3f);
    // An index past the last key frame gives the end time.
    EXPECT_FLOAT_EQ(path.getTimestamp(100), path.getDuration());
    for (size_t i = 0; i < keyframes.size(); ++i) {
        // Sampling takes two steps: the distance spline turns a time into a distance along the
        // path, and getPosition takes that distance as a fraction of the whole length. Passing the
        // fraction of time to getPosition would ignore the easing.
        const double distance = path.getDistanceSpline().evaluate(path.getTimestamp(i));
        const glm::vec3 position = path.getPosition(float(distance / path.getLength()));
        EXPECT_LT(glm::length(position - keyframes[i].position), 2e-2f) << "key frame " << i;
    }
    // Eased: the camera starts and stops at rest, and moves forward in between.
    EXPECT_NEAR(path.getDistanceSpline().getTangents().front(), 0.0, 1e-12);
    // Starts below 0 so that the first sample, at distance 0, passes; the 1e-9 leaves room for
    // rounding.
    double last = -1.0;
    for (double t = 0.0; t <= path.getDuration(); t += 0.1) {
        const double distance = path.getDistanceSpline().evaluate(t);
        EXPECT_GE(distance, last - 1e-9);
        last = distance;
    }

    const float natural = path.getDuration();
    // The new duration is stored at once but reaches the timing in updatePathFromKeyframes, so a
    // caller that needs it must rebuild first.
    path.setDuration(30.0f);
    EXPECT_EQ(path.getDuration(), natural) << "until the rebuild";
    path.updatePathFromKeyframes();
    EXPECT_NEAR(path.getDuration(), 30.0f, 1e-3f);
}

// The position curve's control points: none, an end point twice for one or two key frames, and
// from three on each end mirrored through its neighbour; the same under either name.
TEST(VideoPathBuild, TheControlPointsMirrorEachEndThroughItsNeighbour)
{
    const glm::vec3 a(1, 0, 0);
    const glm::vec3 b(3, 2, 0);
    const glm::vec3 c(3, 6, 1);
    struct Case {
        std::vector<KeyFrame> keyframes;
        std::vector<glm::vec3> expected;
    };
    // With three key frames the outer points are 2a - b = (-1, -2, 0) and 2c - b = (3, 10, 2).
    // These are small whole numbers, exact in float, so plain equality can be used.
    const std::vector<Case> cases{
        {{}, {}},
        {{at(a)}, {a, a}},
        {{at(a), at(b)}, {a, a, b, b}},
        {{at(a), at(b), at(c)}, {glm::vec3(-1, -2, 0), a, b, c, glm::vec3(3, 10, 2)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keyframes.size());
        EXPECT_EQ(detail::getSplineControlPoints(k.keyframes), k.expected);
        EXPECT_EQ(detail::getPositionSplineControlPoints(k.keyframes), k.expected);
    }
}

TEST(VideoPathBuild, EmptyOneAndInvalidPathsKeepTheirLastBuild)
{
    const VideoPath empty;
    // Saving needs valid key frames, and none is valid; rendering also needs a segment to travel,
    // which neither an empty path nor a single key frame has.
    EXPECT_TRUE(empty.isValidForSaving());
    EXPECT_FALSE(empty.isValidForRendering());
    EXPECT_EQ(empty.getDuration(), 0.0f);
    EXPECT_EQ(empty.getLength(), 0.0f);
    // Queries on an empty path answer with zeros or an empty optional, so a caller may ask before
    // any key frame exists.
    EXPECT_EQ(empty.getPosition(0.5f), glm::vec3(0.0f));
    EXPECT_FALSE(empty.getEndPosition());

    const VideoPath one({at(glm::vec3(1))}, std::nullopt, math::Easing::InOut, CameraMode::Steady);
    EXPECT_TRUE(one.isValidForSaving());
    EXPECT_FALSE(one.isValidForRendering());

    VideoPath path({at(glm::vec3(0)), at(glm::vec3(14, 0, 0))}, std::nullopt, math::Easing::InOut, CameraMode::Steady);
    EXPECT_NEAR(path.getDuration(), 10.0f, 1e-3f);
    // getKeyframes hands out the list for editing, and the built curve does not follow until the
    // update. With an invalid list the update leaves the earlier curve and times in place, while
    // isValidForSaving already reports the edited list.
    path.getKeyframes()[1].lookAt = glm::vec3(0.0f);
    path.updatePathFromKeyframes();
    EXPECT_FALSE(path.isValidForSaving());
    EXPECT_NEAR(path.getDuration(), 10.0f, 1e-3f) << "the last valid build";

    KeyFrame a = at(glm::vec3(1, 2, 3));
    KeyFrame b = a;
    // Key frames compare with a tolerance, and 5e-5 lies inside it. An hour set on one side only
    // is a difference, whatever its value.
    b.position.x += 5e-5f;
    EXPECT_EQ(a, b);
    b.hour = 3.0f;
    EXPECT_NE(a, b);
    VideoPath c({a}, std::nullopt, math::Easing::InOut, CameraMode::Steady);
    VideoPath d = c;
    d.setSplineInterpolationFunction(math::SplineInterpolation::CatmullRom);
    EXPECT_EQ(c, d) << "the interpolation function is not compared";
}

} // namespace vistrel::renderer::capture::video_path_test

namespace vistrel::renderer::capture::video_path_test {

TEST(VideoPathSampling, TheCameraPassesItsKeyFramesAtTheirTimesWithContinuousVelocity)
{
    KeyFrame a = at(glm::vec3(0, 1, 0), direction(0.0f));
    KeyFrame b = at(glm::vec3(10, 1, 0), direction(Pi / 2));
    KeyFrame c = at(glm::vec3(10, 1, 10), direction(Pi));
    a.timestamp = 0.0f;
    b.timestamp = 4.0f;
    c.timestamp = 10.0f;
    const VideoPath path({a, b, c}, std::nullopt, math::Easing::InOut, CameraMode::Steady);
    ASSERT_TRUE(path.isValidForRendering());
    ASSERT_NEAR(path.getDuration(), 10.0f, 1e-4f);
    // getCameraParams takes the fraction of the duration, not seconds; at 10 s in all, 4 s becomes
    // 0.4.
    const auto positionAt = [&](float seconds) {
        const CameraParams params = path.getCameraParams(seconds / path.getDuration());
        return glm::vec3(params.position[0], params.position[1], params.position[2]);
    };
    for (const KeyFrame& k : {a, b, c}) {
        EXPECT_LT(glm::length(positionAt(*k.timestamp) - k.position), 2e-2f) << "at " << *k.timestamp << " s";
        const glm::quat q = path.getCamOrientation(*k.timestamp / path.getDuration());
        // A dot product above 0.999 keeps the view within about 2.6 degrees of the key frame's.
        EXPECT_GT(glm::dot(q * glm::vec3(0, 0, -1), k.lookAt), 0.999f);
    }
    // The velocity has no jumps: neighbouring steps of 0.05 s differ little, also across the
    // key frame at 4 s.
    const float step = 0.05f;
    float largestChange = 0.0f;
    // Two neighbouring steps are compared, from s to s + step and on to s + 2 * step; the
    // condition keeps the last sample on the path, where clamping at the end cannot distort the
    // speed.
    for (float s = step; s + 2 * step <= 10.0f; s += step) {
        const glm::vec3 v0 = (positionAt(s + step) - positionAt(s)) / step;
        const glm::vec3 v1 = (positionAt(s + 2 * step) - positionAt(s + step)) / step;
        largestChange = std::max(largestChange, glm::length(v1 - v0));
    }
    // The legs average 10 / 4 = 2.5 and about 10 / 6 = 1.7 units per second at a right angle. Run
    // straight at these speeds, the velocity would change by about 3 at the key frame, far over
    // the limit.
    EXPECT_LT(largestChange, 0.5f) << "a jump in the camera's velocity";
    // At the leg's average of 2.5 units per second the camera would cover 0.05 in these 0.02 s,
    // five times the limit.
    EXPECT_LT(glm::length(positionAt(0.0f) - positionAt(0.02f)), 0.01f) << "eased: starts at rest";
    // Past the end the camera stays at the end.
    EXPECT_LT(glm::length(positionAt(13.0f) - c.position), 2e-2f);
}

TEST(VideoPathSampling, OptionalValuesBlendBetweenTheKeyFramesThatCarryThem)
{
    KeyFrame a = at(glm::vec3(0, 0, 0));
    KeyFrame b = at(glm::vec3(7, 0, 0));
    KeyFrame c = at(glm::vec3(14, 0, 0));
    // The middle key frame has no hour and is skipped: the blend runs from 22 forward by four
    // hours, so half way is 24, returned as 0.
    a.hour = 22.0f;
    c.hour = 2.0f;
    // Focus blends by ratio: half way from 1 to 100 is 10, where a linear blend would give 50.5.
    a.focalPoint = 1.0f;
    c.focalPoint = 100.0f;
    b.fieldOfView = 1.0f;
    // Without easing, the middle key frame is half way in time as well as in distance, so the
    // expected values are plain midpoints.
    const VideoPath path({a, b, c}, std::nullopt, math::Easing::None, CameraMode::Steady);
    const float middle = path.getTimestamp(1) / path.getDuration();
    EXPECT_NEAR(*path.getTimeOfDay(middle), 0.0f, 1e-3f) << "forward through midnight";
    EXPECT_NEAR(*path.getFocalDistance(middle), 10.0f, 1e-2f);
    EXPECT_FLOAT_EQ(*path.getFieldOfView(0.0f), 1.0f) << "held before the only key frame with one";
    EXPECT_FLOAT_EQ(*path.getFieldOfView(1.0f), 1.0f);
    EXPECT_FALSE(VideoPath().getTimeOfDay(0.5f));
    // A time exactly on a key frame belongs to the segment that begins there, with fraction 0, and
    // not to the end of the one before.
    const auto [segment, fraction] = path.getSegmentNumberAndProgress(path.getTimestamp(1));
    EXPECT_EQ(segment, 1u);
    EXPECT_EQ(fraction, 0.0f);
}

TEST(VideoPathSampling, AKeyFrameNearAPointIsTakenNotBeforeTheGivenTime)
{
    // Along x for 10 s, then along z for 10 s; the hour runs from 10 to 20.
    KeyFrame a = at(glm::vec3(0, 0, 0), direction(-Pi / 2));
    KeyFrame b = at(glm::vec3(10, 0, 0), direction(-Pi / 2));
    KeyFrame c = at(glm::vec3(10, 0, 10), direction(Pi));
    a.timestamp = 0.0f;
    b.timestamp = 10.0f;
    c.timestamp = 20.0f;
    a.hour = 10.0f;
    c.hour = 20.0f;
    // Both legs run at about 1 unit per second, so distance along the path can be read as seconds:
    // (10, 0, 7) is reached at 10 + 7 = 17 s.
    const VideoPath path({a, b, c}, std::nullopt, math::Easing::None, CameraMode::Steady);
    ASSERT_TRUE(path.isValidForRendering());
    struct Case {
        const char* what;
        glm::vec3 point;
        float time;
        glm::vec3 position;
        float timestamp;
    };
    // The point {5, 0, 1} shows the time limit: from 0 s its nearest place is (5, 0, 0) at 5 s,
    // but from 12 s on that place is gone, and on the rest of the second leg the closest is where
    // the camera is at that moment, (10, 0, 2).
    const Case cases[] = {
        {"the first pass of the point", {5, 0, 1}, 0.0f, {5, 0, 0}, 5.0f},
        {"a point passed before the time: the camera's place then", {5, 0, 1}, 12.0f, {10, 0, 2}, 12.0f},
        {"a point passed after the time", {11, 0, 7}, 5.0f, {10, 0, 7}, 17.0f},
        {"a time before the start counts from the start", {0, 0, -1}, -3.0f, {0, 0, 0}, 0.0f},
        {"a time past the end: the end", {0, 0, 0}, 50.0f, {10, 0, 10}, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyFrame k = path.getInterpolatedKeyframe(c.point, c.time);
        ASSERT_TRUE(k.timestamp);
        // The curve rounds the corner and bulges at its ends: near, not on, the straight legs.
        EXPECT_LT(glm::length(k.position - c.position), 0.8f);
        EXPECT_NEAR(*k.timestamp, c.timestamp, 0.4f);
        // No tolerance here: the time is first clamped to 0 to 20 s, and the result may not lie
        // even slightly before it.
        EXPECT_GE(*k.timestamp, std::clamp(c.time, 0.0f, 20.0f)) << "never before the time";
        const float progress = *k.timestamp / path.getDuration();
        const CameraParams there = path.getCameraParams(progress);
        EXPECT_LT(glm::length(k.position - glm::vec3(there.position[0], there.position[1], there.position[2])), 0.05f)
            << "the path's place at the key frame's time";
        ASSERT_TRUE(k.hour);
        // The blended values must belong to the returned time: at 17 s the hour is 10 + 17 / 2 =
        // 18.5.
        EXPECT_NEAR(*k.hour, *path.getTimeOfDay(progress), 1e-4f);
        EXPECT_FALSE(k.fieldOfView) << "no key frame carries one";
        EXPECT_FALSE(k.focalPoint);
        EXPECT_GT(glm::dot(k.lookAt, path.getCamOrientation(progress) * glm::vec3(0, 0, -1)), 0.9999f);
    }
    // A missing timestamp counts as -1 and fails, so even a time that is no number has to give a
    // key frame with a timestamp.
    EXPECT_FALSE(path.getInterpolatedKeyframe(glm::vec3(1), std::nanf("")).timestamp.value_or(-1.0f) < 0.0f);
}

TEST(VideoPathSampling, TheShakyCameraMovesByTheTimeAloneAndMostInTheMiddle)
{
    const std::vector<KeyFrame> keyframes = {at(glm::vec3(0)), at(glm::vec3(14, 0, 0))};
    const VideoPath steady(keyframes, std::nullopt, math::Easing::InOut, CameraMode::Steady);
    const VideoPath shaky(keyframes, std::nullopt, math::Easing::InOut, CameraMode::Shaky);
    // Two separate calls at one progress must agree exactly, so the shake may not keep state
    // between calls; a frame rendered twice then looks the same.
    const CameraParams a = shaky.getCameraParams(0.5f);
    const CameraParams b = shaky.getCameraParams(0.5f);
    EXPECT_EQ(a.position[0], b.position[0]) << "the same moment, the same shake";
    const CameraParams still = steady.getCameraParams(0.5f);
    // The path runs along x, so a difference in y comes from the shake and not from the travel.
    EXPECT_NE(a.position[1], still.position[1]);
    // Progress scales the noise and seconds pick its shape: at progress 0 it has 0.3 of the full
    // strength, at 0.5 all of it. The seconds stay at 3 in both checks, so just the strength
    // differs.
    EXPECT_NEAR(glm::length(detail::getPositionNoise(0.0f, 3.0f, CameraMode::Shaky)),
                0.3f * glm::length(detail::getShakyPosition(3.0f, 1.0f)), 1e-6f);
    EXPECT_NEAR(glm::length(detail::getPositionNoise(0.5f, 3.0f, CameraMode::Shaky)),
                glm::length(detail::getShakyPosition(3.0f, 1.0f)), 1e-6f);
    EXPECT_EQ(detail::getPositionNoise(0.5f, 3.0f, CameraMode::Steady), glm::vec3(0.0f));
    const CameraParams nan = shaky.getCameraParams(std::nanf(""));
    EXPECT_FALSE(std::isnan(nan.position[0]));
}

} // namespace vistrel::renderer::capture::video_path_test
