/*
 * Reduces a list of durations to a fixed set of numbers once, in the constructor, and afterwards
 * just reports them. The constructor sorts a copy of the samples because percentile() reads its
 * input by rank, and keeps none of them. toString() sends the statistics other than count and
 * total through present(), which picks the unit.
 */
#include "foundation/threading/TimeSampleStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

namespace profiler {

namespace {

// Needs a sorted, non-empty list: with no elements, size() - 1 would wrap around. For 5 values and
// fraction 0.95 the rank is 3.8, so the result lies 0.8 of the way from sorted[3] to sorted[4].
double percentile(const std::vector<double>& sorted, double fraction)
{
    const double rank = fraction * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    // With one sample, or at fraction 1, below is already the last index; the clamp keeps above
    // inside the list.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double weight = rank - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * weight;
}

} // namespace

TimeSampleStats::TimeSampleStats(const std::vector<double>& samples)
{
    if (samples.empty()) {
        return;
    }
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    m_count = sorted.size();
    m_total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    m_mean = m_total / static_cast<double>(m_count);
    m_min = sorted.front();
    m_max = sorted.back();
    m_median = percentile(sorted, 0.5);
    m_p1 = percentile(sorted, 0.01);
    m_p5 = percentile(sorted, 0.05);
    m_p95 = percentile(sorted, 0.95);
    m_p99 = percentile(sorted, 0.99);
}

double TimeSampleStats::present(double milliseconds, bool asFps) noexcept
{
    if (!asFps) {
        return milliseconds;
    }
    return milliseconds > 0.0 ? 1000.0 / milliseconds : 0.0;
}

std::string TimeSampleStats::toString(bool asFps) const
{
    const char* unit = asFps ? " FPS" : " ms";
    std::ostringstream text;
    text << "count " << m_count << ", total " << m_total << " ms";
    const std::pair<const char*, double> values[] = {{"median", m_median}, {"p1", m_p1},   {"p5", m_p5},
                                                     {"p95", m_p95},       {"p99", m_p99}, {"mean", m_mean},
                                                     {"min", m_min},       {"max", m_max}};
    for (const auto& [name, value] : values) {
        text << ", " << name << " " << present(value, asFps) << unit;
    }
    return text.str();
}

} // namespace profiler
