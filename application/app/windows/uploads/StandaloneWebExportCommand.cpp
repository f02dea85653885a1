/*
 * Runs the web export from the renderer's capture to the opened link as a chain of asynchronous
 * steps. Execute checks that a run can start, lets the renderer write the bundle, and packs it on
 * a worker. The resulting archive path goes to upload, which asks about the size, hands the
 * package to the export service and opens the link it returns. The handlers capture the executor
 * itself, so it must outlive a running export.
 */
#include "windows/uploads/StandaloneWebExportCommand.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <QObject>

#include "gui/Dialogs.h"
#include "Include/Shared/ViewManagement/Document.h"
#include "RegularFileRead.h"
#include "account/IAuthenticationManager.h"
#include "api/Api.h"
#include "windows/uploads/UploadManagementView.h"
#include "windows/uploads/WebStandaloneProvider.h"
#include "windows/uploads/ZipArchiveWriter.h"
#include "tasks/AsyncTask.h"
#include "tasks/ProgressMonitor.h"
#include "text/Format.h"
#include "text/Translate.h"
#include "versioning/VersionReader.h"

namespace Vistrel::Sketchup::Plugin::Commands {

namespace {

Dependency<WebStandalone::WebStandaloneProvider> s_webExports;
Dependency<ProgressMonitor> s_webExportProgress;
Dependency<VersionReader> s_versions;
Dependency<Authentication::IAuthenticationManager> s_commandAuthentication;

// The exception's own text is dropped; the user sees the same message whatever failed.
void ShowUploadError(std::exception const&)
{
    Gui::ShowError(tr("An error occurred during the upload, please try again later."));
}

} // namespace

StandaloneWebExportCommand::StandaloneWebExportCommand(QWidget* parent, RendererApi::IVistrelInstance* instance,
                                                       IVistrelView* view)
    : Command(std::make_unique<Executor>(parent, instance, view))
{
    SetAvailability();
}

// The view may be null, in which case Execute skips its check for a running update. It is not
// owned here.
StandaloneWebExportCommand::Executor::Executor(QWidget*, RendererApi::IVistrelInstance*, IVistrelView* view)
    : m_view(view)
{
}

// A missing authentication manager counts as not logged in.
bool StandaloneWebExportCommand::Executor::isLoggedIn() const
{
    std::shared_ptr<Authentication::IAuthenticationManager> const user = s_commandAuthentication.tryLock(true);
    return user && user->AuthenticationStatus() == Authentication::AuthenticationStatus::Authenticated;
}

std::filesystem::path StandaloneWebExportCommand::Executor::PackFolder(std::filesystem::path const& folder)
{
    std::filesystem::path const archive = folder / "model.zip";
    std::vector<std::filesystem::path> files;
    for (std::filesystem::recursive_directory_iterator it(folder), end; it != end; ++it) {
        // An archive left by an earlier run lies in the same folder and must not be packed into
        // the new one. is_regular_file follows links, so a link to a file has to be excluded
        // separately.
        if (it->is_regular_file() && !it->is_symlink() && it->path() != archive) {
            files.push_back(it->path());
        }
    }
    ZipArchiveWriter().compressAll(files, folder, "model.zip");
    return archive;
}

std::vector<unsigned char> StandaloneWebExportCommand::Executor::createZipFromDirectory(std::string directory)
{
    std::filesystem::path const archive = PackFolder(directory);
    std::vector<unsigned char> bytes;
    std::string reason;
    // Reads at most 4 GiB. The 64-bit type matters, as the shift would overflow an int.
    if (!vistrel::filewriting::readRegularFile(archive, std::uint64_t(4) << 30, bytes, reason)) {
        throw std::runtime_error("Cannot read the packed archive: " + reason);
    }
    return bytes;
}

// Exactly 500000000 bytes still pass without a question. 612345678 bytes are shown as 612.35 MB
// against a limit of 500 MB, with a megabyte taken as a million bytes.
bool StandaloneWebExportCommand::Executor::confirmUploadSize(int sizeInBytes)
{
    if (sizeInBytes <= m_recommendedUploadLimit) {
        return true;
    }
    float const size = std::round(static_cast<float>(sizeInBytes) * m_megabyteFactor * 100.0f) / 100.0f;
    float const limit = static_cast<float>(m_recommendedUploadLimit) * m_megabyteFactor;
    String const text = Format(
        std::string(QObject::tr("Your upload size ({0} MB) is exceeding the recommended size of {1} MB. Some users may "
                                "not be able to properly access and display the standalone once it's uploaded.\n\n"
                                "Do you want to continue the upload?")
                        .toStdString()),
        size, limit);
    return Gui::AskConfirmation(text);
}

void StandaloneWebExportCommand::Executor::Execute()
{
    if (m_view != nullptr && m_view->IsUpdateInProgress()) {
        return;
    }
    // Without the services' address the export could only end in an upload error: say so first.
    if (!UploadManagementView::ServicesConfigured()) {
        Gui::ShowError(UploadManagementView::NotConfiguredText().toStdString());
        return;
    }
    Api::CaptureStandalone(String(), 2)
        .then([this](String const& folder) {
            std::filesystem::path const bundle(std::string{folder});
            // The folder is captured by value because the worker runs after this handler has
            // returned.
            AsyncTask([bundle] {
                return PackFolder(bundle);
            }).then([this](std::filesystem::path const& archive) {
                  upload(archive);
              }).except(ShowUploadError);
        })
        .except(ShowUploadError);
}

void StandaloneWebExportCommand::Executor::upload(std::filesystem::path const& archive)
{
    auto const size = std::filesystem::file_size(archive);
    if (!confirmUploadSize(static_cast<std::int32_t>(size))) {
        return;
    }
    // Stays empty when no document is available; the upload goes ahead without a project name.
    std::string projectName;
    if (std::shared_ptr<ViewManagement::Document> const document =
            Dependency<ViewManagement::Document>().tryLock(true)) {
        projectName = document->Name;
    }
    WebStandalone::Client::UploadPackageData const package{archive, projectName, s_versions->ReadRendererVersion()};
    Task<void> chain = s_webExports->add(package)
                           .then([this](WebStandalone::Client::UploadResult const& result) {
                               // The link goes to the desktop's opener, and Start returns once
                               // that program has ended.
                               m_processes.Start(std::filesystem::path(result.viewLink));
                           })
                           .except(ShowUploadError);
    // The entry follows the whole chain, including the opening of the link and the error message.
    s_webExportProgress->add<void>(chain, tr("Web Standalone"))->setText(tr("Uploading…"));
}

} // namespace Vistrel::Sketchup::Plugin::Commands
