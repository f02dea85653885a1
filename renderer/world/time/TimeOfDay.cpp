// The time of day: state, setters, console-variable mirroring and frame bookkeeping.

#include "world/time/TimeOfDay.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtx/rotate_vector.hpp>

namespace vistrel::renderer::world {

namespace {

constexpr float SINGLE_FULL_TURN = 6.2831854820251465f;

// Angles in degrees that agree modulo 360.
bool sameAngleModulo360(double a, double b) noexcept
{
    const double m = std::fabs(std::fmod(a - b, 360.0));
    return m <= 1e-6 || std::fabs(m - 360.0) <= 1e-6;
}

glm::vec3 rotateAboutY(const glm::vec3& v, float angle) noexcept
{
    return glm::rotateY(v, angle);
}

} // namespace

bool TimeOfDay::SunOffset::isAlmostEqual(const SunOffset& other) const noexcept
{
    return std::fabs(latitudeOffset - other.latitudeOffset) < 1e-6
           && sameAngleModulo360(longitudeOffset, other.longitudeOffset)
           && sameAngleModulo360(rotationOffset, other.rotationOffset);
}

TimeOfDay::TimeOfDay(CVarRegistry& registry)
    : m_registry(registry)
{
    connectObservers();
    m_timeChanged = false;
    m_sunChangedThisFrame = false;
    m_sunChangedLastFrame = false;
    updateCVars();
    updateSunVec();
}

TimeOfDay::~TimeOfDay()
{
    sunChangedSignal.disconnect_all();
}

void TimeOfDay::connectObservers()
{
    CVarRegistry& r = m_registry;
    r.g_hour.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            if (!m_sunPinned) {
                m_timeChanged = true;
                m_state.hour = m_registry.g_hour.value;
            }
            updateCVars();
        },
        obtainSlot());
    r.g_year.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { dateVariableSet(m_state.year, m_registry.g_year.value); }, obtainSlot());
    r.g_month.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { dateVariableSet(m_state.month, m_registry.g_month.value); }, obtainSlot());
    r.g_day.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { dateVariableSet(m_state.day, m_registry.g_day.value); }, obtainSlot());
    r.g_latitude.valueChangedSignal.create_connection([this](float, float value) { setLatitude(value); }, obtainSlot());
    r.g_longitude.valueChangedSignal.create_connection([this](float, float value) { setLongitude(value); },
                                                       obtainSlot());
    r.g_sunVec.valueChangedSignal.create_connection(
        [this](const glm::vec3&, const glm::vec3& value) {
            if (!m_sunPinned) {
                applySunVec(value);
            }
        },
        obtainSlot());
    r.g_trueNorthRotationOffset.getChangedSignal().create_connection(
        [this]() {
            m_state.sunOffset = SunOffset{};
            updateCVars();
        },
        obtainSlot());
    r.g_timezone.valueChangedSignal.create_connection([this](float, float value) { setTimeZone(value); }, obtainSlot());
    const auto releaseWhenOff = [this](bool, bool on) {
        if (!on) {
            releasePin();
            updateCVars();
        }
    };
    r.r_skyBoxFromFile.valueChangedSignal.create_connection(releaseWhenOff, obtainSlot());
    r.r_skyBoxUseSunSpot.valueChangedSignal.create_connection(releaseWhenOff, obtainSlot());
    sunChangedSignal.create_connection([this]() { m_sunChangedThisFrame = true; }, obtainSlot());
}

void TimeOfDay::dateVariableSet(std::int32_t& field, int value)
{
    if (value != field || m_state.sunMode == SunMode::Explicit) {
        field = value;
        m_state.sunMode = SunMode::PlaceAndTime;
        updateCVars();
    }
}

void TimeOfDay::setHour(float hour)
{
    if (!m_sunPinned) {
        m_timeChanged = true;
        m_state.hour = hour;
    }
    updateCVars();
}

void TimeOfDay::setDate(int day, int month, int year)
{
    if (day == m_state.day && month == m_state.month && year == m_state.year
        && m_state.sunMode == SunMode::PlaceAndTime) {
        return;
    }
    m_state.day = day;
    m_state.month = month;
    m_state.year = year;
    m_state.sunMode = SunMode::PlaceAndTime;
    updateCVars();
}

void TimeOfDay::setLocation(double latitude, double longitude)
{
    if (std::fabs(latitude - m_state.latitude) < 1e-6 && sameAngleModulo360(longitude, m_state.longitude)) {
        return;
    }
    m_timeChanged = true;
    m_state.latitude = latitude;
    m_state.longitude = longitude;
    m_state.sunOffset = SunOffset{};
    m_state.sunMode = SunMode::PlaceAndTime;
    updateCVars();
}

void TimeOfDay::setLatitude(double latitude)
{
    setLocation(latitude, m_state.longitude);
}

void TimeOfDay::setLongitude(double longitude)
{
    setLocation(m_state.latitude, longitude);
}

void TimeOfDay::setTimeZone(float timeZone)
{
    if (std::fabs(timeZone - m_state.timeZone) < 1e-6f) {
        return;
    }
    m_state.timeZone = timeZone;
    LOGD << "Set Timezone to GMT : " << timeZone;
    m_timeChanged = true;
    m_state.sunMode = SunMode::PlaceAndTime;
    updateCVars();
}

void TimeOfDay::setSunVec(const glm::vec3& direction)
{
    if (!m_sunPinned) {
        applySunVec(direction);
    }
}

void TimeOfDay::applySunVec(const glm::vec3& direction)
{
    m_state.sunMode = SunMode::Explicit;
    setPhiHour(direction);
    updateSunVec();
}

void TimeOfDay::setPhiHour(const glm::vec3& direction)
{
    const glm::vec3 n = glm::normalize(direction);
    m_phi = std::atan2(direction.x, direction.z);
    const glm::vec3 inPlane = rotateAboutY(n, -m_phi);
    m_state.hour = std::fmod(std::atan2(inPlane.y, inPlane.z) / SINGLE_FULL_TURN * 24.0f + 6.0f, 24.0f);
}

void TimeOfDay::setFixedSunVec(const glm::vec3& direction)
{
    if (!m_sunPinned) {
        m_savedState = m_state;
    }
    applySunVec(direction);
    m_sunPinned = true;
    m_state.sunMode = SunMode::Explicit;
}

void TimeOfDay::unsetFixedSunVec()
{
    releasePin();
}

void TimeOfDay::releasePin()
{
    m_sunPinned = false;
    if (m_savedState) {
        m_state = *m_savedState;
        m_savedState.reset();
    }
}

void TimeOfDay::setSunOffset(const SunOffset& offset)
{
    if (m_sunPinned || m_state.sunOffset.isAlmostEqual(offset)) {
        return;
    }
    m_state.sunOffset = offset;
    updateCVars();
}

void TimeOfDay::postUpdate()
{
    if (m_sunChangedThisFrame) {
        m_sunChangedLastFrame = true;
    } else if (m_sunChangedLastFrame) {
        sunSettledSignal();
        m_sunChangedLastFrame = m_sunChangedThisFrame;
    }
    m_timeChanged = false;
    m_sunChangedThisFrame = false;
}

void TimeOfDay::updateCVars()
{
    using enum SignalingMode;
    m_registry.g_hour.set(m_state.hour, Silent);
    m_registry.g_year.set(m_state.year, Silent);
    m_registry.g_month.set(m_state.month, Silent);
    m_registry.g_day.set(m_state.day, Silent);
    m_registry.g_timezone.set(m_state.timeZone, Silent);
    m_registry.g_latitude.set(static_cast<float>(m_state.latitude), Silent);
    m_registry.g_longitude.set(static_cast<float>(m_state.longitude), Silent);
    updateSunVec();
    m_registry.g_sunVec.set(m_state.sunVec, Silent);
}

void TimeOfDay::updateSunVec()
{
    const SunOffset& offset = m_state.sunOffset;
    glm::vec3 v;
    if (m_state.sunMode == SunMode::Explicit) {
        const float theta = (m_state.hour - 6.0f) / 24.0f * SINGLE_FULL_TURN;
        v = glm::vec3(0.0f, std::sin(theta), std::cos(theta));
        v = glm::rotateZ(v, static_cast<float>(offset.latitudeOffset * 0.017453292519943295));
        v = rotateAboutY(v, m_phi);
    } else {
        const double northRotation =
            static_cast<double>(m_registry.g_trueNorthRotationOffset.value) - offset.rotationOffset;
        v = CalculateSunVec(m_state.timeZone, m_state.year, m_state.month, m_state.day, m_state.hour,
                            m_state.longitude + offset.longitudeOffset, m_state.latitude + offset.latitudeOffset,
                            static_cast<float>(northRotation));
    }
    const glm::vec3 n = glm::normalize(rotateAboutY(v, static_cast<float>(offset.rotationOffset)));

    const glm::vec3 delta = glm::abs(n - m_state.sunVec);
    if (delta.x < 1e-6f && delta.y < 1e-6f && delta.z < 1e-6f) {
        return;
    }
    if (glm::dot(m_state.sunVec, n) < 0.9848f) {
        sunJumpedSignal();
    }
    m_state.sunVec = n;
    sunChangedSignal();
}

TimeOfDayValues TimeOfDay::getValues() const
{
    TimeOfDayValues values;
    values.hour = m_state.hour;
    values.day = static_cast<std::uint32_t>(m_state.day);
    values.month = static_cast<std::uint32_t>(m_state.month);
    values.year = static_cast<std::uint32_t>(m_state.year);
    values.longitude = m_state.longitude;
    values.latitude = m_state.latitude;
    values.timeZone = m_state.timeZone;
    values.sunMode = static_cast<std::uint32_t>(m_state.sunMode);
    values.sunAzimuth = m_phi;
    values.sunDirection = m_state.sunVec;
    return values;
}

void TimeOfDay::setValues(const TimeOfDayValues& values)
{
    m_state.hour = values.hour;
    m_state.day = static_cast<std::int32_t>(values.day);
    m_state.month = static_cast<std::int32_t>(values.month);
    m_state.year = static_cast<std::int32_t>(values.year);
    m_state.longitude = values.longitude;
    m_state.latitude = values.latitude;
    m_state.timeZone = values.timeZone;
    m_state.sunMode = values.sunMode == 1 ? SunMode::Explicit : SunMode::PlaceAndTime;
    m_phi = values.sunAzimuth;
    m_state.sunVec = values.sunDirection;
    loaded();
}

void TimeOfDay::loaded()
{
    updateCVars();
    sunChangedSignal();
}

float TimeOfDay::CalculateHourWithinDay(float hour) noexcept
{
    float r = std::fmod(hour, 24.0f);
    if (r < 0.0f) {
        r = std::fmod(r + 24.0f, 24.0f);
    }
    return r;
}

} // namespace vistrel::renderer::world
