#pragma once

// The machine as usage records and error reports describe it, with the JSON forms they send.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Vistrel::ComputerStats {

struct CpuDesc {
    std::string Manufacturer;
    std::string Name;
    // MHz.
    std::int32_t MaxClockSpeed = 0;
    std::int32_t NumberOfCores = 0;
};

struct GpuDesc {
    std::string AdapterCompatibility;
    std::string Description;
    std::string DriverDate;
    std::string DriverVersion;
    std::string VideoProcessor;
    // MiB the device recommends for its working set.
    std::int32_t Vram = 0;
};

struct GpuFeatures {
    bool IsHardwareRaytracingSupported = false;
    bool isDlssSpported = false;
};

struct MachineDesc {
    std::string OsName;
    std::string OsVersion;
    std::string UserName;
    std::string MachineName;
    ComputerStats::GpuFeatures GpuFeatures;
    std::int32_t TotalVisibleMemorySizeMb = 0;
};

void to_json(nlohmann::json& json, CpuDesc const& cpu);
void to_json(nlohmann::json& json, GpuDesc const& gpu);
void to_json(nlohmann::json& json, GpuFeatures const& features);
void to_json(nlohmann::json& json, MachineDesc const& machine);

} // namespace Vistrel::ComputerStats
