/*
 * Checks what the program reports about the machine and the XML summary it writes of its
 * measurements. Values that differ between machines are tested only for form or bounds, while the
 * feature mapping and the thread limit are tested with chosen inputs. The summary tests share a
 * fixture that writes a file to a temporary folder and loads it again with TinyXML, so they check
 * the parsed document and not its raw text. The parameterized suite reuses that fixture for each
 * set of statistics.
 */
#include "foundation/system/PerformanceSummary.h"
#include "foundation/system/SystemInfo.h"
#include "foundation/text/StringUtils.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace systeminfo_test {

namespace sys = vistrel::system;

TEST(SystemInfoTest, FeatureBitsFollowTheFixedMapping)
{
    // Source bits are moved, not copied in place: 26 goes to 0, 0 to 1, 19 to 3, 28 to 4, and only
    // 5 keeps its position.
    EXPECT_EQ(sys::mapCPUFeatureBits(0), 0u);
    EXPECT_EQ(sys::mapCPUFeatureBits(1ull << 26), 1u << 0);
    EXPECT_EQ(sys::mapCPUFeatureBits(1ull << 0), 1u << 1);
    EXPECT_EQ(sys::mapCPUFeatureBits(1ull << 19), 1u << 3);
    EXPECT_EQ(sys::mapCPUFeatureBits(1ull << 28), 1u << 4);
    EXPECT_EQ(sys::mapCPUFeatureBits(1ull << 5), 1u << 5);
    // The high half (ECX) and every other bit of the low half give nothing.
    EXPECT_EQ(sys::mapCPUFeatureBits(~((1ull << 26) | (1ull << 0) | (1ull << 19) | (1ull << 28) | (1ull << 5))), 0u);
    // No source bit leads to bit 2, so it stays clear on every machine.
    EXPECT_EQ(sys::s_CPUFeatures & (1u << 2), 0u);
#if defined(__x86_64__)
    // Every x86-64 processor has SSE2 and an FPU.
    EXPECT_EQ(sys::s_CPUFeatures & 3u, 3u);
#endif
}

// The threads a pool may take: the process's processor affinity, narrowed by OMP_NUM_THREADS when
// that holds a positive number (the thread limit of a test run or a CI machine).
TEST(SystemInfoTest, AvailableHardwareThreadsFollowTheAffinityAndTheThreadLimit)
{
    const char* saved = std::getenv("OMP_NUM_THREADS");
    // Copied before the environment is changed, because setenv and unsetenv may invalidate the
    // pointer from getenv. Afterwards `saved` only tells whether the variable was set.
    const std::string savedText = saved ? saved : "";
    unsetenv("OMP_NUM_THREADS");
    // The count without a limit is the reference for the cases below.
    const unsigned all = sys::getAvailableHardwareThreads();
    EXPECT_GE(all, 1u);
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    EXPECT_LE(all, std::max(1u, std::thread::hardware_concurrency()));

    struct Case {
        const char* limit;
        unsigned expected;
    };
    // The limit can only lower the count, so "2" gives 1 on a machine with one processor and
    // "100000" changes nothing. Of the list "2,1" the first number counts. Zero, negative numbers
    // and text that is not wholly a number are ignored, "3x" included.
    const Case cases[] = {{"1", 1u},
                          {"2", std::min(all, 2u)},
                          {"2,1", std::min(all, 2u)},
                          {"100000", all},
                          {"0", all},
                          {"-3", all},
                          {"x", all},
                          {"", all},
                          {"3x", all}};
    for (const Case& c : cases) {
        setenv("OMP_NUM_THREADS", c.limit, 1);
        EXPECT_EQ(sys::getAvailableHardwareThreads(), c.expected) << "OMP_NUM_THREADS=" << c.limit;
    }
    // With the variable gone, the next result depends on the affinity alone.
    unsetenv("OMP_NUM_THREADS");

    // A thread bound to one processor (as taskset binds a process) may use one thread.
    unsigned bound = 0;
    // Affinity belongs to a thread, so a short-lived one is bound and the test thread keeps its
    // own. If the binding fails, `bound` stays 0 and the check after the join reports it.
    std::thread([&bound] {
        cpu_set_t one;
        CPU_ZERO(&one);
        // The processor the thread is running on is taken, as a fixed number such as 0 might not
        // be open to this process.
        CPU_SET(sched_getcpu(), &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0) {
            bound = sys::getAvailableHardwareThreads();
        }
    }).join();
    EXPECT_EQ(bound, 1u);
    // Nothing is needed when the variable was not set before: it is already removed.
    if (saved) {
        setenv("OMP_NUM_THREADS", savedText.c_str(), 1);
    }
}

TEST(SystemInfoTest, DescribesTheMachine)
{
    EXPECT_FALSE(sys::getCPUVendorString().empty());
    const std::string threads = sys::getMaxNumberOfThreads();
    EXPECT_FALSE(threads.empty());
    // Digits only. The check for emptiness comes first because an empty text would pass this one
    // too.
    EXPECT_EQ(threads.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_NE(sys::getOSVersionString().find(L"Linux"), std::wstring::npos);
    EXPECT_GT(sys::getPhysicalMemory(), 0u);
    EXPECT_FALSE(sys::getComputerName().empty());
}

class PerformanceSummaryTest : public ::testing::Test {
protected:
    // The first record has the sum 70, the median 20 and three values, numbers which the tests
    // look for in the file. The second has an empty name on purpose.
    std::vector<sys::PerformanceRecord> records{{"walk", profiler::TimeSampleStats({10.0, 20.0, 40.0})},
                                                {"", profiler::TimeSampleStats({5.0})}};
    // googletest creates a new fixture for each test, so each gets its own empty folder.
    foundation_test::TempFolder folder;

    // Writes the records and reads the file back. The returned root belongs to `document`, so the
    // caller must keep that alive while using the elements. The result is null if the file holds
    // no root element.
    TiXmlElement* write(sys::PerformanceMetricSet set, bool useFps, TiXmlDocument& document)
    {
        const auto file = folder.path() / "summary.xml";
        // EXPECT is used since the fatal ASSERT macros need a function returning void.
        EXPECT_TRUE(sys::writePerformanceSummary(records, "1.2.3.4", {{"Driver version", "25.0"}}, {1920, 1080}, file,
                                                 set, useFps));
        EXPECT_TRUE(document.LoadFile(file.string()));
        return document.RootElement();
    }
};

TEST_F(PerformanceSummaryTest, WritesTheMetadataAndOneBenchmarkPerRecord)
{
    TiXmlDocument document;
    TiXmlElement* root = write(sys::PerformanceMetricSet::Median, false, document);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "PerformanceSummary");
    TiXmlElement* metadata = root->FirstChildElement("Metadata");
    ASSERT_NE(metadata, nullptr);
    EXPECT_STREQ(metadata->FirstChildElement("VistrelVersion")->GetText(), "1.2.3.4");
    EXPECT_STREQ(metadata->FirstChildElement("PerformanceLogVersion")->GetText(), "1.5");
    // The key was given as "Driver version". An XML element name cannot contain a blank, so an
    // underscore takes its place.
    ASSERT_NE(metadata->FirstChildElement("Driver_version"), nullptr);
    EXPECT_STREQ(metadata->FirstChildElement("Driver_version")->GetText(), "25.0");
    EXPECT_STREQ(metadata->FirstChildElement("CaptureResolution")->Attribute("width"), "1920");
    EXPECT_STREQ(metadata->FirstChildElement("CaptureResolution")->Attribute("height"), "1080");
    // These values depend on the machine, so only their presence is checked.
    for (const char* name : {"ComputerName", "CPUVendorString", "CPUBrandString", "PhysicalMemory", "OSVersion"}) {
        EXPECT_NE(metadata->FirstChildElement(name), nullptr) << name;
    }

    TiXmlElement* first = root->FirstChildElement("Benchmarks")->FirstChildElement("Benchmark");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Attribute("name"), "walk");
    // 10 + 20 + 40 ms, with three decimals.
    EXPECT_STREQ(first->Attribute("durationMs"), "70.000");
    EXPECT_STREQ(first->Attribute("numValues"), "3");
    EXPECT_STREQ(first->Attribute("unit"), "milliseconds");
    EXPECT_STREQ(first->FirstChildElement("Median")->GetText(), "20.000");
    TiXmlElement* second = first->NextSiblingElement("Benchmark");
    ASSERT_NE(second, nullptr);
    // For a record without a name the attribute is left out, not written empty.
    EXPECT_EQ(second->Attribute("name"), nullptr);
}

// `elements` lists the names in the order in which they must appear in the file.
struct MetricSetCase {
    sys::PerformanceMetricSet set;
    std::vector<std::string> elements;
};

void PrintTo(const MetricSetCase& c, std::ostream* os)
{
    *os << "metric set " << static_cast<int>(c.set);
}

// The fixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class PerformanceMetricSetTest : public PerformanceSummaryTest, public ::testing::WithParamInterface<MetricSetCase> {};

TEST_P(PerformanceMetricSetTest, ListsTheChosenStatistics)
{
    TiXmlDocument document;
    TiXmlElement* benchmark =
        write(GetParam().set, true, document)->FirstChildElement("Benchmarks")->FirstChildElement("Benchmark");
    ASSERT_NE(benchmark, nullptr);
    EXPECT_STREQ(benchmark->Attribute("unit"), "FPS");
    std::vector<std::string> elements;
    // Collecting the child names in document order lets one comparison catch missing, extra and
    // misplaced statistics.
    for (TiXmlElement* child = benchmark->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        elements.emplace_back(child->Value());
    }
    EXPECT_EQ(elements, GetParam().elements);
    // In frames per second: 1000 / 20 ms.
    if (TiXmlElement* median = benchmark->FirstChildElement("Median")) {
        // Skipped for the set of mean, minimum and maximum, which has no median element.
        EXPECT_STREQ(median->GetText(), "50.000");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PerformanceMetricSetTest,
                         ::testing::Values(MetricSetCase{sys::PerformanceMetricSet::Median, {"Median"}},
                                           MetricSetCase{sys::PerformanceMetricSet::MedianAndExtremePercentiles,
                                                         {"Median", "P1", "P99"}},
                                           MetricSetCase{sys::PerformanceMetricSet::MeanMinMax, {"Mean", "Min", "Max"}},
                                           MetricSetCase{sys::PerformanceMetricSet::All,
                                                         {"Median", "P1", "P5", "P95", "P99", "Mean", "Min", "Max"}}));

TEST_F(PerformanceSummaryTest, AnUnwritableFileIsAnsweredFalse)
{
    // The folder "no" was never created, so the file cannot be opened. The writer must report that
    // by its result and not create the folder.
    EXPECT_FALSE(sys::writePerformanceSummary(records, "v", {}, {1, 1}, folder.path() / "no" / "summary.xml",
                                              sys::PerformanceMetricSet::Median, false));
}

} // namespace systeminfo_test
