/*
 * Sends a feedback report over HTTP in three dependent steps. The metadata post returns an id and
 * an upload address, the archive is put to that address, and the put's success handler posts the
 * finish with the id. Each step builds its request with Request, runs through Waited, which
 * carries a handler's exception out to the caller, and is judged by CheckReply. The
 * OngoingFeedbackRequest made by the first step is what links it to the later ones.
 */
#include "windows/feedback/FeedbackClient.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>

#include <exception>
#include <functional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "files/OpenRegularFile.h"
#include "json/JsonNumber.h"
#include "network/HttpRequests.h"
#include "text/Format.h"
#include "web/AllWebServicesEndpointOptions.h"

namespace Vistrel::Feedback::Client {

namespace {

// Callers append the path directly, without a separator, so the address has to end in a slash of
// its own. For id 42 the finish request then ends in "finish_upload/42".
std::string FeedbackBase()
{
    std::optional<std::string> const base = Endpoints::AllWebServicesEndpointOptions::Feedback.Default();
    if (!base) {
        throw std::runtime_error("feedback endpoint url not found");
    }
    return *base;
}

QNetworkRequest Request(std::string const& address)
{
    QNetworkRequest request(QUrl(QString::fromStdString(address), QUrl::TolerantMode));
    // sslConfiguration returns a copy, so the change takes effect only once it is set back. The
    // value chosen means exactly TLS 1.2, not that version or later.
    QSslConfiguration tls = request.sslConfiguration();
    tls.setProtocol(QSsl::TlsV1_2);
    request.setSslConfiguration(tls);
    return request;
}

// The reply's network error or a status other than 200, thrown.
void CheckReply(QNetworkReply& reply)
{
    // Comes before the status, because a connection that failed has no HTTP answer to judge.
    if (reply.error() != QNetworkReply::NoError) {
        throw std::runtime_error(reply.errorString().toStdString());
    }
    int const status = Network::HttpStatusOf(reply);
    // Other success codes, such as 201 or 204, are failures here as well.
    if (status != 200) {
        throw std::runtime_error(Format("Failed to upload archive, status code {0}", status));
    }
}

// Runs the waiting send; the handler's exception leaves after the reply was handed to the event
// loop for deletion (with the body device parented to it, so both go).
void Waited(std::function<QNetworkReply*(Network::HttpRequests::FinishedHandler&&)> const& send,
            std::function<void(QNetworkReply&)> const& handle, QObject* body = nullptr)
{
    // An exception must not travel through Qt's event loop, so the handler's is parked here and
    // rethrown once the wait is over. Capturing locals by reference works because send returns
    // only after the reply has finished.
    std::exception_ptr failure;
    QNetworkReply* reply = send([&](QNetworkReply* finished) {
        try {
            handle(*finished);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (body != nullptr) {
        body->setParent(reply);
    }
    reply->deleteLater();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The keys are the names the service receives, so changing one changes the protocol. Values all go
// out as strings, the error code included, and an empty member is sent as an empty string rather
// than left out.
QJsonObject Body(FeedbackData const& data)
{
    auto text = [](std::string const& value) { return QString::fromStdString(value); };
    return QJsonObject{{"VistrelVersion", text(data.vistrelVersion)},
                       {"CustomerEmail", text(data.customerEmail)},
                       {"Subject", text(data.subject)},
                       {"RendererVersion", text(data.rendererVersion)},
                       {"CustomerName", text(data.customerName)},
                       {"Message", text(data.message)},
                       {"VersionBuildDate", text(data.versionBuildDate)},
                       {"DefaultGpu", text(data.defaultGpu)},
                       {"GpuInfo", text(data.gpuInfo)},
                       {"CpuInfo", text(data.cpuInfo)},
                       {"MemoryInfo", text(data.memoryInfo)},
                       {"OsVersion", text(data.osVersion)},
                       {"UserName", text(data.userName)},
                       {"Machine", text(data.machine)},
                       {"ProgramVersion", text(data.programVersion)},
                       {"Language", text(data.language)},
                       {"MachineFingerprint", text(data.machineFingerprint)},
                       {"AccountId", text(data.accountId)},
                       {"RendererErrorCode", text(data.rendererErrorCode)}};
}

} // namespace

std::shared_ptr<OngoingFeedbackRequest> FeedbackClient::UploadMetaDataSync(FeedbackData data)
{
    QNetworkRequest request = Request(Format("{}{}", FeedbackBase(), "request_upload"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QByteArray const body = QJsonDocument(Body(data)).toJson(QJsonDocument::Indented);
    // Filled in by the handler. If the handler throws, Waited rethrows and the half-filled object
    // never reaches the caller.
    auto result = std::make_shared<OngoingFeedbackRequest>();
    Waited(
        [&](auto&& handler) { return Network::HttpRequests::instance().postSync(request, body, std::move(handler)); },
        [result](QNetworkReply& reply) {
            CheckReply(reply);
            nlohmann::json const parsed = nlohmann::json::parse(reply.readAll().toStdString());
            // The presence test has to come first: on a const json object, operator[] with a
            // missing key is undefined behaviour. A reply holding only "id" is rejected here; one
            // that is not JSON at all already throws in parse.
            if (!parsed.is_object() || !parsed.contains("id") || !parsed.contains("uploadUrl")) {
                throw std::runtime_error(Format("Response didn't contain all valid fields: {}", parsed.dump()));
            }
            result->id = jsonNumber<std::int64_t>(parsed["id"]);
            result->uploadUrl = parsed["uploadUrl"].get<std::string>();
        });
    return result;
}

// Needs the request filled by UploadMetaDataSync. The file lives on the heap because the network
// reply reads from it during the transfer; Waited then parents it to the reply, and both are
// deleted together. If opening fails there is no reply yet, so it is deleted on the spot.
void FeedbackClient::UploadFileSync(std::shared_ptr<OngoingFeedbackRequest> request, std::filesystem::path archive)
{
    auto* file = new QFile();
    std::string reason;
    if (!OpenRegularFile(*file, archive, MaximumUploadBytes, reason)) {
        delete file;
        throw std::runtime_error("Cannot open the feedback archive: " + reason);
    }
    QNetworkRequest put = Request(request->uploadUrl);
    put.setHeader(QNetworkRequest::ContentTypeHeader, "application/zip");
    long const id = static_cast<long>(request->id);
    Waited([&](auto&& handler) { return Network::HttpRequests::instance().putSync(put, file, std::move(handler)); },
           [this, id](QNetworkReply& reply) {
               CheckReply(reply);
               // Reached only when the put succeeded. It runs a complete wait of its own inside
               // the put's handler, and its exception passes through the outer Waited to the
               // caller of UploadFileSync.
               FinishUploadSync(id);
           },
           file);
}

void FeedbackClient::FinishUploadSync(long id)
{
    QNetworkRequest request = Request(Format("{}{}/{}", FeedbackBase(), "finish_upload", id));
    QByteArray const body = QUrlQuery().toString(QUrl::FullyEncoded).toUtf8();
    Waited(
        [&](auto&& handler) { return Network::HttpRequests::instance().postSync(request, body, std::move(handler)); },
        CheckReply);
}

} // namespace Vistrel::Feedback::Client
