/*
 * Takes a snapshot of the program, its host and the machine when the record is made, and later
 * writes it as JSON for the usage report. The constructor does all the asking, so serialising
 * reads the stored data alone and a setting changed in between does not alter the record.
 */
#include "usage/StartupUserAction.h"

#include <nlohmann/json.hpp>

#include "Utilities/LanguagesProvider.h"
#include "settings/Settings.h"
#include "stats/ComputerStatsInquirer.h"
#include "versioning/HostVersionReader.h"
#include "versioning/VersionReader.h"

namespace Vistrel::ClickTracking {

namespace {

Dependency<Settings::Settings> s_settings;
Dependency<VersionReader> s_versionReader;
Dependency<IHostVersionReader> s_hostVersionReader;
Dependency<VistrelSettings::Localization::ILanguagesProvider> s_languages;
Dependency<ComputerStats::ComputerStatsInquirer> s_computerStats;

} // namespace

// make_shared on the concrete class matters: the base destructors are protected and not virtual,
// and the shared pointer remembers how to destroy the real type.
std::shared_ptr<StartupUserAction> StartupUserAction::Create()
{
    return std::make_shared<StartupUserActionImpl>();
}

StartupUserActionImpl::StartupUserActionImpl()
{
    m_data.sendPersonalizedUsageData = s_settings->SendPersonalizedUsageData.get();
    m_data.productVersion = s_versionReader->ReadProductVersion();
    m_data.hostName = s_hostVersionReader->HostName();
    m_data.hostVersion = s_hostVersionReader->ReadHostVersion();
    m_data.language = s_languages->ActiveLanguage();
    m_data.machine = s_computerStats->GetMachineInfo();
    m_data.cpus = s_computerStats->GetCpuInfo();
    m_data.gpus = s_computerStats->GetGpuInfo();
}

void StartupUserActionImpl::to_json(nlohmann::json& json) const
{
    // The base adds the type and time first. The keys below are part of the sent format, so
    // renaming one changes the report.
    UserAction::to_json(json);
    json["VistrelVerison"] = m_data.productVersion;
    json["HostApplicationName"] = m_data.hostName;
    json["HostApplicationVersion"] = m_data.hostVersion;
    json["Language"] = m_data.language;
    json["OsName"] = m_data.machine.OsName;
    json["OsVersion"] = m_data.machine.OsVersion;
    json["Ram"] = m_data.machine.TotalVisibleMemorySizeMb;
    json["GpuFeatures"] = m_data.machine.GpuFeatures;
    json["CpuProfiles"] = m_data.cpus;
    json["GpuProfiles"] = m_data.gpus;
    json["SendPersonalizedUsageData"] = m_data.sendPersonalizedUsageData;
}

} // namespace Vistrel::ClickTracking
