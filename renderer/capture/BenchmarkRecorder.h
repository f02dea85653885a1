#pragma once

// Rendering performance along the video path: `bm_start` with a name records a video of the path
// (written nowhere) through the capture controller and collects the duration of every frame of
// that capture; each run that finishes becomes a named record; `bm_writeSummary` with a file
// name writes the records as an XML performance summary and forgets them. Console commands wait
// while a run is under way. Render thread only.

#include "api/public/VistrelResult.h"
#include "foundation/signals/SignalContainer.h"
#include "foundation/system/PerformanceSummary.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::capture {

class CaptureController;

class BenchmarkRecorder : public SignalContainer {
public:
    // `lastFrameDuration` answers the last frame's seconds, none while there is no valid one.
    BenchmarkRecorder(CVarRegistry& registry, std::string driverDescription, CaptureController& captureController,
                      std::function<std::optional<double>()> lastFrameDuration, std::string version);

    void update();
    void start();
    void onCaptureStarted();
    void onCaptureFinished(VistrelResult result);
    bool isActive() const noexcept { return m_active; }
    bool isWaitingForExport() const noexcept { return m_waitingForExport; }
    void saveSummary() const;
    void setResetProfiler(bool reset) noexcept { m_resetProfiler = reset; }
    const std::vector<::vistrel::system::PerformanceRecord>& getRecords() const noexcept { return m_records; }

private:
    CVarRegistry& m_registry;
    CaptureController& m_captureController;
    std::string m_driverDescription;
    std::function<std::optional<double>()> m_lastFrameDuration;
    std::string m_version;
    bool m_active = false;
    std::vector<::vistrel::system::PerformanceRecord> m_records;
    std::vector<double> m_samples;
    bool m_waitingForExport = false;
    bool m_resetProfiler = true;
};

} // namespace vistrel::renderer::capture
