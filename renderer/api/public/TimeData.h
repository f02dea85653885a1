#pragma once

// The sun's date and place: either date, hour and time zone (sun mode 0) or an explicit unit
// vector towards the sun (sun mode 1). Two records are equal when all their bytes are.

#include "VistrelValueTypes.h"

#include <cstdint>

namespace vistrel::renderer {
class CVarRegistry;
}

enum SunMode : int32_t {
    SUN_FROM_DATE = 0,
    SUN_FROM_VECTOR = 1,
};

struct TimeData {
    TimeData() = default;
    // Each argument into its field; longitude and latitude narrowed to single precision.
    TimeData(float hour, int32_t day, int32_t month, int32_t year, SunMode sunMode,
             const vistrel::api::Vec<3, float>& sunDirection, double longitude, double latitude, float timeZone);

    SunMode sunMode = SUN_FROM_DATE;
    // Day of the month counted from 0.
    int32_t day = 0;
    int32_t month = 8;
    int32_t year = 2015;
    float hour = 0.0f;
    // Offset from GMT in hours.
    float timeZone = 0.0f;
    float longitude = 12.0f;
    float latitude = 50.0f;
    float sunDirection[3] = {0.0f, 0.0f, 0.0f};

    bool operator==(const TimeData& other) const;
    bool operator!=(const TimeData& other) const { return !(*this == other); }
};

// The older date record: sun mode, date, hour and sun vector.
struct TimeDataDeprecated {
    int32_t sunMode = SUN_FROM_DATE;
    int32_t day = 0;
    int32_t month = 8;
    int32_t year = 2015;
    float hour = 0.0f;
    float sunVec[3] = {0.0f, 0.0f, 0.0f};

    // Sun mode 0 sets g_day, g_month, g_year and g_hour, sun mode 1 g_sunVec, each with its
    // change signal; any other sun mode sets nothing.
    void setAsCurrent(vistrel::renderer::CVarRegistry& registry) const;
};
