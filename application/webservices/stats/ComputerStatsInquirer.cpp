#include "stats/ComputerStatsInquirer.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "logging/Log.h"

namespace Vistrel::ComputerStats {

namespace {

SystemValueSource g_values;
DeviceSource g_devices;

// The value of "key : value" lines of /proc/cpuinfo for the first processor.
std::string CpuInfoField(std::string const& key)
{
    std::ifstream stream("/proc/cpuinfo");
    for (std::string line; std::getline(stream, line);) {
        std::size_t const colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, colon);
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name == key) {
            std::size_t const start = line.find_first_not_of(" \t", colon + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}

std::string FirstLine(char const* file)
{
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

std::string OsReleaseVersion()
{
    std::ifstream stream("/etc/os-release");
    for (std::string line; std::getline(stream, line);) {
        if (line.rfind("VERSION_ID=", 0) == 0) {
            std::string value = line.substr(11);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

// This system's counterparts of the named values.
std::string SystemValue(std::string const& name)
{
    if (g_values) {
        return g_values(name).value_or("");
    }
    if (name == "machdep.cpu.brand_string") {
        return CpuInfoField("model name");
    }
    if (name == "machdep.cpu.vendor") {
        return CpuInfoField("vendor_id");
    }
    if (name == "machdep.cpu.core_count") {
        return std::to_string(::sysconf(_SC_NPROCESSORS_ONLN));
    }
    if (name == "hw.cpufrequency_max") {
        std::string const khz = FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
        return khz.empty() ? khz : khz + "000";
    }
    if (name == "hw.cpufrequency") {
        std::string const mhz = CpuInfoField("cpu MHz");
        return mhz.empty() ? mhz : std::to_string(static_cast<long long>(std::stod(mhz) * 1e6));
    }
    if (name == "kern.hostname") {
        char host[256] = {};
        return ::gethostname(host, sizeof(host) - 1) == 0 ? host : "";
    }
    if (name == "kern.osproductversion") {
        return OsReleaseVersion();
    }
    if (name == "hw.memsize") {
        struct sysinfo info {};
        return ::sysinfo(&info) == 0 ? std::to_string(static_cast<unsigned long long>(info.totalram) * info.mem_unit)
                                     : "";
    }
    return {};
}

std::int64_t sysctl_int(std::string const& name)
{
    try {
        std::string const text = SystemValue(name);
        return text.empty() ? 0 : std::stoll(text);
    } catch (std::exception const&) {
        return 0;
    }
}

std::string sysctl_string(std::string const& name)
{
    try {
        std::string text = SystemValue(name);
        return text.substr(0, std::min<std::size_t>(text.find('\0'), 1023));
    } catch (std::exception const&) {
        return {};
    }
}

std::list<MacOS::MetalDevice> Devices()
{
    return g_devices ? g_devices() : MacOS::ListMetalDevices();
}

} // namespace

void SetSourcesForTests(SystemValueSource values, DeviceSource devices)
{
    g_values = std::move(values);
    g_devices = std::move(devices);
}

std::list<CpuDesc> ComputerStatsInquirer::GetCpuInfo()
{
    CpuDesc cpu;
    cpu.Manufacturer = sysctl_string("machdep.cpu.vendor");
    cpu.Name = sysctl_string("machdep.cpu.brand_string");
    cpu.NumberOfCores = static_cast<std::int32_t>(sysctl_int("machdep.cpu.core_count"));
    std::int64_t frequency = sysctl_int("hw.cpufrequency_max");
    if (frequency == 0) {
        frequency = sysctl_int("hw.cpufrequency");
    }
    if (frequency == 0) {
        frequency = 2'400'000'000;
    }
    cpu.MaxClockSpeed = static_cast<std::int32_t>(frequency / 1'000'000);
    return {cpu};
}

std::list<GpuDesc> ComputerStatsInquirer::GetGpuInfo()
{
    std::list<GpuDesc> gpus;
    for (MacOS::MetalDevice const& device : Devices()) {
        GpuDesc gpu;
        gpu.Description = device.name;
        gpu.Vram = static_cast<std::int32_t>(device.recommendedMaxWorkingSetSize >> 20);
        gpus.push_back(gpu);
    }
    return gpus;
}

MachineDesc ComputerStatsInquirer::GetMachineInfo() const
{
    MachineDesc machine;
    machine.MachineName = sysctl_string("kern.hostname");
    machine.OsName = "Linux";
    machine.OsVersion = sysctl_string("kern.osproductversion");
    machine.TotalVisibleMemorySizeMb = static_cast<std::int32_t>(sysctl_int("hw.memsize") >> 20);
    for (MacOS::MetalDevice const& device : Devices()) {
        machine.GpuFeatures.IsHardwareRaytracingSupported |= device.supportsRaytracing;
    }
    errno = 0;
    if (passwd const* entry = ::getpwuid(::geteuid())) {
        machine.UserName = entry->pw_name;
    } else {
        Log::Warning("An error occured while querying username [{}]", errno);
    }
    return machine;
}

} // namespace Vistrel::ComputerStats

namespace Vistrel {

template <>
Dependency<ComputerStats::ComputerStatsInquirer> Instantiate<ComputerStats::ComputerStatsInquirer>()
{
    return Dependency<ComputerStats::ComputerStatsInquirer>(std::make_shared<ComputerStats::ComputerStatsInquirer>());
}

} // namespace Vistrel
