#pragma once

// A progress report made from two callbacks. Zones form a stack; onZone hears the zone that is
// current whenever that changes (ZONE_NONE when the stack empties). Not thread-safe: one
// reporting thread at a time.

#include "foundation/progress/IProgressReport.h"

#include <functional>
#include <vector>

namespace vistrel {

class ProgressListener final : public IProgressReport {
public:
    ProgressListener(std::function<void(float)> onProgress, std::function<void(ZoneType)> onZone);

    // Calls onProgress; throws std::bad_function_call when it is empty.
    void reportProgress(float progress) override;
    // Pushes the zone; calls onZone when it differs from the previous top.
    void enterZone(ZoneType zone) override;
    // Pops (nothing when empty); calls onZone with the new top when it differs from the zone left.
    void leaveZone(ZoneType zone) override;

private:
    std::function<void(float)> m_onProgress;
    std::function<void(ZoneType)> m_onZone;
    std::vector<ZoneType> m_zones;
};

} // namespace vistrel
