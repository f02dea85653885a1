/*
 * Asks the versioning client about a newer release and turns the outcome into a notification,
 * whose Update action leads to the browser or to a checked download. The check at the start and
 * the one a person asks for share getUpdateDataAsync and differ in the callbacks they pass. The
 * client hands back the reply itself, so these callbacks have run by the time the check returns.
 * The download is different: its task settles later, while the event loop runs. The notifier and
 * installer hooks belong to the whole process and stay until replaced.
 */
#include "updater/AutoUpdater.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include "Utilities/Path.h"
#include "logging/Log.h"
#include "network/HttpRequests.h"
#include "settings/Settings.h"
#include "text/Format.h"
#include "versioning/HostVersionReader.h"
#include "versioning/IVersioningClient.h"
#include "versioning/VersionReader.h"

namespace Vistrel::Gui {

using UpdateNotifications::UpdateDataRequest;
using UpdateNotifications::UpdateDataResponse;

namespace {

Dependency<Settings::Settings> s_settings;

// An empty hook means the default. One that captures an object has to be cleared before that
// object goes away.
AutoUpdater::Notifier g_notifier;
AutoUpdater::Installer g_installer;

// All three kinds of notification pass through here, so a replaced notifier sees each of them.
void Push(NotificationCenter::NotificationCreateInfo info)
{
    if (g_notifier) {
        g_notifier(std::move(info));
    } else {
        NotificationCenter::push(std::move(info));
    }
}

// Addresses from the service are opened or fetched only as web addresses.
bool IsWebAddress(QUrl const& url)
{
    return url.isValid() && (url.scheme() == "https" || url.scheme() == "http");
}

// Reached from update() once size and digest have matched.
void Install(std::filesystem::path const& file)
{
    if (g_installer) {
        g_installer(file);
    } else {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    }
}

} // namespace

void AutoUpdater::SetNotifier(Notifier notifier)
{
    g_notifier = std::move(notifier);
}

void AutoUpdater::SetInstaller(Installer installer)
{
    g_installer = std::move(installer);
}

// The user's suppression is looked at here and not in runCore(), so calling runCore() directly
// checks regardless of it.
void AutoUpdater::run(bool force)
{
    if (!force && s_settings->SuppressUpdateCheck.get()) {
        return;
    }
    runCore();
}

// A release that is not important, no newer release and a failed check all end without a
// notification; the missing third callback is what keeps a failure quiet.
void AutoUpdater::runCore()
{
    getUpdateDataAsync(
        [](UpdateDataResponse response) {
            if (response.isImportant) {
                showUpdateNotification(std::move(response));
            }
        },
        [] {});
}

// A person who asked is told how the check ended, also when it failed; the check at the start
// stays silent then (the log has why).
void AutoUpdater::runExplicitAsync()
{
    getUpdateDataAsync([](UpdateDataResponse response) { showUpdateNotification(std::move(response)); },
                       [] { showUpToDateNotification(); }, [] { showCheckFailedNotification(); });
}

// Calls one of the callbacks, before it returns. onResponse and onNoData must hold a function,
// since calling an empty std::function throws; onFailed alone may be left empty.
void AutoUpdater::getUpdateDataAsync(std::function<void(UpdateDataResponse)> onResponse, std::function<void()> onNoData,
                                     std::function<void()> onFailed)
{
    UpdateDataRequest request;
    request.platform = 1;
    request.currentVersion = Dependency<VersionReader>()->ReadProductVersion();
    Dependency<IHostVersionReader> host;
    request.hostProgramName = host->HostName();
    request.hostProgramVersion = host->ReadHostVersion();
    request.isNotifiedOnPreviewReleases = s_settings->IsNotifiedOnPreviewReleases.get();
    std::optional<UpdateDataResponse> const response =
        Dependency<Versioning::Client::IVersioningClient>()->GetUpdateDataAsync(request);
    // No value means the check failed, which is not the same as a reply that says there is no
    // data.
    if (!response) {
        if (onFailed) {
            onFailed();
        }
        return;
    }
    if (response->noData) {
        onNoData();
    } else {
        onResponse(*response);
    }
}

// Does not look at isImportant; runCore() has filtered by then, and an explicit check shows any
// release. Each note ends with a line break, so two notes give two lines and none leaves the body
// empty.
void AutoUpdater::showUpdateNotification(UpdateDataResponse response)
{
    NotificationCenter::NotificationCreateInfo info;
    info.title = "Vistrel Application";
    info.subtitle = Format("New version available {}", response.version);
    for (std::string const& note : response.notifications) {
        info.body += note + "\n";
    }
    info.playSound = true;
    info.categoryIdentifier = "NEW_UPDATE_AVAILABLE";
    // The action keeps its own copy of the response, because it can be chosen long after this
    // method has returned.
    info.actions.push_back({"NEW_UPDATE_AVAILABLE_UPDATE", "Update", [response] { update(response); }});
    // Must equal the identifier of the action above, so that choosing the notification itself does
    // the same as its button.
    info.defaultActionIdentifier = "NEW_UPDATE_AVAILABLE_UPDATE";
    Push(std::move(info));
}

void AutoUpdater::showUpToDateNotification()
{
    NotificationCenter::NotificationCreateInfo info;
    info.title = "Vistrel Application";
    info.subtitle = "You're up to date";
    info.playSound = true;
    info.categoryIdentifier = "UP_TO_DATE";
    Push(std::move(info));
}

void AutoUpdater::showCheckFailedNotification()
{
    NotificationCenter::NotificationCreateInfo info;
    info.title = "Vistrel Application";
    info.subtitle = "The update check failed";
    info.body = "The update service could not be reached or gave no answer that can be read. Try again later.";
    info.categoryIdentifier = "UPDATE_CHECK_FAILED";
    Push(std::move(info));
}

// Chooses between browser and download. The address check comes first because it guards both ways.
void AutoUpdater::update(UpdateDataResponse const& response)
{
    QUrl const address(QString::fromStdString(response.downloadUrl), QUrl::TolerantMode);
    if (!IsWebAddress(address)) {
        Log::Warning("The update's download address is not a web address and is not opened");
        return;
    }
    // Both values are needed to check a download: a size of 5000 without a digest still goes to
    // the browser. With both present an http address is refused by downloadUpdate().
    if (!response.size || response.sha256.empty()) {
        QDesktopServices::openUrl(address);
        return;
    }
    downloadUpdate(response, Path::UserAppData("Updates"))
        .onResolve([](std::filesystem::path const& file) { Install(file); })
        .onReject([](std::exception const& error) { Log::Warning("{}", error.what()); });
}

// The response must carry a size, which is read here without a test; update() sees to that.
// Problems found before the request starts return a rejected task, later ones are thrown inside
// the chain, and both carry the same opening words.
Task<std::filesystem::path> AutoUpdater::downloadUpdate(UpdateDataResponse const& response,
                                                        std::filesystem::path const& folder)
{
    auto failed = [](std::string const& reason) {
        return Task<std::filesystem::path>(Exception("The update download failed: {}", reason));
    };
    QUrl const address(QString::fromStdString(response.downloadUrl), QUrl::TolerantMode);
    if (address.scheme() != "https") {
        return failed("the address is not https");
    }
    // The name is the last part of the address's path: ".../get/app-9.bin" gives "app-9.bin",
    // while ".../get/" gives nothing and takes the fallback. The names "." and ".." would mean
    // folders.
    std::string name = address.fileName().toStdString();
    if (name.empty() || name == "." || name == "..") {
        name = "update.download";
    }
    std::filesystem::path const target = folder / name;
    std::error_code ignored;
    // The error is dropped because a folder that could not be made shows up as a failed open just
    // below.
    std::filesystem::create_directories(folder, ignored);
    // File, hash and counters are shared pointers because the handlers below use them after this
    // method has returned.
    auto file = std::make_shared<QFile>(QString::fromStdString(target.string()));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return failed(Format("cannot write {}", target.string()));
    }
    QNetworkReply* reply = nullptr;
    try {
        reply = Network::NetworkManager().get(Network::BuildRequest(response.downloadUrl));
    } catch (std::exception const& error) {
        // The open above has already created the file, so it is removed when no request could be
        // started.
        file->remove();
        return failed(error.what());
    }
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    auto written = std::make_shared<std::int64_t>(0);
    auto writeFailed = std::make_shared<bool>(false);
    std::int64_t const announced = *response.size;
    // Handles each piece as it arrives, so the whole download is not gathered in memory. With the
    // reply as context the connection ends with it.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, hash, written, writeFailed, announced] {
        QByteArray const chunk = reply->readAll();
        *written += chunk.size();
        // Counted before writing, so the excess does not reach the disk: with 1000 bytes announced
        // and 900 received, a piece of 200 makes 1100 and aborts. The count stays above the
        // announced size, which the error handler relies on.
        if (*written > announced) {
            reply->abort();
            return;
        }
        hash->addData(chunk);
        *writeFailed |= file->write(chunk) != chunk.size();
    });
    // toHex() writes lower case, so a digest announced as "AB12..." has to be lowered to match.
    std::string const digest = QString::fromStdString(response.sha256).toLower().toStdString();
    return Network::RunRequest(reply)
        .then([file, hash, written, writeFailed, announced, digest, target](QNetworkReply* finished) {
            // Takes what was still buffered when the request finished; without it count and hash
            // would fall short.
            QByteArray const rest = finished->readAll();
            *written += rest.size();
            hash->addData(rest);
            *writeFailed |= file->write(rest) != rest.size();
            file->close();
            if (*writeFailed) {
                throw Exception("cannot write {}", target.string());
            }
            // A short download is told by its size before the digest is compared, which gives the
            // clearer reason: "990 bytes arrived, 1000 were announced".
            if (*written != announced) {
                throw Exception("{} bytes arrived, {} were announced", *written, announced);
            }
            if (hash->result().toHex().toStdString() != digest) {
                throw Exception("the digest does not match the announced one");
            }
            return target;
        })
        .except([file, written, announced](std::exception const& error) -> std::filesystem::path {
            // Network errors and the exceptions thrown above both end here, so a rejected download
            // leaves no file behind.
            file->close();
            file->remove();
            // An oversized download was aborted on purpose; the count tells it from other
            // failures, so the message names the real reason. Throwing again keeps the task
            // rejected.
            if (*written > announced) {
                throw Exception("The update download failed: more than the announced {} bytes arrived", announced);
            }
            throw Exception("The update download failed: {}", error.what());
        });
}

} // namespace Vistrel::Gui
