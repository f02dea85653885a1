/*
 * Checks the sun direction computed from date, hour, time zone and place against tabulated
 * positions, then the stateful object that keeps it. The first cases call static functions; the
 * fixture cases build a TimeOfDay on a registry of console variables, so a change can enter by a
 * setter or by an emitted variable and is read back on both sides. The sun mode tells whether the
 * direction follows place and time or an explicit vector, and a pinned vector holds against later
 * hours and vectors. Counters on three signals show when the sun changed, jumped or settled, which
 * depends on the size of the turn and on the frame ends between changes.
 */
#include "world/time/TimeOfDay.h"

#include "cvars/CVarRegistry.h"

#include <gtest/gtest.h>

#include <cereal/archives/binary.hpp>

#include <cmath>
#include <sstream>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

using namespace vistrel::renderer;
using WorldSunMode = vistrel::renderer::world::SunMode;
using vistrel::renderer::world::TimeOfDay;

namespace {

float degrees(float radians)
{
    return radians * 57.29578f;
}

// Elevation above the horizon in degrees.
float elevationOf(const glm::vec3& sun)
{
    // Y points up and the vector has unit length, so y is the sine of the elevation; a y beyond 1
    // would give NaN.
    return degrees(std::asin(sun.y));
}

// Compass azimuth in degrees: 0 north, 90 east, 180 south.
float azimuthOf(const glm::vec3& sun)
{
    // North is -z and east is +x, so a sun at +z gives atan2(0, -1), 180 degrees. The western half
    // comes out negative and is shifted up by the next line: a sun at -x gives -90, which becomes
    // 270.
    float a = degrees(std::atan2(sun.x, -sun.z));
    return a < 0.0f ? a + 360.0f : a;
}

} // namespace

struct SolarCase {
    // Becomes part of the test's name, so it must be unique and hold letters, digits or
    // underscores, as gtest requires.
    std::string name;
    int year, month, day;
    // Local clock time and its offset from UTC, both in hours. New York lies 74.006 / 15 = 4.93
    // hours west, so on a clock at -4 the sun culminates near 12.93, plus about 0.03 for the
    // equation of time: 12.96.
    float hour, timeZone;
    double latitude, longitude;
    float elevation, azimuth; // published values, degrees
    // Applies to the elevation; the azimuth has its own fixed limit of one degree.
    float tolerance; // degrees
};

namespace {

// Published solar positions: noon elevations 90 - |latitude - declination| at the solstices and
// the equinox, and the sun crossing the meridian at the published solar noon (equation of time
// +16.4 min on 3 November, -14.2 min on 11 February; declinations -15.2 and -14.2 degrees).
const SolarCase SOLAR_CASES[] = {
    {"GreenwichJuneSolstice", 2021, 6, 21, 12.03f, 0.0f, 51.4769, 0.0, 61.96f, 180.0f, 0.3f},
    {"GreenwichDecemberSolstice", 2021, 12, 21, 11.97f, 0.0f, 51.4769, 0.0, 15.10f, 180.0f, 0.3f},
    {"NewYorkSummerLocalClock", 2021, 6, 21, 12.96f, -4.0f, 40.7128, -74.0060, 72.72f, 180.0f, 0.5f},
    {"SydneyDecemberNorthernSun", 2021, 12, 22, 12.89f, 11.0f, -33.8688, 151.2093, 79.57f, 0.0f, 0.6f},
    {"GreenwichNovemberSolarNoonEarly", 2021, 11, 3, 11.727f, 0.0f, 51.4769, 0.0, 23.32f, 180.0f, 0.4f},
    {"GreenwichFebruarySolarNoonLate", 2021, 2, 11, 12.237f, 0.0f, 51.4769, 0.0, 24.33f, 180.0f, 0.4f},
};

} // namespace

class PublishedSunPosition : public ::testing::TestWithParam<SolarCase> {};

TEST_P(PublishedSunPosition, MatchesWithinTolerance)
{
    const SolarCase& c = GetParam();
    // Longitude goes in before latitude, the reverse of the table's order and of setLocation. Both
    // are plain numbers, so a swap would compile unnoticed.
    const glm::vec3 sun =
        TimeOfDay::CalculateSunVec(c.timeZone, c.year, c.month, c.day, c.hour, c.longitude, c.latitude, 0.0f);
    // elevationOf and azimuthOf read the components as a unit vector, so the length is checked as
    // well.
    EXPECT_NEAR(glm::length(sun), 1.0f, 1e-5f);
    EXPECT_NEAR(elevationOf(sun), c.elevation, c.tolerance);
    float azimuthError = std::fabs(azimuthOf(sun) - c.azimuth);
    // Takes the shorter way round the circle: where 0 is expected, 359.5 is wrong by 0.5 degrees
    // and not by 359.5.
    azimuthError = std::fmin(azimuthError, 360.0f - azimuthError);
    // Near the zenith the azimuth turns quickly; compare the horizontal offset instead.
    EXPECT_LT(azimuthError * std::cos(std::asin(sun.y)), 1.0f) << "azimuth " << azimuthOf(sun);
}

INSTANTIATE_TEST_SUITE_P(SolarTable, PublishedSunPosition, ::testing::ValuesIn(SOLAR_CASES),
                         [](const auto& info) { return info.param.name; });

TEST(SunVector, FollowsTheDayAtFiftyNorth)
{
    // At 6 and 18 hours z is negative, since an August sun rises and sets north of the east-west
    // line. The small positive x at noon is right too: on this date the sun crosses the meridian
    // some six minutes after 12.
    const struct {
        float hour;
        glm::vec3 expected;
    } rows[] = {
        {12.0f, {0.026f, 0.847f, 0.531f}},
        {6.0f, {0.951f, 0.219f, -0.218f}},
        {18.0f, {-0.952f, 0.251f, -0.177f}},
    };
    for (const auto& row : rows) {
        const glm::vec3 sun = TimeOfDay::CalculateSunVec(0.0f, 2017, 8, 1, row.hour, 0.0, 50.0, 0.0f);
        EXPECT_NEAR(sun.x, row.expected.x, 0.002f) << row.hour;
        EXPECT_NEAR(sun.y, row.expected.y, 0.002f) << row.hour;
        EXPECT_NEAR(sun.z, row.expected.z, 0.002f) << row.hour;
    }
}

TEST(SunVector, HoursWrapIntoTheDayAndBackIntoThePreviousOne)
{
    const auto sun = [](int day, float hour) {
        return TimeOfDay::CalculateSunVec(0.0f, 2017, 8, day, hour, 0.0, 50.0, 0.0f);
    };
    // The two directions are not alike: hour 25 wraps to hour 1 of the same date, while hour -1
    // belongs to the day before. One day turns the early August sun by roughly 0.004 in vector
    // length, so both limits can tell neighbouring dates apart.
    EXPECT_LT(glm::length(sun(1, 25.0f) - sun(1, 1.0f)), 1e-6f);
    EXPECT_LT(glm::length(sun(2, -1.0f) - sun(1, 23.0f)), 1e-3f);
}

TEST(SunVector, NorthRotationTurnsTheSunAboutTheVertical)
{
    const glm::vec3 south = TimeOfDay::CalculateSunVec(0.0f, 2021, 6, 21, 12.03f, 0.0, 51.4769, 0.0f);
    const glm::vec3 turned = TimeOfDay::CalculateSunVec(0.0f, 2021, 6, 21, 12.03f, 0.0, 51.4769, glm::half_pi<float>());
    // A turn about the vertical cannot alter the elevation, so y must stay.
    EXPECT_NEAR(turned.y, south.y, 1e-5f);
    // -northRotation about +y: the southern sun (+z) moves to -x.
    EXPECT_NEAR(turned.x, -south.z, 2e-3f);
}

TEST(SunVector, HourWithinDay)
{
    EXPECT_FLOAT_EQ(TimeOfDay::CalculateHourWithinDay(-1.0f), 23.0f);
    // Whole days are taken off, however many: 49 - 2 * 24 = 1.
    EXPECT_FLOAT_EQ(TimeOfDay::CalculateHourWithinDay(49.0f), 1.0f);
    EXPECT_FLOAT_EQ(TimeOfDay::CalculateHourWithinDay(12.5f), 12.5f);
}

class TimeOfDayFixture : public ::testing::Test {
protected:
    struct Counts {
        int changed = 0;
        int jumped = 0;
        int settled = 0;
        // The direction as seen from inside the jump handler, which shows whether the signal comes
        // before or after the new vector is in place.
        glm::vec3 sunDuringJump{0.0f};
    };

    void SetUp() override
    {
        // Connected after the TimeOfDay has been built, so nothing signalled during its
        // construction is counted.
        time.sunChangedSignal.create_connection([this]() { ++counts.changed; }, &slot);
        time.sunJumpedSignal.create_connection(
            [this]() {
                ++counts.jumped;
                counts.sunDuringJump = time.getSunVec();
            },
            &slot);
        time.sunSettledSignal.create_connection([this]() { ++counts.settled; }, &slot);
    }

    // The order of these members matters: time is built from registry and must be destroyed before
    // it, and the slot, declared after time, goes before the signals it is connected to.
    CVarRegistry registry;
    TimeOfDay time{registry};
    lsignal::slot slot;
    Counts counts;
};

TEST_F(TimeOfDayFixture, StartValuesAreMirroredIntoTheVariables)
{
    EXPECT_FLOAT_EQ(registry.g_latitude.value, 50.0f);
    EXPECT_FLOAT_EQ(registry.g_longitude.value, 12.0f);
    EXPECT_EQ(registry.g_year.value, 2017);
    EXPECT_EQ(registry.g_month.value, 8);
    EXPECT_EQ(registry.g_day.value, 1);
    // Exact equality is meant: the variable mirrors the same floats and not a direction worked out
    // again.
    EXPECT_EQ(registry.g_sunVec.value, time.getSunVec());
    EXPECT_EQ(time.getSunMode(), WorldSunMode::PlaceAndTime);
    EXPECT_GT(time.getSunVec().y, 0.5f);
}

TEST_F(TimeOfDayFixture, SameDateChangesNothingButLeavesExplicitMode)
{
    // The arguments are day, month, year, whereas CalculateSunVec takes the year first. This is
    // the start date, so no signal is due.
    time.setDate(1, 8, 2017);
    EXPECT_EQ(counts.changed, 0);

    time.applySunVec({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(time.getSunMode(), WorldSunMode::Explicit);
    const int before = counts.changed;
    // The date is equal again, but the mode is now explicit. A shortcut for equal dates must
    // therefore look at the mode as well, or the sun would stay on the explicit vector.
    time.setDate(1, 8, 2017);
    EXPECT_EQ(time.getSunMode(), WorldSunMode::PlaceAndTime);
    EXPECT_GT(counts.changed, before);
}

TEST_F(TimeOfDayFixture, DayVariableSetToItsValueLeavesExplicitMode)
{
    time.applySunVec({0.0f, 1.0f, 0.0f});
    // The value stays the same, yet the emitted set must reach the TimeOfDay; skipping equal
    // values would leave the explicit mode in force.
    registry.g_day.set(registry.g_day.value, SignalingMode::Emit);
    EXPECT_EQ(time.getSunMode(), WorldSunMode::PlaceAndTime);
}

TEST_F(TimeOfDayFixture, ConsoleVariablesMoveTheSun)
{
    registry.g_hour.set(18.0f, SignalingMode::Emit);
    EXPECT_FLOAT_EQ(time.getHour(), 18.0f);
    EXPECT_TRUE(time.timeChangedThisFrame());
    registry.g_latitude.set(-33.0f, SignalingMode::Emit);
    EXPECT_FLOAT_EQ(time.getLatitude(), -33.0f);
    registry.g_timezone.set(2.0f, SignalingMode::Emit);
    EXPECT_FLOAT_EQ(time.getTimeZone(), 2.0f);
    // Date and longitude are still the start values; the other three inputs are those set through
    // the variables.
    const glm::vec3 expected = TimeOfDay::CalculateSunVec(2.0f, 2017, 8, 1, 18.0f, 12.0, -33.0, 0.0f);
    EXPECT_LT(glm::length(time.getSunVec() - expected), 1e-5f);
    EXPECT_EQ(registry.g_sunVec.value, time.getSunVec());
}

TEST_F(TimeOfDayFixture, LongitudeDifferingByFullTurnIsTheSamePlace)
{
    // 372 degrees folds back to the start longitude of 12, so the place is unchanged and the frame
    // is not marked.
    time.setLocation(50.0, 12.0 + 360.0);
    EXPECT_FLOAT_EQ(time.getLongitude(), 12.0f);
    EXPECT_FALSE(time.timeChangedThisFrame());
}

TEST_F(TimeOfDayFixture, ExplicitDirectionGivesPhiAndHour)
{
    time.applySunVec({0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(time.getPhi(), 0.0f, 1e-6f);
    EXPECT_NEAR(time.getHour(), 12.0f, 1e-4f);
    // The hour is derived from the direction. Overhead is phi 0 and noon; a quarter turn towards
    // east is 24 / 4 = 6 hours before it, hence 6.
    time.applySunVec({1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(time.getPhi(), glm::half_pi<float>(), 1e-6f);
    EXPECT_NEAR(time.getHour(), 6.0f, 1e-4f);
    EXPECT_LT(glm::length(time.getSunVec() - glm::vec3(1.0f, 0.0f, 0.0f)), 1e-5f);
}

TEST_F(TimeOfDayFixture, SmallTurnsChangeLargeTurnsJumpFirst)
{
    time.applySunVec({0.0f, 1.0f, 0.0f});
    // The first vector may itself have been a large turn from the start direction, so counting
    // begins after it.
    counts = {};
    const glm::vec3 start = time.getSunVec();

    const float five = glm::radians(5.0f);
    time.applySunVec({0.0f, std::cos(five), std::sin(five)});
    EXPECT_EQ(counts.changed, 1);
    EXPECT_EQ(counts.jumped, 0);

    // The name gives the size of the turn: 25 degrees is 20 beyond the 5 already applied, and the
    // jump is judged by that step.
    const float twenty = glm::radians(25.0f);
    const glm::vec3 beforeJump = time.getSunVec();
    time.applySunVec({0.0f, std::cos(twenty), std::sin(twenty)});
    EXPECT_EQ(counts.jumped, 1);
    EXPECT_EQ(counts.changed, 2);
    // The handler still saw the old direction, so the jump is signalled before the vector is
    // replaced.
    EXPECT_EQ(counts.sunDuringJump, beforeJump);
    EXPECT_NE(beforeJump, start);

    // A shift of 1e-8 is below what a float near 1 can resolve; so slight a turn must send no
    // signal.
    time.applySunVec(time.getSunVec() + glm::vec3(1e-8f));
    EXPECT_EQ(counts.changed, 2);
}

TEST_F(TimeOfDayFixture, PinnedSunKeepsItsHourButFollowsTheDate)
{
    time.setFixedSunVec({0.0f, 1.0f, 0.0f});
    const float hour = time.getHour();
    // While pinned, a new hour is refused and the variable is put back to match, so the console
    // does not show an hour that is not in use.
    time.setHour(18.0f);
    EXPECT_FLOAT_EQ(time.getHour(), hour);
    EXPECT_FLOAT_EQ(registry.g_hour.value, hour);
    registry.g_sunVec.set({1.0f, 0.0f, 0.0f}, SignalingMode::Emit);
    EXPECT_LT(glm::length(time.getSunVec() - glm::vec3(0.0f, 1.0f, 0.0f)), 1e-5f);

    const glm::vec3 pinned = time.getSunVec();
    // Unlike the hour and the vector, a date gets through the pin.
    time.setDate(21, 12, 2017);
    EXPECT_EQ(time.getSunMode(), WorldSunMode::PlaceAndTime);
    EXPECT_NE(time.getSunVec(), pinned);
}

TEST_F(TimeOfDayFixture, SkyBoxSwitchedOffReleasesThePin)
{
    time.setHour(9.0f);
    time.setFixedSunVec({0.0f, 1.0f, 0.0f});
    registry.r_skyBoxFromFile.set(true, SignalingMode::Emit);
    // Turning the variable off is what releases the pin, so it is turned on first. The hour set
    // before the pin is in force afterwards.
    registry.r_skyBoxFromFile.set(false, SignalingMode::Emit);
    EXPECT_FALSE(time.hasFixedSunVec());
    EXPECT_FLOAT_EQ(time.getHour(), 9.0f);
    EXPECT_EQ(time.getSunMode(), WorldSunMode::PlaceAndTime);
}

TEST_F(TimeOfDayFixture, SunSettlesAtTheFirstQuietFrameEnd)
{
    time.postUpdate();
    time.setHour(15.0f);
    time.postUpdate();
    // The frame in which the hour changed is not quiet: its end clears the mark, and the next end
    // without a change reports the settled sun, once.
    EXPECT_EQ(counts.settled, 0);
    EXPECT_FALSE(time.timeChangedThisFrame());
    time.postUpdate();
    EXPECT_EQ(counts.settled, 1);
    time.postUpdate();
    EXPECT_EQ(counts.settled, 1);
}

TEST_F(TimeOfDayFixture, ChangeFactorFollowsTheTurn)
{
    glm::vec3 previous = glm::normalize(time.getSunVec());
    EXPECT_EQ(time.updateSunVectorAndGetChangeFactor(previous), 1.0f);

    const glm::vec3 axis = glm::normalize(glm::cross(previous, glm::vec3(1.0f, 0.0f, 0.0f)));
    // Rotates by 0.01 radians about the axis. Because the axis is perpendicular to the vector, the
    // cosine and sine terms are the whole of Rodrigues' formula.
    previous = glm::normalize(previous * std::cos(0.01f) + glm::cross(axis, previous) * std::sin(0.01f));
    EXPECT_NEAR(time.updateSunVectorAndGetChangeFactor(previous), std::exp(-2.0f), 2e-3f);
    // The argument is also an output: it now holds the current direction, so the next call
    // measures from there.
    EXPECT_EQ(previous, glm::normalize(time.getSunVec()));
}

TEST_F(TimeOfDayFixture, SkyRotationTakesTheSunToTheVertical)
{
    const glm::vec3 up = time.getSkyRotation() * time.getSunVec();
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
    time.applySunVec({1.0f, 0.0f, 0.0f});
    // For a sun on the horizon the sky stays unrotated; the rule checked above would ask for a
    // quarter turn.
    EXPECT_EQ(time.getSkyRotation(), glm::mat3(1.0f));
}

TEST_F(TimeOfDayFixture, WorldRecordRoundTrips)
{
    time.setDate(3, 11, 2021);
    time.setLocation(-33.5, 151.25);
    time.setTimeZone(11.0f);
    time.setHour(7.25f);
    std::stringstream stream;
    {
        cereal::BinaryOutputArchive out(stream);
        out(time);
    }
    // Fixes the size of the record at 60 bytes, so adding or widening a stored field shows up
    // here.
    EXPECT_EQ(stream.str().size(), 4u + 56u);

    CVarRegistry otherRegistry;
    TimeOfDay other(otherRegistry);
    int changed = 0;
    lsignal::slot otherSlot;
    other.sunChangedSignal.create_connection([&]() { ++changed; }, &otherSlot);
    {
        cereal::BinaryInputArchive in(stream);
        in(other);
    }
    // Loading replaces all values and then announces once, not once for each field.
    EXPECT_EQ(changed, 1);
    EXPECT_FLOAT_EQ(other.getHour(), 7.25f);
    EXPECT_EQ(other.getDay(), 3);
    EXPECT_EQ(other.getMonth(), 11);
    EXPECT_EQ(other.getYear(), 2021);
    EXPECT_FLOAT_EQ(other.getLatitude(), -33.5f);
    EXPECT_FLOAT_EQ(other.getLongitude(), 151.25f);
    EXPECT_FLOAT_EQ(other.getTimeZone(), 11.0f);
    EXPECT_EQ(other.getSunMode(), WorldSunMode::PlaceAndTime);
    EXPECT_EQ(other.getSunVec(), time.getSunVec());
    EXPECT_FLOAT_EQ(otherRegistry.g_hour.value, 7.25f);
}

TEST_F(TimeOfDayFixture, InterfaceRecordReachesTheTimeOfDayThroughTheVariables)
{
    TimeData data;
    data.sunMode = SUN_FROM_DATE;
    data.day = 21;
    data.month = 6;
    data.year = 2021;
    data.hour = 10.5f;
    // The record is given to the registry alone; the TimeOfDay hears of it through the variables'
    // signals.
    vistrel::renderer::world::SetAsCurrent(data, registry);
    EXPECT_EQ(time.getDay(), 21);
    EXPECT_EQ(time.getMonth(), 6);
    EXPECT_FLOAT_EQ(time.getHour(), 10.5f);
    const TimeData back = vistrel::renderer::world::GetFromCVarRegistry(registry);
    EXPECT_EQ(back.year, 2021);
    EXPECT_FLOAT_EQ(back.hour, 10.5f);
    EXPECT_FLOAT_EQ(back.latitude, 50.0f);

    data.sunMode = SUN_FROM_VECTOR;
    data.sunDirection[0] = 0.0f;
    data.sunDirection[1] = 0.0f;
    data.sunDirection[2] = 1.0f;
    // The record still carries the date from above, but its mode now selects the vector, which
    // puts the TimeOfDay into explicit mode.
    vistrel::renderer::world::SetAsCurrent(data, registry);
    EXPECT_EQ(time.getSunMode(), WorldSunMode::Explicit);
    EXPECT_LT(glm::length(time.getSunVec() - glm::vec3(0.0f, 0.0f, 1.0f)), 1e-5f);
    EXPECT_EQ(time.getAPITimeData().sunMode, SUN_FROM_VECTOR);
}
