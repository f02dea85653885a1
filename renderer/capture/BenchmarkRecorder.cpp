/*
 * Turns video captures into named timing records, driven by signals and a per-frame update. A run
 * passes from active to waiting for export when its capture succeeds, and the next update builds
 * the record from the samples and ends the run. Records pile up over several runs until a summary
 * is requested.
 */
#include "capture/BenchmarkRecorder.h"

#include "capture/CaptureController.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"

namespace vistrel::renderer::capture {

BenchmarkRecorder::BenchmarkRecorder(CVarRegistry& registry, std::string driverDescription,
                                     CaptureController& captureController,
                                     std::function<std::optional<double>()> lastFrameDuration, std::string version)
    : m_registry(registry)
    , m_captureController(captureController)
    , m_driverDescription(std::move(driverDescription))
    , m_lastFrameDuration(std::move(lastFrameDuration))
    , m_version(std::move(version))
{
    m_captureController.getOnCaptureStarted().create_connection([this](Process) { onCaptureStarted(); }, obtainSlot());
    m_captureController.getOnCaptureFinished().create_connection(
        [this](VistrelResult result) { onCaptureFinished(result); }, obtainSlot());
    m_registry.bm_start.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            // Commands are held before the run starts, so that a finish signal raised within
            // start() would still be the last to set the flag.
            m_registry.processCommands.set(false, SignalingMode::Emit);
            start();
        },
        obtainSlot());
    m_registry.bm_writeSummary.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            saveSummary();
            // Cleared here because saveSummary is const; asking again without a new run only logs
            // the warning.
            m_records.clear();
        },
        obtainSlot());
}

void BenchmarkRecorder::start()
{
    // Set before the request, so that a start signal raised during it already finds the run
    // active.
    m_active = true;
    m_captureController.requestVideoCapturing("", m_registry.bm_hq.value, m_registry.bm_fixedFPS.value, 0, false);
}

void BenchmarkRecorder::onCaptureStarted()
{
    if (m_active) {
        // Drops durations gathered between the request and the actual start of the capture.
        m_samples.clear();
    }
}

void BenchmarkRecorder::onCaptureFinished(VistrelResult result)
{
    if (m_active) {
        if (result != OK) {
            // A failed capture ends the run without a record; its samples stay until the next run
            // clears them.
            m_active = false;
        } else {
            m_waitingForExport = true;
        }
    }
    m_registry.processCommands.set(true, SignalingMode::Emit);
}

void BenchmarkRecorder::update()
{
    if (!m_active) {
        return;
    }
    if (m_waitingForExport) {
        // The record is built before this frame's duration is added below, so that duration stays
        // out of its statistics.
        m_records.emplace_back(m_registry.bm_start.value, profiler::TimeSampleStats(m_samples));
        m_waitingForExport = false;
        m_active = false;
    }
    if (m_lastFrameDuration) {
        if (const std::optional<double> seconds = m_lastFrameDuration()) {
            // Seconds become milliseconds, 0.016 giving 16; a frame without a valid duration is
            // skipped and not counted as zero.
            m_samples.push_back(*seconds * 1000.0);
        }
    }
}

void BenchmarkRecorder::saveSummary() const
{
    if (m_records.empty()) {
        PLOG_WARNING << "Performance summary can't be generated - no benchmarks cached";
        return;
    }
    ::vistrel::system::writePerformanceSummary(
        m_records, m_version, {{"Driver", m_driverDescription}}, m_registry.r_captureResolution.value,
        std::filesystem::u8path(m_registry.bm_writeSummary.value),
        static_cast<::vistrel::system::PerformanceMetricSet>(m_registry.bm_metricSet.value),
        m_registry.bm_useFps.value);
}

} // namespace vistrel::renderer::capture
