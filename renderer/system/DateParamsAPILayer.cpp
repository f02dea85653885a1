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

void DateParamsAPILayer::update(CVarRegistry& registry)
{
    bool report = false;
    TimeData reported;
    {
        std::lock_guard lock(m_mutex);
        if (m_pending) {
            const TimeData& d = m_current;
            const bool full = m_setType == SetType::Full;
            if (m_setType == SetType::DateAndHour || (full && d.sunMode == SUN_FROM_DATE)) {
                registry.g_hour.set(d.hour, SignalingMode::Emit);
                registry.g_day.set(d.day, SignalingMode::Emit);
                registry.g_month.set(d.month, SignalingMode::Emit);
                registry.g_year.set(d.year, SignalingMode::Emit);
            }
            if (m_setType == SetType::TimeZone || (full && d.sunMode == SUN_FROM_DATE)) {
                registry.g_timezone.set(d.timeZone, SignalingMode::Emit);
            }
            if (full && d.sunMode == SUN_FROM_VECTOR) {
                registry.g_sunVec.set(glm::vec3(d.sunDirection[0], d.sunDirection[1], d.sunDirection[2]),
                                      SignalingMode::Emit);
            }
            m_pending = false;
            report = true;
            reported = m_current;
        } else {
            const TimeData seen = FromRegistry(registry, m_current.sunMode);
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
