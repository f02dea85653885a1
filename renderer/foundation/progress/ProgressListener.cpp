/*
 * Forwards progress directly and keeps entered zones on a stack, so that nested zones of the same
 * kind cause only one notification.
 */
#include "foundation/progress/ProgressListener.h"

namespace vistrel {

ProgressListener::ProgressListener(std::function<void(float)> onProgress, std::function<void(ZoneType)> onZone)
    : m_onProgress(std::move(onProgress))
    , m_onZone(std::move(onZone))
{
}

void ProgressListener::reportProgress(float progress)
{
    m_onProgress(progress);
}

void ProgressListener::enterZone(ZoneType zone)
{
    const ZoneType previous = m_zones.empty() ? ZONE_NONE : m_zones.back();
    m_zones.push_back(zone);
    if (m_onZone && zone != previous) {
        m_onZone(zone);
    }
}

// The argument is ignored and the top is popped whatever it names, so enter and leave calls must
// pair up.
void ProgressListener::leaveZone(ZoneType)
{
    if (m_zones.empty()) {
        return;
    }
    const ZoneType left = m_zones.back();
    m_zones.pop_back();
    const ZoneType current = m_zones.empty() ? ZONE_NONE : m_zones.back();
    if (m_onZone && current != left) {
        m_onZone(current);
    }
}

} // namespace vistrel
