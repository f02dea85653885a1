#pragma once

// The one HTTP layer of the application: requests built with the system's transport settings
// (TLS 1.2 only, "application/json"), sent through the process's one network access manager,
// either calling a handler when the reply has finished or waiting for it in a nested event loop,
// and the adapter that turns a running reply into a task. Main thread only: the manager refuses
// other threads (see SharedNetworkManager). Also carries the web export upload requests
// (HttpRequestsWebExport.cpp).

#include <functional>
#include <list>
#include <optional>
#include <vector>
#include <string>

#include <QNetworkRequest>
#include <QObject>

#include "services/Dependency.h"
#include "panorama/PanoramaData.h"
#include "tasks/Task.h"
#include "webexport/UploadData.h"

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace Vistrel::Network {

// A request for the address (parsed tolerantly) with TLS 1.2 as the only protocol and the
// content type "application/json". Logs "Request:" with the address without its query, which
// may carry user ids and upload keys.
QNetworkRequest BuildRequest(std::string url);

// The reply's HTTP status, 0 when it has none.
int HttpStatusOf(QNetworkReply const& reply);

// The shared manager (created on first use); throws off the main thread.
QNetworkAccessManager& NetworkManager();

// A task of the running reply: resolved with the reply when it finished without error, rejected
// with CancelException "Cancelled" when it was aborted (cancelling the task aborts it) and with
// Exception of Qt's error text otherwise (HTTP statuses from 400 on included). Progress: each
// upload or download fraction below 1. The reply deletes itself once the finish has been
// handled; it stays readable in the task's continuations.
Task<QNetworkReply*> RunRequest(QNetworkReply* reply);

class HttpRequests : public QObject {
    Q_OBJECT

public:
    using FinishedHandler = std::function<void(QNetworkReply*)>;
    using UploadProgressHandler = std::function<void(long long bytesSent, long long bytesTotal)>;

    static HttpRequests& instance();

    // Not waiting: the handler runs when the reply has finished, after the reply was scheduled
    // for deletion. An empty handler is no handler. A device body must stay open until then.
    QNetworkReply* getASync(QNetworkRequest request, FinishedHandler&& onFinished);
    QNetworkReply* postASync(QNetworkRequest request, QIODevice* body, FinishedHandler&& onFinished);
    QNetworkReply* postASync(QNetworkRequest request, QByteArray const& body, FinishedHandler&& onFinished);
    QNetworkReply* putASync(QNetworkRequest request, QIODevice* body, FinishedHandler&& onFinished,
                            UploadProgressHandler&& onUploadProgress);
    QNetworkReply* putASync(QNetworkRequest request, QByteArray const& body, FinishedHandler&& onFinished,
                            UploadProgressHandler&& onUploadProgress);
    QNetworkReply* deleteASync(QNetworkRequest request, FinishedHandler&& onFinished);

    // Waiting: return after the reply has finished and the handler has run; the caller disposes
    // of the reply. Events keep being processed meanwhile, so the caller may be re-entered. A
    // request without a transfer time-out of its own gets waitingTimeoutMs().
    QNetworkReply* getSync(QNetworkRequest request, FinishedHandler&& onFinished);
    QNetworkReply* postSync(QNetworkRequest request, QIODevice* body, FinishedHandler&& onFinished);
    QNetworkReply* postSync(QNetworkRequest request, QByteArray const& body, FinishedHandler&& onFinished);
    QNetworkReply* putSync(QNetworkRequest request, QIODevice* body, FinishedHandler&& onFinished);
    QNetworkReply* putSync(QNetworkRequest request, QByteArray const& body, FinishedHandler&& onFinished);
    QNetworkReply* deleteSync(QNetworkRequest request, FinishedHandler&& onFinished);

    // A waiting request that hears nothing for this long ends with Qt's time-out error, so that
    // a silent service cannot hold the main thread for ever (default 30 s).
    static int waitingTimeoutMs();
    static void setWaitingTimeoutMs(int milliseconds);

    // Web export uploads (HttpRequestsWebExport.cpp): request an upload, stream the package
    // with a PUT to the address handed out, finish the upload. Every outcome comes through
    // exactly one call of onResult or onError.
    void uploadAccountStandaloneWebExport(std::optional<std::string> const& accessToken,
                                          WebStandalone::Client::AccountUploadPackageData const& data,
                                          std::string const& packagePath,
                                          WebStandalone::Client::ProgressCallback const& onProgress,
                                          WebStandalone::Client::ResultCallback const& onResult,
                                          WebStandalone::Client::ErrorCallback const& onError);
    void uploadOnlineStandaloneWebExport(WebStandalone::Client::UploadPackageData const& data,
                                         WebStandalone::Client::UserIdentity const& identity,
                                         WebStandalone::Client::ProgressCallback const& onProgress,
                                         WebStandalone::Client::ResultCallback const& onResult,
                                         WebStandalone::Client::ErrorCallback const& onError);
    void standaloneWebExportBeginUploadFile(std::optional<std::string> const& accessToken,
                                            WebStandalone::Client::AccountUploadPackageData const& data,
                                            std::string const& packagePath, std::string const& uploadId,
                                            std::string const& uploadUrl,
                                            WebStandalone::Client::ProgressCallback const& onProgress,
                                            WebStandalone::Client::ResultCallback const& onResult,
                                            WebStandalone::Client::ErrorCallback const& onError);
    void standaloneWebExportBeginUploadFile(WebStandalone::Client::UploadPackageData const& data,
                                            WebStandalone::Client::UserIdentity const& identity,
                                            std::string const& uploadId, std::string const& uploadUrl,
                                            WebStandalone::Client::ProgressCallback const& onProgress,
                                            WebStandalone::Client::ResultCallback const& onResult,
                                            WebStandalone::Client::ErrorCallback const& onError);
    void standaloneWebExportFinishUpload(std::optional<std::string> const& accessToken,
                                         WebStandalone::Client::AccountUploadPackageData const& data,
                                         std::string const& uploadId,
                                         WebStandalone::Client::ProgressCallback const& onProgress,
                                         WebStandalone::Client::ResultCallback const& onResult,
                                         WebStandalone::Client::ErrorCallback const& onError);
    void standaloneWebExportFinishUpload(WebStandalone::Client::UploadPackageData const& data,
                                         WebStandalone::Client::UserIdentity const& identity,
                                         std::string const& uploadId,
                                         WebStandalone::Client::ProgressCallback const& onProgress,
                                         WebStandalone::Client::ResultCallback const& onResult,
                                         WebStandalone::Client::ErrorCallback const& onError);

    // Panoramas in the cloud (HttpRequestsPanorama.cpp): the account's list, uploads to the
    // account (image, thumbnail, finish with the camera) and online, deletion, and image
    // downloads. Every task settles once; an aborted transfer rejects with "Cancelled".
    Task<std::list<Panorama::PanoramaData>> GetAllAccountPanoramasAsync(std::optional<std::string> const& accessToken);
    Task<Panorama::PanoramaData> uploadAccountPanorama(std::optional<std::string> const& accessToken,
                                                       Panorama::PanoramaData const& panorama,
                                                       WebStandalone::Client::UserIdentity const& identity);
    void finishAccountPanoramaUpload(std::optional<std::string> const& accessToken,
                                     Panorama::PanoramaData const& panorama, std::string const& panoramaGuid,
                                     WebStandalone::Client::UserIdentity const& identity,
                                     Task<Panorama::PanoramaData> task);
    Task<Panorama::PanoramaData> uploadOnlinePanorama(Panorama::PanoramaData const& panorama,
                                                      WebStandalone::Client::UserIdentity const& identity);
    // Streams the image file with a PUT; a file that cannot be opened rejects with
    // "Failed to open: <path>" before anything is sent.
    void panoramaBeginUploadFile(Panorama::PanoramaData const& panorama, std::string const& uploadUrl,
                                 Task<Panorama::PanoramaData> task);
    Task<bool> deleteAccountPanorama(std::optional<std::string> const& accessToken, std::string const& panoramaGuid);
    Task<void> deleteOnlinePanorama(std::string const& deleteLink);
    Task<std::vector<unsigned char>> DownloadImageAsync(std::string const& url);

private:
    HttpRequests() = default;
};

} // namespace Vistrel::Network

namespace Vistrel {

// The one instance, not owned by the registry.
template <>
Dependency<Network::HttpRequests> Instantiate<Network::HttpRequests>();

} // namespace Vistrel
