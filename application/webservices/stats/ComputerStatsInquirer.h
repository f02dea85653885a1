#pragma once

// Describes this machine: its processor, its graphics devices, its memory, user, host name and
// system version. Nothing is cached; every call reads the system anew. No state; main thread.
// On this platform the system values come from /proc, /sys, /etc/os-release and the host name,
// and the graphics devices from Vulkan (see MacOS::ListMetalDevices).

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>

#include "macos/MetalDevice.h"
#include "services/Dependency.h"
#include "stats/MachineDesc.h"

namespace Vistrel::ComputerStats {

class ComputerStatsInquirer {
public:
    // One entry. A clock speed the system does not report counts as 2400 MHz.
    std::list<CpuDesc> GetCpuInfo();
    // One entry per graphics device, in the system's order.
    std::list<GpuDesc> GetGpuInfo();
    MachineDesc GetMachineInfo() const;
};

// The named system value as the inquirer reads it ("machdep.cpu.brand_string",
// "machdep.cpu.core_count", "hw.cpufrequency_max", "hw.cpufrequency", "kern.hostname",
// "kern.osproductversion", "hw.memsize", "machdep.cpu.vendor"): 0 or the empty text when the
// system does not tell. A test can put its own values in their place (none: the system's).
using SystemValueSource = std::function<std::optional<std::string>(std::string const& name)>;
using DeviceSource = std::function<std::list<MacOS::MetalDevice>()>;
void SetSourcesForTests(SystemValueSource values, DeviceSource devices);

} // namespace Vistrel::ComputerStats

namespace Vistrel {

// A new inquirer, kept by the registry.
template <>
Dependency<ComputerStats::ComputerStatsInquirer> Instantiate<ComputerStats::ComputerStatsInquirer>();

} // namespace Vistrel
