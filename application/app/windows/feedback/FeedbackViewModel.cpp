/*
 * Gathers a feedback report and sends it through the client. SendFeedbackSync stores the typed
 * values in members, GetFeedbackData combines them with product and machine facts, and
 * SendDataSync posts the result. The request that comes back goes to PostFilesSync, which rebuilds
 * a working folder on disk and, if log files are wanted, packs and uploads it. Exceptions are not
 * caught here, so they end the sequence at the step that failed.
 */
#include "windows/feedback/FeedbackViewModel.h"

#include <QObject>

#include "Utilities/LanguagesProvider.h"
#include "Utilities/Path.h"
#include "account/IMachineIdentifier.h"
#include "account/VistrelUser.h"
#include "logging/ILogger.h"
#include "logging/Log.h"
#include "macos/Plist.h"
#include "windows/feedback/SmartLogFileFilter.h"
#include "windows/uploads/ZipArchiveWriter.h"
#include "stats/ComputerStatsInquirer.h"
#include "system/System.Convert.h"
#include "text/Format.h"
#include "versioning/HostVersionReader.h"
#include "versioning/VersionReader.h"

namespace Vistrel::Gui::Feedback {

using namespace Vistrel::Feedback;

namespace {

Dependency<VersionReader> s_feedbackVersions;
Dependency<IHostVersionReader> s_feedbackHostVersion;
Dependency<ComputerStats::ComputerStatsInquirer> s_feedbackStats;
Dependency<VistrelSettings::Localization::ILanguagesProvider> s_feedbackLanguages;
Dependency<UserAccounts::VistrelUser> s_feedbackUser;
Dependency<UserAccounts::IMachineIdentifier> s_feedbackMachine;

// The closing dashed line separates adapters when several of these blocks are joined into one
// text.
std::string GpuText(ComputerStats::GpuDesc const& gpu)
{
    return Format("AdapterCompatibility: {0}\nDescription: {1}\nDriverDate: {2}\nDriverVersion: {3}\nVideoProcessor: "
                  "{4}\nAdapterRamMb: {5}\n-----------------------------------\n",
                  gpu.AdapterCompatibility, gpu.Description, gpu.DriverDate, gpu.DriverVersion, gpu.VideoProcessor,
                  gpu.Vram);
}

} // namespace

FeedbackViewModel::FeedbackViewModel(std::vector<std::shared_ptr<ILogFileCollector>> collectors,
                                     std::shared_ptr<Client::IFeedbackClient> client)
    : feedbackFolder(Path::UserAppData() / "feedback")
    , logFileCollectors(std::move(collectors))
    , feedbackClient(std::move(client))
    , title(QObject::tr("Feedback").toStdString())
{
}

// Gives "(null)" for an empty identity, so a missing machine id is visible in the report.
// Otherwise it returns Base64 text: the bytes 1, 2, 3 become "AQID".
std::string FeedbackViewModel::FormatByteArray(std::vector<unsigned char>& bytes)
{
    if (bytes.empty()) {
        return "(null)";
    }
    return System::Convert::ToBase64String(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Reads the typed values from the members, so SendFeedbackSync must have stored them first. The
// version readers are used without a test and have to be available. Statistics, languages, machine
// id and user are optional: where one is absent its fields stay empty, except the fingerprint,
// which becomes "(null)".
Client::FeedbackData FeedbackViewModel::GetFeedbackData()
{
    Client::FeedbackData data;
    std::shared_ptr<VersionReader> const versions = s_feedbackVersions.lock(false);
    data.vistrelVersion = versions->ReadProductVersion();
    data.customerEmail = mailAddress;
    data.subject = subject;
    data.rendererVersion = versions->ReadRendererVersion();
    data.customerName = name;
    data.message = message;
    data.versionBuildDate = Plist::fetchDefaultPlistValueFromKey("VersionBuildDate");
    if (std::shared_ptr<ComputerStats::ComputerStatsInquirer> const stats = s_feedbackStats.tryLock(true)) {
        for (ComputerStats::GpuDesc const& gpu : stats->GetGpuInfo()) {
            std::string const text = GpuText(gpu);
            // The first adapter listed is reported as the default one. It is also part of gpuInfo,
            // which collects them all.
            if (data.defaultGpu.empty()) {
                data.defaultGpu = text;
            }
            data.gpuInfo += text;
        }
        // Only the first processor is reported. The local list keeps the element alive that cpu
        // refers to.
        std::list<ComputerStats::CpuDesc> const cpus = stats->GetCpuInfo();
        if (!cpus.empty()) {
            ComputerStats::CpuDesc const& cpu = cpus.front();
            data.cpuInfo = Format("Manufacturer:{0}\nName: {1}\nNumberOfCores: {2}\nMaxClockSpeedMhz: {3}",
                                  cpu.Manufacturer, cpu.Name, cpu.NumberOfCores, cpu.MaxClockSpeed);
        }
        ComputerStats::MachineDesc const machine = stats->GetMachineInfo();
        data.memoryInfo = Format("{} MB", machine.TotalVisibleMemorySizeMb);
        data.osVersion = machine.OsVersion;
        data.userName = machine.UserName;
        data.machine = machine.MachineName;
    }
    data.programVersion = s_feedbackHostVersion->ReadHostVersion();
    if (auto const languages = s_feedbackLanguages.tryLock(true)) {
        data.language = languages->ActiveLanguage();
    }
    std::vector<unsigned char> identity;
    if (auto const machine = s_feedbackMachine.tryLock(true)) {
        std::vector<std::uint8_t> const id = machine->MachineId();
        identity.assign(id.begin(), id.end());
    }
    data.machineFingerprint = FormatByteArray(identity);
    if (auto const user = s_feedbackUser.tryLock(true)) {
        data.accountId = user->AccountId().value_or("");
    }
    data.rendererErrorCode = Format("{}", rendererErrorCode);
    return data;
}

void FeedbackViewModel::SendFeedbackSync(bool includeLogFiles_, std::string name_, std::string mailAddress_,
                                         std::string subject_, std::string message_)
{
    // Stored before anything is sent, so the values outlast a failed send, and a form created
    // later on this view model is prefilled with them.
    includeLogFiles = includeLogFiles_;
    name = std::move(name_);
    mailAddress = std::move(mailAddress_);
    subject = std::move(subject_);
    message = std::move(message_);
    Log::Debug("Start sending feedback ...");
    SendDataSync(GetFeedbackData());
}

void FeedbackViewModel::SendDataSync(Client::FeedbackData data)
{
    // The metadata has to go first, since its reply supplies the address the archive is put to.
    PostFilesSync(feedbackClient->UploadMetaDataSync(data));
}

void FeedbackViewModel::PostFilesSync(std::shared_ptr<OngoingFeedbackRequest> request)
{
    // Deletes the whole folder, so the path given to setFolder must hold nothing else of value.
    // The fresh start is also needed because copy_file, used without options, throws when its
    // target exists, as it would with leftovers of the previous report.
    std::filesystem::remove_all(feedbackFolder);
    std::filesystem::create_directories(feedbackFolder);
    std::filesystem::create_directory(feedbackFolder / "zipped");
    std::filesystem::path const plain = feedbackFolder / "plain";
    std::filesystem::create_directory(plain);

    std::vector<LogFileData> files;
    for (std::shared_ptr<ILogFileCollector> const& collector : logFileCollectors) {
        std::vector<LogFileData> const found = collector->GetAvailableLogFiles();
        files.insert(files.end(), found.begin(), found.end());
    }
    // Works on the joined list, so the files of all collectors are treated together rather than
    // collector by collector.
    SmartLogFileFilter::SortByDateAndRemoveTooOld(files);

    std::filesystem::path const settings = Path::UserAppData() / "GeneralSettingsConfig.json";
    if (std::filesystem::exists(settings)) {
        std::filesystem::copy_file(settings, plain / settings.filename());
    }
    // Without log files the report consists of its text fields alone: the settings copy stays in
    // the local folder, and no archive is built or uploaded.
    if (!includeLogFiles) {
        return;
    }
    AddPlainAndZippedFiles(SmartLogFileFilter::DetermineLogFileActions(files));

    std::vector<std::filesystem::path> packed;
    // Walks the entire report folder, so files from both "plain" and "zipped" are packed. The list
    // is complete before the archive is created inside "plain", which keeps the archive out of
    // itself.
    for (std::filesystem::recursive_directory_iterator it(feedbackFolder), end; it != end; ++it) {
        // is_regular_file follows symbolic links, so links need the separate test to be left out.
        if (it->is_regular_file() && !it->is_symlink()) {
            packed.push_back(it->path());
        }
    }
    ZipArchiveWriter().compressAll(packed, plain, "feedbackArchive.zip");
    feedbackClient->UploadFileSync(request, plain / "feedbackArchive.zip");
}

// Copies each chosen file unchanged; the action only decides the subfolder, and files with another
// action are skipped. Directories are dropped from the name, so two files with the same name must
// not go to the same subfolder: the second copy would throw.
void FeedbackViewModel::AddPlainAndZippedFiles(std::unordered_map<LogFileData, LogFileAction> const& actions)
{
    for (auto const& [file, action] : actions) {
        std::filesystem::path const source(file.path);
        if (action == LogFileAction::AddPlain) {
            std::filesystem::copy_file(source, feedbackFolder / "plain" / source.filename());
        } else if (action == LogFileAction::AddZipped) {
            std::filesystem::copy_file(source, feedbackFolder / "zipped" / source.filename());
        }
    }
}

} // namespace Vistrel::Gui::Feedback
