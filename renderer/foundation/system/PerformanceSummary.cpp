/*
 * Builds the whole summary as a TinyXML tree in memory and writes it to disk in a single step at
 * the end. The helpers in `detail` turn free text and numbers into valid element names and fixed
 * decimals, and `writePerformanceSummary` hangs the machine's facts under one branch and one
 * element per record under another. Failure reaches the caller as false plus a log line, whether
 * saving is refused or a standard exception is thrown on the way.
 */
#include "foundation/system/PerformanceSummary.h"

#include "foundation/Log.h"
#include "foundation/system/SystemInfo.h"
#include "foundation/text/StringUtils.h"

#include <tinyxml.h>

#include <fmt/format.h>

#include <cctype>

namespace vistrel::system {

namespace detail {

// `LinkEndChild` stores the node itself and takes ownership, so nothing here is deleted by hand:
// the document at the top frees the whole tree when it goes out of scope.
void addTextElement(TiXmlElement& parent, const std::string& name, const std::string& text)
{
    auto* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text));
    parent.LinkEndChild(element);
}

// A valid XML element name made from any text.
std::string summaryElementName(const std::string& text)
{
    std::string name;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // The character test takes an unsigned value because a negative char is undefined for
        // `isalnum`. Replacement works byte by byte: "GPU Name (0)" becomes "GPU_Name__0_".
        name.push_back((std::isalnum(u) != 0 || c == '_' || c == '-' || c == '.') ? c : '_');
    }
    // XML names may not begin with a digit, "-" or ".", so "3D API" ends up as "_3D_API" and empty
    // text as "_". A leading "_" is no letter either and gains a second one.
    if (name.empty() || std::isalpha(static_cast<unsigned char>(name.front())) == 0) {
        name.insert(name.begin(), '_');
    }
    return name;
}

std::string summaryNumber(double value)
{
    return fmt::format("{:.3f}", value);
}

} // namespace detail

bool writePerformanceSummary(const std::vector<PerformanceRecord>& records, const std::string& version,
                             const DriverDescription& driverDescription, glm::ivec2 resolution,
                             const std::filesystem::path& file, PerformanceMetricSet metricSet, bool useFps)
{
    try {
        TiXmlDocument document;
        document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
        auto* root = new TiXmlElement("PerformanceSummary");
        // Linking before filling is fine since the pointer stays valid: the tree holds this very
        // node, not a copy.
        document.LinkEndChild(root);

        auto* metadata = new TiXmlElement("Metadata");
        root->LinkEndChild(metadata);
        detail::addTextElement(*metadata, "VistrelVersion", version);
        detail::addTextElement(*metadata, "PerformanceLogVersion", "1.5");
        // Only the names need cleaning; TinyXML escapes characters such as "&" and "<" in the
        // values when it prints them.
        for (const auto& [name, value] : driverDescription) {
            detail::addTextElement(*metadata, detail::summaryElementName(name), value);
        }
        detail::addTextElement(*metadata, "ComputerName", getComputerName());
        detail::addTextElement(*metadata, "CPUVendorString", getCPUVendorString());
        detail::addTextElement(*metadata, "CPUBrandString", util::trim(getCPUBrandString()));
        detail::addTextElement(*metadata, "PhysicalMemory", std::to_string(getPhysicalMemory()));
        detail::addTextElement(*metadata, "OSVersion", util::WidestringToString(getOSVersionString()));
        auto* captureResolution = new TiXmlElement("CaptureResolution");
        captureResolution->SetAttribute("width", resolution.x);
        captureResolution->SetAttribute("height", resolution.y);
        metadata->LinkEndChild(captureResolution);

        auto* benchmarks = new TiXmlElement("Benchmarks");
        root->LinkEndChild(benchmarks);
        for (const auto& [name, stats] : records) {
            auto* benchmark = new TiXmlElement("Benchmark");
            if (!name.empty()) {
                benchmark->SetAttribute("name", name);
            }
            // The total bypasses `present`, so it stays in milliseconds even when `unit` says FPS.
            benchmark->SetAttribute("durationMs", detail::summaryNumber(stats.getTotalDuration()));
            benchmark->SetAttribute("numValues", std::to_string(stats.getCount()));
            benchmark->SetAttribute("unit", useFps ? "FPS" : "milliseconds");
            // Each statistic is taken from the samples first and converted after. The conversion
            // uses the same flag as the `unit` attribute, which keeps numbers and unit in step.
            const auto add = [&](const char* element, double milliseconds) {
                detail::addTextElement(*benchmark, element,
                                       detail::summaryNumber(profiler::TimeSampleStats::present(milliseconds, useFps)));
            };
            switch (metricSet) {
            case PerformanceMetricSet::Median:
                add("Median", stats.getMedian());
                break;
            case PerformanceMetricSet::MedianAndExtremePercentiles:
                add("Median", stats.getMedian());
                add("P1", stats.getPercentile1());
                add("P99", stats.getPercentile99());
                break;
            case PerformanceMetricSet::MeanMinMax:
                add("Mean", stats.getMean());
                add("Min", stats.getMin());
                add("Max", stats.getMax());
                break;
            case PerformanceMetricSet::All:
                add("Median", stats.getMedian());
                add("P1", stats.getPercentile1());
                add("P5", stats.getPercentile5());
                add("P95", stats.getPercentile95());
                add("P99", stats.getPercentile99());
                add("Mean", stats.getMean());
                add("Min", stats.getMin());
                add("Max", stats.getMax());
                break;
            }
            benchmarks->LinkEndChild(benchmark);
        }

        // Nothing touches the disk before this call, so an exception while the tree is built
        // leaves an earlier file as it was. `SaveFile` answers failure with false instead of
        // throwing.
        if (!document.SaveFile(file.string())) {
            PLOG_ERROR << "Could not write the performance summary " << util::Quote(util::convertToUtf8String(file));
            return false;
        }
        return true;
    } catch (const std::exception& exception) {
        PLOG_ERROR << "Could not write the performance summary " << util::Quote(util::convertToUtf8String(file)) << ": "
                   << exception.what();
        return false;
    }
}

} // namespace vistrel::system
