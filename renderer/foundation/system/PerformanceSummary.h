#pragma once

// The XML summary of benchmark runs: the machine's description and, per run, the statistics
// that the metric set chooses.

#include "foundation/threading/TimeSampleStats.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vistrel::system {

// Which statistics each benchmark lists: 0 the median; 1 median, P1 and P99; 2 mean, minimum
// and maximum; 3 all of these and P5 and P95.
enum class PerformanceMetricSet : int {
    Median = 0,
    MedianAndExtremePercentiles = 1,
    MeanMinMax = 2,
    All = 3,
};

using PerformanceRecord = std::pair<std::string, profiler::TimeSampleStats>;
using DriverDescription = std::vector<std::pair<std::string, std::string>>;

// Writes the summary as an XML document to `file`:
//     <PerformanceSummary>
//       <Metadata> <VistrelVersion/> <PerformanceLogVersion>1.5</...> one element per driver pair,
//         <ComputerName/> <CPUVendorString/> <CPUBrandString/> <PhysicalMemory/> <OSVersion/>
//         <CaptureResolution width="" height=""/> </Metadata>
//       <Benchmarks> <Benchmark name="" durationMs="" numValues="" unit="FPS|milliseconds"> ...
// Driver names become element names with characters XML does not allow replaced by "_".
// False, logged at ERROR, when the file cannot be written.
bool writePerformanceSummary(const std::vector<PerformanceRecord>& records, const std::string& version,
                             const DriverDescription& driverDescription, glm::ivec2 resolution,
                             const std::filesystem::path& file, PerformanceMetricSet metricSet, bool useFps);

} // namespace vistrel::system
