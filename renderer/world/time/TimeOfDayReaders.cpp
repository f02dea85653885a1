// The time of day: values derived from the state (intensity, moon, sky rotation, change factor)
// and the interface's date record.

#include "world/time/TimeOfDay.h"

#include "cvars/CVarRegistry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace vistrel::renderer::world {

TimeData TimeOfDay::getAPITimeData() const
{
    TimeData data;
    data.sunMode = static_cast<::SunMode>(m_state.sunMode);
    data.day = m_state.day;
    data.month = m_state.month;
    data.year = m_state.year;
    data.hour = m_state.hour;
    data.timeZone = m_state.timeZone;
    data.longitude = static_cast<float>(m_state.longitude);
    data.latitude = static_cast<float>(m_state.latitude);
    data.sunDirection[0] = m_state.sunVec.x;
    data.sunDirection[1] = m_state.sunVec.y;
    data.sunDirection[2] = m_state.sunVec.z;
    return data;
}

glm::vec4 TimeOfDay::getSunIntensity() const
{
    return GetSunIntensity(m_registry);
}

glm::vec4 TimeOfDay::GetSunIntensity(const CVarRegistry& registry)
{
    const float p = registry.g_sunPower.value;
    return {144809.875f * p, 129443.6171875f * p, 127098.90625f * p, 1.0f};
}

glm::vec3 TimeOfDay::GetMoonAmbient(const CVarRegistry& registry)
{
    const float m = registry.g_moonPower.value;
    return {0.001f * m, 0.001f * m, 0.0008f * m};
}

glm::mat3 TimeOfDay::getSkyRotation() const
{
    const glm::vec3 s = glm::normalize(m_state.sunVec);
    const glm::vec3 across = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), s);
    if (glm::length(across) < 1e-6f) {
        return glm::mat3(1.0f);
    }
    const glm::vec3 a = glm::normalize(across);
    const glm::vec3 b = glm::cross(a, s);
    return glm::inverse(glm::mat3(a, s, b));
}

float TimeOfDay::updateSunVectorAndGetChangeFactor(glm::vec3& previous) const
{
    const glm::vec3 n = glm::normalize(m_state.sunVec);
    float factor = 1.0f;
    if (previous != n) {
        const float angle = std::acos(std::clamp(glm::dot(previous, n), -1.0f, 1.0f));
        factor = std::exp(-m_registry.r_giSunChangeSpeed.value * angle);
    }
    previous = n;
    return factor;
}

void SetAsCurrent(const TimeData& data, CVarRegistry& registry)
{
    using enum SignalingMode;
    switch (static_cast<SunMode>(data.sunMode)) {
    case SunMode::Explicit:
        registry.g_sunVec.set(glm::vec3(data.sunDirection[0], data.sunDirection[1], data.sunDirection[2]), Emit);
        break;
    case SunMode::PlaceAndTime:
        registry.g_day.set(data.day, Emit);
        registry.g_month.set(data.month, Emit);
        registry.g_year.set(data.year, Emit);
        registry.g_hour.set(data.hour, Emit);
        break;
    default:
        break;
    }
}

TimeData GetFromCVarRegistry(const CVarRegistry& registry)
{
    TimeData data;
    data.sunMode = SUN_FROM_DATE;
    data.day = registry.g_day.value;
    data.month = registry.g_month.value;
    data.year = registry.g_year.value;
    data.hour = registry.g_hour.value;
    data.timeZone = registry.g_timezone.value;
    data.longitude = registry.g_longitude.value;
    data.latitude = registry.g_latitude.value;
    const glm::vec3& sun = registry.g_sunVec.value;
    data.sunDirection[0] = sun.x;
    data.sunDirection[1] = sun.y;
    data.sunDirection[2] = sun.z;
    return data;
}

} // namespace vistrel::renderer::world
