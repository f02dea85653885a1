#pragma once

// The date, hour, time zone and place of the scene and the sun's direction derived from them, or
// an explicit sun direction; the sun can be pinned to a fixed direction (a sky box's brightest
// spot) and nudged by the user's drag offsets. The state is mirrored into the `g_` console
// variables both ways: written silently after every change, observed so that console commands
// and configuration files move the sun.
//
// Render thread only: setters, console-variable observers and the three signals run
// synchronously on the calling thread; the object holds no lock.
//
// Slices: TimeOfDay.cpp (state, setters, frame bookkeeping), TimeOfDayEphemeris.cpp (the solar
// ephemeris), TimeOfDayReaders.cpp (intensity, sky rotation, the interface's date record).

#include "world/time/SunMode.h"
#include "world/time/TimeOfDayValues.h"
#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"

#include "api/public/TimeData.h"

#include <cstdint>
#include <optional>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {

class TimeOfDay : SignalContainer {
public:
    // The user's interactive drag of the sun.
    struct SunOffset {
        double longitudeOffset = 0.0; // degrees
        double latitudeOffset = 0.0; // degrees
        double rotationOffset = 0.0; // radians
        bool isAlmostEqual(const SunOffset& other) const noexcept;
    };

    // The block that pinning saves and restores and the world file stores (with `phi`).
    struct TimeOfDayState {
        float hour = 12.0f;
        std::int32_t day = 1;
        std::int32_t month = 8;
        std::int32_t year = 2017;
        double longitude = 12.0;
        double latitude = 50.0;
        float timeZone = 0.0f;
        SunOffset sunOffset;
        SunMode sunMode = SunMode::PlaceAndTime;
        glm::vec3 sunVec{0.0f, 1.0f, 0.0f};
    };

    explicit TimeOfDay(renderer::CVarRegistry& registry);
    virtual ~TimeOfDay();
    TimeOfDay(const TimeOfDay&) = delete;
    TimeOfDay& operator=(const TimeOfDay&) = delete;

    // Fires when a new direction is stored and after every load.
    lsignal::signal<void()> sunChangedSignal;
    // Fires before `sunChangedSignal` when the direction turns by more than about 10 degrees,
    // while `getSunVec()` still answers the old direction.
    lsignal::signal<void()> sunJumpedSignal;
    // Fires at the first frame end after a run of frames in which the sun moved.
    lsignal::signal<void()> sunSettledSignal;

    void setHour(float hour);
    void setDate(int day, int month, int year);
    void setLocation(double latitude, double longitude);
    void setLatitude(double latitude);
    void setLongitude(double longitude);
    void setTimeZone(float timeZone);
    // Unless pinned: `applySunVec`.
    void setSunVec(const glm::vec3& direction);
    // Explicit mode with `phi` and hour from the direction; does not write the variables.
    void applySunVec(const glm::vec3& direction);
    void setPhiHour(const glm::vec3& direction);
    void setFixedSunVec(const glm::vec3& direction);
    void unsetFixedSunVec();
    void setSunOffset(const SunOffset& offset);
    const SunOffset& getSunOffset() const noexcept { return m_state.sunOffset; }

    // Frame-end bookkeeping: settles the sun and clears the per-frame flags.
    void postUpdate();
    bool timeChangedThisFrame() const noexcept { return m_timeChanged; }

    const glm::vec3& getSunVec() const noexcept { return m_state.sunVec; }
    float getHour() const noexcept { return m_state.hour; }
    int getDay() const noexcept { return m_state.day; }
    int getMonth() const noexcept { return m_state.month; }
    int getYear() const noexcept { return m_state.year; }
    float getTimeZone() const noexcept { return m_state.timeZone; }
    float getLongitude() const noexcept { return static_cast<float>(m_state.longitude); }
    float getLatitude() const noexcept { return static_cast<float>(m_state.latitude); }
    SunMode getSunMode() const noexcept { return m_state.sunMode; }
    bool hasFixedSunVec() const noexcept { return m_sunPinned; }
    float getPhi() const noexcept { return m_phi; }
    TimeData getAPITimeData() const;

    // The world file's record of the state; setting it republishes the state like `load`.
    TimeOfDayValues getValues() const;
    void setValues(const TimeOfDayValues& values);

    glm::vec4 getSunIntensity() const;
    static glm::vec4 GetSunIntensity(const renderer::CVarRegistry& registry);
    static glm::vec3 GetMoonAmbient(const renderer::CVarRegistry& registry);
    // Undefined in theory where the sun points along +-x; answers the identity there.
    glm::mat3 getSkyRotation() const;
    // A factor in (0, 1] for how far the sun turned from `previous`, which becomes the current
    // normalised direction.
    float updateSunVectorAndGetChangeFactor(glm::vec3& previous) const;
    static float CalculateHourWithinDay(float hour) noexcept;

    // The solar ephemeris (TimeOfDayEphemeris.cpp).
    static double FNday(int year, int month, int day, float hour) noexcept;
    static double FNrange(double x) noexcept;
    static double FNsun(double d, double& L, double& g, double& rightAscension, double& declination) noexcept;
    static glm::vec3 CalculateSunVec(float timeZone, int year, int month, int day, float hour, double longitude,
                                     double latitude, float northRotation) noexcept;

    // The world file's 56-byte record (cereal binary archive); `load` republishes the state.
    template <class Archive>
    void save(Archive& archive, std::uint32_t /*version*/) const
    {
        const auto mode = static_cast<std::int32_t>(m_state.sunMode);
        archive(m_state.hour, m_state.day, m_state.month, m_state.year, m_state.longitude, m_state.latitude,
                m_state.timeZone, mode, m_phi, m_state.sunVec.x, m_state.sunVec.y, m_state.sunVec.z);
    }
    template <class Archive>
    void load(Archive& archive, std::uint32_t /*version*/)
    {
        std::int32_t mode = 0;
        archive(m_state.hour, m_state.day, m_state.month, m_state.year, m_state.longitude, m_state.latitude,
                m_state.timeZone, mode, m_phi, m_state.sunVec.x, m_state.sunVec.y, m_state.sunVec.z);
        m_state.sunMode = mode == 1 ? SunMode::Explicit : SunMode::PlaceAndTime;
        loaded();
    }

private:
    void connectObservers();
    // Writes the mirrored variables silently, recomputes the sun, writes `g_sunVec`.
    void updateCVars();
    void updateSunVec();
    void releasePin();
    void loaded();
    // The date observers: any value in Explicit mode, else a new value, returns to PlaceAndTime.
    void dateVariableSet(std::int32_t& field, int value);

    renderer::CVarRegistry& m_registry;
    bool m_timeChanged = false;
    bool m_sunChangedThisFrame = false;
    bool m_sunChangedLastFrame = false;
    float m_phi = 0.0f;
    TimeOfDayState m_state;
    std::optional<TimeOfDayState> m_savedState;
    bool m_sunPinned = false;
};

// Carries an interface date record into the mirrored variables (with signals): an explicit
// direction into `g_sunVec`; a date as `g_day`, `g_month`, `g_year`, then `g_hour`.
void SetAsCurrent(const TimeData& data, renderer::CVarRegistry& registry);
// The place-and-time record the variables describe.
TimeData GetFromCVarRegistry(const renderer::CVarRegistry& registry);

} // namespace vistrel::renderer::world
