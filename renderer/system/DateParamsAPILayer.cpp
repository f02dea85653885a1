#include "system/DateParamsAPILayer.h"

#include "world/time/TimeOfDay.h"
#include "cvars/CVarRegistry.h"

namespace vistrel::renderer::system {

void DateParamsAPILayer::setDate(const TimeData& date, SetType type)
{
    std::lock_guard lock(m_mutex);
    m_current = date;
    m_setType = type;
    m_pending = true;
    if (type != SetType::TimeZone) {
        m_requested = std::make_pair(date, type);
    }
}

bool DateParamsAPILayer::restoreRequestedDate()
{
    std::lock_guard lock(m_mutex);
    if (!m_requested) {
        return false;
    }
    m_current = m_requested->first;
    m_setType = m_requested->second;
    m_pending = true;
    return true;
}

TimeData DateParamsAPILayer::getDate() const
{
    std::lock_guard lock(m_mutex);
    return m_current;
}

TimeData DateParamsAPILayer::FromRegistry(const CVarRegistry& registry, SunMode mode)
{
    TimeData data = world::GetFromCVarRegistry(registry);
    data.sunMode = mode;
    return data;
}

void DateParamsAPILayer::apply(world::TimeOfDay& time, CVarRegistry& registry) const
{
    const TimeData& d = m_current;
    const bool full = m_setType == SetType::Full;
    if (m_setType == SetType::DateAndHour) {
        time.setHour(d.hour);
        time.setDate(d.day, d.month, d.year);
    } else if (m_setType == SetType::TimeZone) {
        time.setTimeZone(d.timeZone);
    } else if (full && d.sunMode == SUN_FROM_DATE) {
        time.setDate(d.day, d.month, d.year);
        time.setHour(d.hour);
        time.setTimeZone(d.timeZone);
    } else if (full && d.sunMode == SUN_FROM_VECTOR) {
        time.setSunVec(glm::vec3(d.sunDirection[0], d.sunDirection[1], d.sunDirection[2]));
        // The time of day takes an explicit direction without writing its variables; the console's
        // `g_sunVec` (which captures save and the console shows) mirrors the direction taken.
        registry.g_sunVec.set(time.getSunVec(), SignalingMode::Silent);
    }
}

void DateParamsAPILayer::update(world::TimeOfDay& time, CVarRegistry& registry)
{
    bool report = false;
    TimeData reported;
    {
        std::lock_guard lock(m_mutex);
        if (m_pending) {
            apply(time, registry);
            m_pending = false;
            report = true;
            reported = m_current;
        } else {
            const TimeData seen = time.getAPITimeData();
            if (seen != m_current) {
                m_current = seen;
                report = true;
                reported = seen;
            }
        }
    }
    const ChangedCallback callback = m_callback.load();
    if (report && callback != nullptr) {
        callback(reported);
    }
}

} // namespace vistrel::renderer::system
