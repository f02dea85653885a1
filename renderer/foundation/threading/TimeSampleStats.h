#pragma once

// Statistics of a list of durations in milliseconds (frame times of a benchmark run): count,
// total, median, percentiles 1, 5, 95 and 99, mean, minimum and maximum. Percentiles interpolate
// linearly between the two nearest ranks. An empty list gives zeros.

#include <cstddef>
#include <string>
#include <vector>

namespace profiler {

class TimeSampleStats {
public:
    TimeSampleStats() = default;
    explicit TimeSampleStats(const std::vector<double>& samples);

    std::size_t getCount() const noexcept { return m_count; }
    double getTotalDuration() const noexcept { return m_total; }
    double getMedian() const noexcept { return m_median; }
    double getPercentile1() const noexcept { return m_p1; }
    double getPercentile5() const noexcept { return m_p5; }
    double getPercentile95() const noexcept { return m_p95; }
    double getPercentile99() const noexcept { return m_p99; }
    double getMean() const noexcept { return m_mean; }
    double getMin() const noexcept { return m_min; }
    double getMax() const noexcept { return m_max; }

    // The value of a duration as the summary states it: milliseconds, or frames per second
    // (1000 / ms; 0 for a zero duration).
    static double present(double milliseconds, bool asFps) noexcept;
    // One line, e.g. "count 120, median 16.67 ms, p1 ..., max ..." (values in ms or FPS).
    std::string toString(bool asFps) const;

private:
    std::size_t m_count = 0;
    double m_total = 0.0;
    double m_median = 0.0;
    double m_p1 = 0.0;
    double m_p5 = 0.0;
    double m_p95 = 0.0;
    double m_p99 = 0.0;
    double m_mean = 0.0;
    double m_min = 0.0;
    double m_max = 0.0;
};

} // namespace profiler
