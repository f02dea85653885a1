// The members of the interface's date and place record (declared in the exported header).

#include "api/public/TimeData.h"

#include "cvars/CVarRegistry.h"

#include <glm/vec3.hpp>

#include <cstring>

bool TimeData::operator==(const TimeData& other) const
{
    return std::memcmp(this, &other, sizeof(TimeData)) == 0;
}

TimeData::TimeData(float hour, int32_t day, int32_t month, int32_t year, SunMode sunMode,
                   const vistrel::api::Vec<3, float>& sunDirection, double longitude, double latitude, float timeZone)
    : sunMode(sunMode)
    , day(day)
    , month(month)
    , year(year)
    , hour(hour)
    , timeZone(timeZone)
    , longitude(static_cast<float>(longitude))
    , latitude(static_cast<float>(latitude))
    , sunDirection{sunDirection.data[0], sunDirection.data[1], sunDirection.data[2]}
{
}

void TimeDataDeprecated::setAsCurrent(vistrel::renderer::CVarRegistry& registry) const
{
    using vistrel::renderer::SignalingMode;
    if (sunMode == SUN_FROM_DATE) {
        registry.g_day.set(day, SignalingMode::Emit);
        registry.g_month.set(month, SignalingMode::Emit);
        registry.g_year.set(year, SignalingMode::Emit);
        registry.g_hour.set(hour, SignalingMode::Emit);
    } else if (sunMode == SUN_FROM_VECTOR) {
        registry.g_sunVec.set(glm::vec3(sunVec[0], sunVec[1], sunVec[2]), SignalingMode::Emit);
    }
}
