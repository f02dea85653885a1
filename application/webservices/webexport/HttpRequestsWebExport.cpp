// HttpRequests, web export uploads: request an upload, stream the package to the address the
// service hands out, finish the upload. Each step starts the next from its reply's handler; every
// reply that cannot be read ends the upload through the error callback.
#include "network/HttpRequests.h"

#include <filesystem>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include "files/OpenRegularFile.h"
#include "logging/Log.h"
#include "text/Format.h"
#include "web/AllWebServicesEndpointOptions.h"
#include "web/BlockingHttpTransport.h"

namespace Vistrel::Network {

using namespace WebStandalone::Client;

namespace {

// The web bundle service's base for the endpoint type in force, or none after telling onError.
std::optional<std::string> WebStandaloneBase(ErrorCallback const& onError)
{
    std::optional<std::string> base = Endpoints::AllWebServicesEndpointOptions::WebStandalone.Default();
    if (!base) {
        onError("web standalone url not found");
    }
    return base;
}

// The common start of every reply handler: the reply goes, a network error ends the upload.
// Answers the body, or none after calling onError.
std::optional<std::string> ReadReply(QNetworkReply& reply, ErrorCallback const& onError)
{
    reply.deleteLater();
    if (reply.error() != QNetworkReply::NoError) {
        onError(reply.errorString().toStdString());
        return std::nullopt;
    }
    return QString::fromUtf8(reply.readAll()).toStdString();
}

// Runs a step's reading of a reply, turning the JSON library's errors (a body that is not JSON,
// a member of another type) into the error callback instead of letting them out of Qt's signal.
template <class F>
void Guarded(ErrorCallback const& onError, F const& step)
{
    try {
        step();
    } catch (std::exception const& error) {
        onError(Format("The web export service's reply cannot be read: {}", error.what()));
    }
}

// The handler of the request-upload reply, {"id": "...", "uploadUrl": "..."}: next gets the
// two.
std::function<void(QNetworkReply&, std::string const&)>
OnUploadSlot(ErrorCallback const& onError, std::function<void(std::string const&, std::string const&)> next)
{
    return [onError, next](QNetworkReply&, std::string const& body) {
        nlohmann::json const json = nlohmann::json::parse(body);
        if (!json.is_object() || !json.contains("id") || !json.contains("uploadUrl")) {
            onError("Failed to request a new upload url");
            return;
        }
        next(json.at("id").get<std::string>(), json.at("uploadUrl").get<std::string>());
    };
}

// The package, streamed from disk by a PUT to the address the service gave; the reply owns the
// file. onSent runs on status 200.
void PutPackage(std::filesystem::path const& path, std::string const& uploadUrl, ProgressCallback const& onProgress,
                ErrorCallback const& onError, std::function<void()> const& onSent)
{
    auto* file = new QFile();
    std::string reason;
    if (!OpenRegularFile(*file, path, MaximumUploadBytes, reason)) {
        delete file;
        Log::Warning("The package is not uploaded: {}", reason);
        onError(Format("Failed to open: {}", path.string()));
        return;
    }
    QNetworkRequest request(QUrl(QString::fromStdString(uploadUrl), QUrl::TolerantMode));
    detail::UseTls12(request);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/zip");
    QNetworkReply* reply = nullptr;
    try {
        reply = NetworkManager().put(request, file);
    } catch (std::exception const& error) {
        delete file;
        onError(error.what());
        return;
    }
    file->setParent(reply);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [onProgress](qint64 sent, qint64 total) {
        if (total > 0 && onProgress) {
            onProgress(sent, total);
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, onError, onSent] {
        if (!ReadReply(*reply, onError)) {
            return;
        }
        int const status = HttpStatusOf(*reply);
        if (status == 200) {
            onSent();
        } else {
            onError(Format("Failed to upload archive, status code {0}", status));
        }
    });
}

// Starts a request on the shared manager, or reports why it cannot be.
template <class Start, class Handler>
void Send(Start const& start, ErrorCallback const& onError, Handler const& handler)
{
    QNetworkReply* reply = nullptr;
    try {
        reply = start(NetworkManager());
    } catch (std::exception const& error) {
        onError(error.what());
        return;
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, onError, handler] {
        if (std::optional<std::string> const body = ReadReply(*reply, onError)) {
            Guarded(onError, [&] { handler(*reply, *body); });
        }
    });
}

} // namespace

void HttpRequests::uploadAccountStandaloneWebExport(std::optional<std::string> const& accessToken,
                                                    AccountUploadPackageData const& data,
                                                    std::string const& packagePath, ProgressCallback const& onProgress,
                                                    ResultCallback const& onResult, ErrorCallback const& onError)
{
    std::optional<std::string> const base = WebStandaloneBase(onError);
    if (!base) {
        return;
    }
    // Without a token the finish step would refuse: refuse before the package is sent.
    if (!accessToken) {
        onError("Unauthorized - no access token");
        return;
    }
    QNetworkRequest const request = BuildRequest(Format("{}{}", *base, "account-webstandalone/request-upload"));
    Send([&](QNetworkAccessManager& manager) { return manager.get(request); }, onError,
         OnUploadSlot(onError, [this, accessToken, data, packagePath, onProgress, onResult,
                                onError](std::string const& id, std::string const& url) {
             standaloneWebExportBeginUploadFile(accessToken, data, packagePath, id, url, onProgress, onResult, onError);
         }));
}

void HttpRequests::uploadOnlineStandaloneWebExport(UploadPackageData const& data, UserIdentity const& identity,
                                                   ProgressCallback const& onProgress, ResultCallback const& onResult,
                                                   ErrorCallback const& onError)
{
    std::optional<std::string> const base = WebStandaloneBase(onError);
    if (!base) {
        return;
    }
    QNetworkRequest request(QUrl(QString::fromStdString(Format("{}{}", *base, "request_upload")), QUrl::TolerantMode));
    detail::UseTls12(request);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    Send([&](QNetworkAccessManager& manager) { return manager.post(request, QByteArray()); }, onError,
         OnUploadSlot(onError, [this, data, identity, onProgress, onResult, onError](std::string const& id,
                                                                                     std::string const& url) {
             standaloneWebExportBeginUploadFile(data, identity, id, url, onProgress, onResult, onError);
         }));
}

void HttpRequests::standaloneWebExportBeginUploadFile(std::optional<std::string> const& accessToken,
                                                      AccountUploadPackageData const& data,
                                                      std::string const& packagePath, std::string const& uploadId,
                                                      std::string const& uploadUrl, ProgressCallback const& onProgress,
                                                      ResultCallback const& onResult, ErrorCallback const& onError)
{
    PutPackage(packagePath, uploadUrl, onProgress, onError,
               [this, accessToken, data, uploadId, onProgress, onResult, onError] {
                   standaloneWebExportFinishUpload(accessToken, data, uploadId, onProgress, onResult, onError);
               });
}

void HttpRequests::standaloneWebExportBeginUploadFile(UploadPackageData const& data, UserIdentity const& identity,
                                                      std::string const& uploadId, std::string const& uploadUrl,
                                                      ProgressCallback const& onProgress,
                                                      ResultCallback const& onResult, ErrorCallback const& onError)
{
    PutPackage(data.path, uploadUrl, onProgress, onError,
               [this, data, identity, uploadId, onProgress, onResult, onError] {
                   standaloneWebExportFinishUpload(data, identity, uploadId, onProgress, onResult, onError);
               });
}

void HttpRequests::standaloneWebExportFinishUpload(std::optional<std::string> const& accessToken,
                                                   AccountUploadPackageData const& data, std::string const& uploadId,
                                                   ProgressCallback const&, ResultCallback const& onResult,
                                                   ErrorCallback const& onError)
{
    if (!accessToken) {
        onError("Unauthorized - no access token");
        return;
    }
    std::optional<std::string> const base = WebStandaloneBase(onError);
    if (!base) {
        return;
    }
    std::string const url = Format("{}{}", *base, Format("account-webstandalone/finish-upload/{}", uploadId));
    Log::Debug("standaloneWebExportFinishUpload {}", url);
    QNetworkRequest request = BuildRequest(url);
    request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + *accessToken));
    QJsonObject body;
    body["ProjectName"] = QString::fromStdString(data.projectName);
    body["VistrelVersion"] = QString::fromStdString(data.productVersion);
    body["Title"] = QString::fromStdString(data.title);
    QByteArray const bytes = QJsonDocument(body).toJson(QJsonDocument::Indented);
    Send([&](QNetworkAccessManager& manager) { return manager.post(request, bytes); }, onError,
         [uploadId, onResult, onError](QNetworkReply& reply, std::string const& text) {
             int const status = HttpStatusOf(reply);
             nlohmann::json const json = nlohmann::json::parse(text);
             if (!json.is_object() || !json.contains("viewLink")) {
                 onError(Format("User account - Failed to finish web standalone upload\n{}\nstatus code {}\n{}", text,
                                status, json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
             } else if (status == 201) {
                 onResult(UploadResult(uploadId, json.at("viewLink").get<std::string>()));
             } else {
                 onError("Failed to finish upload");
             }
         });
}

void HttpRequests::standaloneWebExportFinishUpload(UploadPackageData const& data, UserIdentity const& identity,
                                                   std::string const& uploadId, ProgressCallback const&,
                                                   ResultCallback const& onResult, ErrorCallback const& onError)
{
    std::optional<std::string> const base = WebStandaloneBase(onError);
    if (!base) {
        return;
    }
    QUrl address(QString::fromStdString(Format("{}finish_upload/{}", *base, uploadId)), QUrl::TolerantMode);
    QUrlQuery query;
    auto encoded = [](std::string const& value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(value)));
    };
    query.addQueryItem("licenseId", encoded(identity.getLicenseId()));
    query.addQueryItem("userId", encoded(identity.getUserId()));
    query.addQueryItem("projectName", encoded(data.projectName));
    address.setQuery(query);
    Log::Debug("standaloneWebExportFinishUpload {}", address.toString(QUrl::RemoveQuery).toStdString());
    QNetworkRequest request(address);
    detail::UseTls12(request);
    std::string const viewBase = std::filesystem::path(*base).parent_path().parent_path().string();
    Send([&](QNetworkAccessManager& manager) { return manager.post(request, QByteArray()); }, onError,
         [uploadId, viewBase, onResult, onError](QNetworkReply& reply, std::string const&) {
             if (HttpStatusOf(reply) == 200) {
                 onResult(UploadResult(uploadId, Format("{}/view/{}", viewBase, uploadId)));
             } else {
                 onError("Failed to finish upload");
             }
         });
}

} // namespace Vistrel::Network
