#pragma once

// The date and place interface layer: one record under the layer's mutex; a request replaces
// it and is handed straight to the time of day at the next frame (which mirrors it into its
// console variables). The application's callback receives the request as made in that frame and,
// from the next, every change of the time of day's own record (the place the console holds, the
// date a sun direction implies, the hour keys, a loaded world). The callback runs on the render
// thread after the mutex is released, so it may call the date exports.

#include "api/public/TimeData.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class TimeOfDay;
}

namespace vistrel::renderer::system {

class DateParamsAPILayer {
public:
    enum class SetType : int { Full = 0, DateAndHour = 1, TimeZone = 2 };
    using ChangedCallback = void (*)(TimeData);

    void setDate(const TimeData& date, SetType type);
    TimeData getDate() const;
    // Hands the last date and hour (or sun direction) the application set to the time of day
    // once more at the next frame: the sun back where the scene has it after the hour keys moved
    // it. False when the application never set one.
    bool restoreRequestedDate();
    void setCallback(ChangedCallback callback) { m_callback.store(callback); }

    // Once per frame on the render thread: applies a pending request to `time` (an explicit
    // direction also to the mirrored `g_sunVec`), or takes and reports a change of its record.
    void update(world::TimeOfDay& time, CVarRegistry& registry);

    // The record the sun's console variables describe; the sun mode is taken from `mode`.
    static TimeData FromRegistry(const CVarRegistry& registry, SunMode mode);

private:
    void apply(world::TimeOfDay& time, CVarRegistry& registry) const;

    mutable std::mutex m_mutex;
    TimeData m_current;
    SetType m_setType = SetType::Full;
    bool m_pending = false;
    std::optional<std::pair<TimeData, SetType>> m_requested;
    std::atomic<ChangedCallback> m_callback{nullptr};
};

} // namespace vistrel::renderer::system
