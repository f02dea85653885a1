// The interface's date records: the constructor fills each field (the place narrowed to single
// precision), records compare by all their bytes, and the older record sets the date or the sun
// vector as its sun mode says.

#include "api/public/TimeData.h"

#include "cvars/CVarRegistry.h"

#include <gtest/gtest.h>

namespace vistrel::renderer::world {
namespace time_data_record_test {

TEST(TimeDataRecord, ConstructorFillsEveryFieldAndEqualityTakesEveryByte)
{
    const vistrel::api::Vec<3, float> up{{0.0f, 1.0f, 0.0f}};
    const TimeData a(14.5f, 3, 5, 2024, SUN_FROM_VECTOR, up, 16.3725042, 48.2083537, 1.0f);
    EXPECT_EQ(a.hour, 14.5f);
    EXPECT_EQ(a.day, 3);
    EXPECT_EQ(a.month, 5);
    EXPECT_EQ(a.year, 2024);
    EXPECT_EQ(a.sunMode, SUN_FROM_VECTOR);
    EXPECT_EQ(a.sunDirection[1], 1.0f);
    EXPECT_EQ(a.longitude, static_cast<float>(16.3725042));
    EXPECT_EQ(a.latitude, static_cast<float>(48.2083537));
    EXPECT_EQ(a.timeZone, 1.0f);

    TimeData b = a;
    EXPECT_TRUE(a == b);
    b.sunDirection[2] = 0.5f;
    EXPECT_TRUE(a != b) << "records that differ only in the sun direction";
    EXPECT_TRUE(TimeData() == TimeData());
}

TEST(TimeDataRecord, TheOlderRecordSetsDateOrSunVector)
{
    CVarRegistry registry;
    TimeDataDeprecated record;
    record.day = 12;
    record.month = 3;
    record.year = 2020;
    record.hour = 9.25f;
    record.sunVec[0] = 1.0f;
    record.setAsCurrent(registry);
    EXPECT_EQ(registry.g_day.value, 12);
    EXPECT_EQ(registry.g_month.value, 3);
    EXPECT_EQ(registry.g_year.value, 2020);
    EXPECT_EQ(registry.g_hour.value, 9.25f);
    EXPECT_EQ(registry.g_sunVec.value, glm::vec3(0.0f, 1.0f, 0.0f)) << "sun mode 0 leaves the vector";

    record.sunMode = SUN_FROM_VECTOR;
    record.day = 20;
    record.setAsCurrent(registry);
    EXPECT_EQ(registry.g_sunVec.value, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(registry.g_day.value, 12) << "sun mode 1 leaves the date";

    record.sunMode = 7;
    record.sunVec[0] = 0.0f;
    record.setAsCurrent(registry);
    EXPECT_EQ(registry.g_sunVec.value, glm::vec3(1.0f, 0.0f, 0.0f)) << "another sun mode sets nothing";
}

} // namespace time_data_record_test
} // namespace vistrel::renderer::world
