#pragma once

// Turns the GPU times of finished jobs into a running mean over a window of N samples, which
// producers use as the expected GPU time of their next jobs (mean x units x 1000 gives
// microseconds). A sample is one job's GPU time in milliseconds per work unit. No lock: one
// producer thread uses it.

#include <array>
#include <chrono>
#include <cstdint>
#include <future>
#include <list>
#include <optional>
#include <stdexcept>

namespace vistrel::renderer::rhi {

template <size_t N>
class SingleGPUTimingCollector {
public:
    struct JobInFlightData {
        std::shared_future<std::chrono::microseconds> gpuTime;
        // At least 1.
        uint64_t unitCount = 1;
        std::optional<std::chrono::microseconds> expected;
    };

    void addFuture(std::shared_future<std::chrono::microseconds>&& gpuTime, unsigned long unitCount,
                   std::optional<std::chrono::microseconds> expected)
    {
        m_jobsInFlight.push_back(JobInFlightData{std::move(gpuTime), unitCount == 0 ? 1 : unitCount, expected});
    }

    // Folds finished jobs into the statistics, in order; stops at the first unfinished one. A
    // job whose time cannot be read (aborted, broken promise) leaves no sample.
    void checkFuturesAndUpdateStatistics()
    {
        while (!m_jobsInFlight.empty()) {
            JobInFlightData& job = m_jobsInFlight.front();
            if (!job.gpuTime.valid() || job.gpuTime.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                return;
            }
            try {
                const float sample =
                    static_cast<float>(job.gpuTime.get().count()) / 1000.0f / static_cast<float>(job.unitCount);
                addSample(sample);
            } catch (const std::runtime_error&) {
            }
            m_jobsInFlight.pop_front();
        }
    }

    float getMean() const noexcept { return m_mean; }
    uint32_t getSampleCount() const noexcept { return m_sampleCount; }
    size_t getJobsInFlight() const noexcept { return m_jobsInFlight.size(); }

private:
    void addSample(float sample)
    {
        if (m_sampleCount == 0) {
            m_mean = sample;
            m_samples[0] = sample;
        } else if (m_sampleCount < N) {
            m_samples[m_sampleCount] = sample;
            float sum = 0.0f;
            for (uint32_t i = 0; i <= m_sampleCount; ++i) {
                sum += m_samples[i];
            }
            m_mean = sum / static_cast<float>(m_sampleCount + 1);
        } else {
            const size_t slot = m_sampleCount % N;
            const float replaced = m_samples[slot];
            m_samples[slot] = sample;
            m_mean += (sample - replaced) / static_cast<float>(N);
        }
        ++m_sampleCount;
    }

    std::list<JobInFlightData> m_jobsInFlight;
    uint32_t m_sampleCount = 0;
    std::array<float, N> m_samples{};
    float m_mean = 0.0f;
};

} // namespace vistrel::renderer::rhi
