// The machine description with the system's values put in by the test, its JSON forms, and the
// orientation angles of camera quaternions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "angles/Calculator.h"
#include "stats/ComputerStatsInquirer.h"

namespace Vistrel {
namespace {

using namespace ComputerStats;

class MachineStatsTest : public ::testing::Test {
protected:
    ~MachineStatsTest() override { SetSourcesForTests({}, {}); }

    void use(std::map<std::string, std::string> values, std::list<MacOS::MetalDevice> devices)
    {
        SetSourcesForTests(
            [values](std::string const& name) -> std::optional<std::string> {
                auto const it = values.find(name);
                return it == values.end() ? std::nullopt : std::optional(it->second);
            },
            [devices] { return devices; });
    }
};

TEST_F(MachineStatsTest, DescribesProcessorDevicesAndMachine)
{
    MacOS::MetalDevice device;
    device.name = "llvmpipe";
    device.recommendedMaxWorkingSetSize = 3ull << 30;
    device.supportsRaytracing = true;
    use({{"machdep.cpu.brand_string", "Test CPU"},
         {"machdep.cpu.vendor", "GenuineTest"},
         {"machdep.cpu.core_count", "8"},
         {"hw.cpufrequency", "3200000000"},
         {"kern.hostname", "box"},
         {"kern.osproductversion", "12"},
         {"hw.memsize", "17179869184"}},
        {device, MacOS::MetalDevice{}});
    ComputerStatsInquirer inquirer;
    std::list<CpuDesc> const cpus = inquirer.GetCpuInfo();
    ASSERT_EQ(cpus.size(), 1u);
    EXPECT_EQ(cpus.front().Name, "Test CPU");
    EXPECT_EQ(cpus.front().Manufacturer, "GenuineTest");
    EXPECT_EQ(cpus.front().NumberOfCores, 8);
    EXPECT_EQ(cpus.front().MaxClockSpeed, 3200);
    std::list<GpuDesc> const gpus = inquirer.GetGpuInfo();
    ASSERT_EQ(gpus.size(), 2u);
    EXPECT_EQ(gpus.front().Description, "llvmpipe");
    EXPECT_EQ(gpus.front().Vram, 3072);
    MachineDesc const machine = inquirer.GetMachineInfo();
    EXPECT_EQ(machine.MachineName, "box");
    EXPECT_EQ(machine.OsVersion, "12");
    EXPECT_EQ(machine.TotalVisibleMemorySizeMb, 16384);
    EXPECT_TRUE(machine.GpuFeatures.IsHardwareRaytracingSupported);
    EXPECT_FALSE(machine.UserName.empty());
}

TEST_F(MachineStatsTest, MissingValuesFallBack)
{
    use({{"hw.cpufrequency_max", "0"}, {"machdep.cpu.core_count", "many"}}, {});
    ComputerStatsInquirer inquirer;
    EXPECT_EQ(inquirer.GetCpuInfo().front().MaxClockSpeed, 2400);
    EXPECT_EQ(inquirer.GetCpuInfo().front().NumberOfCores, 0);
    EXPECT_TRUE(inquirer.GetGpuInfo().empty());
    EXPECT_FALSE(inquirer.GetMachineInfo().GpuFeatures.IsHardwareRaytracingSupported);
}

TEST_F(MachineStatsTest, TheRealSystemIsDescribed)
{
    ComputerStatsInquirer inquirer;
    EXPECT_GT(inquirer.GetCpuInfo().front().NumberOfCores, 0);
    EXPECT_GT(inquirer.GetMachineInfo().TotalVisibleMemorySizeMb, 0);
    EXPECT_EQ(inquirer.GetMachineInfo().OsName, "Linux");
}

TEST(MachineJsonTest, RecordsWriteExactlyTheirMembers)
{
    MachineDesc machine;
    machine.OsName = "Linux";
    machine.TotalVisibleMemorySizeMb = 5;
    nlohmann::json const json = machine;
    EXPECT_EQ(json, nlohmann::json::parse(R"({"OsName":"Linux","OsVersion":"","UserName":"","MachineName":"",
        "GpuFeatures":{"IsHardwareRaytracingSupported":false,"isDlssSpported":false},"TotalVisibleMemorySizeMb":5})"));
    EXPECT_EQ(nlohmann::json(std::list<CpuDesc>{CpuDesc{"V", "N", 1, 2}}),
              nlohmann::json::parse(R"([{"Manufacturer":"V","Name":"N","MaxClockSpeed":1,"NumberOfCores":2}])"));
    EXPECT_EQ(nlohmann::json(GpuDesc{}).size(), 6u);
}

struct AngleCase {
    char const* name;
    Vector4 q;
    double yaw;
    double pitch;
    double roll;
};

TEST(OrientationAnglesTest, QuaternionsGiveTheirAngles)
{
    double const h = std::sqrt(0.5);
    double const pi = 3.14159265358979323846;
    std::vector<AngleCase> const cases = {
        {"identity", {0, 0, 0, 1}, 0, 0, 0},
        {"yaw 90 about y", {0, h, 0, h}, pi / 2, 0, 0},
        {"pitch 45 about x", {std::sin(pi / 8), 0, 0, std::cos(pi / 8)}, 0, pi / 4, 0},
        {"roll 30 about z", {0, 0, std::sin(pi / 12), std::cos(pi / 12)}, 0, 0, pi / 6},
        // E < 0: half a turn about z.
        {"upside down", {0, 0, 1, 0}, pi, pi, 0},
        // Pitch of exactly 90 degrees: the yaw comes from A and C.
        {"straight up", {h, 0, 0, h}, 0, pi / 2, 0},
    };
    for (AngleCase const& c : cases) {
        double yaw = 9;
        double pitch = 9;
        double roll = 9;
        Calculator::ExtractEulerAngles(c.q, yaw, pitch, roll);
        EXPECT_NEAR(std::remainder(yaw - c.yaw, 2 * pi), 0, 1e-9) << c.name;
        EXPECT_NEAR(std::remainder(pitch - c.pitch, 2 * pi), 0, 1e-9) << c.name;
        EXPECT_NEAR(std::remainder(roll - c.roll, 2 * pi), 0, 1e-9) << c.name;
    }
}

TEST(OrientationAnglesTest, ProductAndAxisAngleFollowTheirFormulas)
{
    Quaternion const a{1, 2, 3, 4};
    Quaternion const b{5, 6, 7, 8};
    Quaternion const p = a * b;
    EXPECT_DOUBLE_EQ(p.x, 4 * 5 + 1 * 8 + 2 * 7 - 3 * 6);
    EXPECT_DOUBLE_EQ(p.y, 4 * 6 + 2 * 8 + 3 * 5 - 1 * 7);
    EXPECT_DOUBLE_EQ(p.z, 4 * 7 + 3 * 8 + 1 * 6 - 2 * 5);
    EXPECT_DOUBLE_EQ(p.w, 4 * 8 - 1 * 5 - 2 * 6 - 3 * 7);
    Quaternion const r = Calculator::FromAxisAngle(2.0, Vector3(0, 2, 0));
    EXPECT_DOUBLE_EQ(r.y, 2 * std::sin(1.0));
    EXPECT_DOUBLE_EQ(r.w, std::cos(1.0));
}

} // namespace
} // namespace Vistrel
