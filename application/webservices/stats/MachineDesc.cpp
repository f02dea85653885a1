#include "stats/MachineDesc.h"

#include <nlohmann/json.hpp>

namespace Vistrel::ComputerStats {

void to_json(nlohmann::json& json, CpuDesc const& cpu)
{
    json = {{"Manufacturer", cpu.Manufacturer},
            {"Name", cpu.Name},
            {"MaxClockSpeed", cpu.MaxClockSpeed},
            {"NumberOfCores", cpu.NumberOfCores}};
}

void to_json(nlohmann::json& json, GpuDesc const& gpu)
{
    json = {{"AdapterCompatibility", gpu.AdapterCompatibility},
            {"Description", gpu.Description},
            {"DriverDate", gpu.DriverDate},
            {"DriverVersion", gpu.DriverVersion},
            {"VideoProcessor", gpu.VideoProcessor},
            {"Vram", gpu.Vram}};
}

void to_json(nlohmann::json& json, GpuFeatures const& features)
{
    json = {{"IsHardwareRaytracingSupported", features.IsHardwareRaytracingSupported},
            {"isDlssSpported", features.isDlssSpported}};
}

void to_json(nlohmann::json& json, MachineDesc const& machine)
{
    json = {{"OsName", machine.OsName},           {"OsVersion", machine.OsVersion},
            {"UserName", machine.UserName},       {"MachineName", machine.MachineName},
            {"GpuFeatures", machine.GpuFeatures}, {"TotalVisibleMemorySizeMb", machine.TotalVisibleMemorySizeMb}};
}

} // namespace Vistrel::ComputerStats
