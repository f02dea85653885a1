// HttpRequests, panoramas: the account's list, uploads to the account and online, deletion and
// image downloads. Replies that cannot be read reject their task with what is wrong.
#include "network/HttpRequests.h"

#include <ctime>

#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "angles/Calculator.h"
#include "files/OpenRegularFile.h"
#include "logging/Log.h"
#include "tasks/CancelException.h"
#include "text/Format.h"
#include "text/StringFunctions.h"
#include "web/AllWebServicesEndpointOptions.h"
#include "web/BlockingHttpTransport.h"

namespace Vistrel::Network {

using Panorama::PanoramaData;
using WebStandalone::Client::UserIdentity;

namespace {

// Empty when no address is configured, which callers turn into "panorama url not found". They
// append their path without a separator, so the address has to end with its own slash.
std::optional<std::string> PanoramaBase()
{
    return Endpoints::AllWebServicesEndpointOptions::Panorama.Default();
}

// Takes the request by value and returns the changed copy, so it can wrap BuildRequest directly.
QNetworkRequest WithToken(QNetworkRequest request, std::string const& token)
{
    request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + token));
    return request;
}

// The common rule of a reply with a network error: true when it rejected the task.
template <class T>
bool RejectedForError(QNetworkReply& reply, Task<T> const& task)
{
    // Scheduled for every outcome, so handlers that call this need no cleanup of their own. The
    // deletion waits for the event loop, and the body can still be read in the handler.
    reply.deleteLater();
    switch (reply.error()) {
    case QNetworkReply::NoError:
        // The task is untouched here: the caller now has to settle it.
        return false;
    case QNetworkReply::OperationCanceledError:
        task.reject(CancelException("Cancelled"));
        return true;
    default:
        // HTTP statuses from 400 on land here too, because Qt reports them as network errors.
        task.reject(String(reply.errorString()));
        return true;
    }
}

// Starts the request on the shared manager and runs the handler on its reply; a handler that
// throws (a body that is not JSON, a member of another type) rejects the task.
template <class T, class Start, class Handler>
Task<T> Send(Start const& start, Task<T> task, Handler const& handler)
{
    // start runs before Send returns, so its lambda may capture locals by reference. The handler
    // runs later and is copied into the connection, so it must capture by value whatever it needs.
    QNetworkReply* reply = nullptr;
    try {
        reply = start(NetworkManager());
    } catch (std::exception const& error) {
        // NetworkManager throws off the main thread; nothing was sent then.
        task.reject(error);
        return task;
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, task, handler] {
        try {
            handler(*reply, task);
        } catch (std::exception const& error) {
            // Exceptions must not leave a slot called by Qt's event loop. Catching them here lets
            // handlers parse and read members without a try of their own.
            task.reject(Exception("The panorama service's reply cannot be read: {}", error.what()));
        }
    });
    // The same task that was passed in, so a caller that already holds it can ignore the result.
    return task;
}

std::string Compact(nlohmann::json const& json)
{
    // -1 means no indentation. The replace mode substitutes bytes that are not UTF-8 instead of
    // throwing, so building an error message cannot fail on them.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Checks presence only. A member of the wrong type passes and makes get<std::string>() throw
// later, which Send turns into a rejection. An array or null at the top gives false.
bool HasAll(nlohmann::json const& json, std::initializer_list<char const*> names)
{
    if (!json.is_object()) {
        return false;
    }
    for (char const* name : names) {
        if (!json.contains(name)) {
            return false;
        }
    }
    return true;
}

// A task that is already rejected, for calls that fail before a request is made.
template <class T>
Task<T> Refused(char const* text)
{
    return Task<T>(Exception(text));
}

} // namespace

// Lists the account's panoramas with one GET. The list is delivered whole or not at all: one
// unusable entry rejects the task.
Task<std::list<PanoramaData>> HttpRequests::GetAllAccountPanoramasAsync(std::optional<std::string> const& accessToken)
{
    using Result = std::list<PanoramaData>;
    if (!accessToken) {
        return Refused<Result>("Unauthorized - no access token");
    }
    std::optional<std::string> const base = PanoramaBase();
    if (!base) {
        return Refused<Result>("panorama url not found");
    }
    QNetworkRequest const request = WithToken(BuildRequest(Format("{}{}", *base, "account-panorama")), *accessToken);
    return Send([&](QNetworkAccessManager& manager) { return manager.get(request); }, Task<Result>(),
                [](QNetworkReply& reply, Task<Result> const& task) {
                    reply.deleteLater();
                    if (reply.error() != QNetworkReply::NoError) {
                        task.reject(String(reply.errorString()));
                        return;
                    }
                    QJsonDocument const document = QJsonDocument::fromJson(reply.readAll());
                    // fromJson returns a null document for text it cannot parse, so this covers
                    // broken JSON as well as a top-level object.
                    if (!document.isArray()) {
                        task.reject(String("Expected array type"));
                        return;
                    }
                    Result panoramas;
                    for (QJsonValue const& element : document.array()) {
                        // An element that is not an object becomes an empty one and fails the
                        // check of its members below.
                        QJsonObject const object = element.toObject();
                        Log::Debug("{}\n", QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString());
                        for (char const* name : {"projectName", "accountViewGuid", "viewLink", "thumbnailDownloadUrl",
                                                 "imageDownloadUrl"}) {
                            // A missing member is undefined and therefore not a string, so absent
                            // and wrongly typed members are treated alike.
                            if (!object.value(name).isString()) {
                                // Caught in Send, which rejects the task with this text inside its
                                // own message.
                                throw Exception("\"{}\" of a listed panorama is not a text", name);
                            }
                        }
                        // Only the five listed members are filled in; the others keep their
                        // defaults.
                        PanoramaData panorama;
                        panorama.projectName = object.value("projectName").toString().toStdString();
                        panorama.accountPanoramaGuid = object.value("accountViewGuid").toString().toStdString();
                        panorama.accountViewLink = object.value("viewLink").toString().toStdString();
                        panorama.thumbnailDownloadUrl = object.value("thumbnailDownloadUrl").toString().toStdString();
                        panorama.imageDownloadUrl = object.value("imageDownloadUrl").toString().toStdString();
                        panoramas.push_back(std::move(panorama));
                    }
                    // An empty array resolves with an empty list, not with an error.
                    task.resolve(panoramas);
                });
}

// Runs four requests in a row: ask for the upload addresses, PUT the image, PUT the thumbnail,
// then finishAccountPanoramaUpload. Each starts only after the one before succeeded, and the first
// failure rejects the returned task.
Task<PanoramaData> HttpRequests::uploadAccountPanorama(std::optional<std::string> const& accessToken,
                                                       PanoramaData const& panorama, UserIdentity const& identity)
{
    if (!accessToken) {
        return Refused<PanoramaData>("Unauthorized - no access token");
    }
    std::optional<std::string> const base = PanoramaBase();
    if (!base) {
        return Refused<PanoramaData>("panorama url not found");
    }
    QNetworkRequest const request =
        WithToken(BuildRequest(Format("{}{}", *base, "account-panorama/request-upload")), *accessToken);
    return Send(
        [&](QNetworkAccessManager& manager) { return manager.get(request); }, Task<PanoramaData>(),
        [this, accessToken, panorama, identity](QNetworkReply& reply, Task<PanoramaData> const& outer) {
            if (RejectedForError(reply, outer)) {
                return;
            }
            // fromUtf8 replaces invalid bytes, so the text is valid UTF-8 both for the parser and
            // for the error message.
            std::string const body = QString::fromUtf8(reply.readAll()).toStdString();
            nlohmann::json const json = nlohmann::json::parse(body);
            // Nothing has been uploaded yet, so an incomplete answer ends the sequence here. The
            // message carries the body and the status to show what the service said.
            if (!HasAll(json, {"guid", "imageUploadUrl", "thumbnailUploadUrl"})) {
                outer.reject(Exception::FromText(
                    Format("Account upload - Failed to request a new upload url\n{}\nstatus code {}\n{}", body,
                           HttpStatusOf(reply), Compact(json))));
                return;
            }
            std::string const guid = json.at("guid").get<std::string>();
            std::string const thumbnailUrl = json.at("thumbnailUploadUrl").get<std::string>();
            // The image and the thumbnail get tasks of their own because panoramaBeginUploadFile
            // resolves the task it is given. With outer in their place, the caller would see
            // success before the upload was finished.
            Task<PanoramaData> image;
            // Handlers are attached before the upload starts, since panoramaBeginUploadFile can
            // reject at once when the file does not open. The captures are copies, as this runs
            // long after the outer handler returned.
            image.onResolve([this, accessToken, panorama, identity, guid, thumbnailUrl, outer](PanoramaData const&) {
                Task<PanoramaData> thumbnail;
                thumbnail.onResolve([this, accessToken, panorama, identity, guid, outer](PanoramaData const&) {
                    // outer is passed on; from here finishAccountPanoramaUpload settles it.
                    finishAccountPanoramaUpload(accessToken, panorama, guid, identity, outer);
                });
                thumbnail.onReject([outer](std::exception const& error) { outer.reject(error); });
                panoramaBeginUploadFile(panorama, thumbnailUrl, thumbnail);
            });
            image.onReject([outer](std::exception const& error) { outer.reject(error); });
            panoramaBeginUploadFile(panorama, json.at("imageUploadUrl").get<std::string>(), image);
        });
}

// The last step of an account upload: registers the uploaded image under its guid, with size and
// camera. It settles the task it is given instead of returning one, so the task of
// uploadAccountPanorama can be passed through.
void HttpRequests::finishAccountPanoramaUpload(std::optional<std::string> const& accessToken,
                                               PanoramaData const& panorama, std::string const& panoramaGuid,
                                               UserIdentity const& identity, Task<PanoramaData> task)
{
    // Checked again because this method is public and can be called without uploadAccountPanorama.
    if (!accessToken) {
        task.reject(String("Unauthorized - no access token"));
        return;
    }
    std::optional<std::string> const base = PanoramaBase();
    if (!base) {
        task.reject(String("panorama url not found"));
        return;
    }
    // QImageReader takes the size from the image file without decoding the whole picture where the
    // format allows it. An unreadable file gives an invalid size, sent below as -1 for both width
    // and height.
    QSize const size = QImageReader(QString::fromStdString(panorama.filepath)).size();
    double yaw = 0;
    double pitch = 0;
    double roll = 0;
    // Fills the three angles from the view's orientation; the service gets angles, not the
    // orientation itself.
    Calculator::ExtractEulerAngles(panorama.view.orientation, yaw, pitch, roll);
    QJsonObject camera;
    camera["x"] = panorama.view.position.x;
    camera["y"] = panorama.view.position.y;
    camera["z"] = panorama.view.position.z;
    camera["roll"] = roll;
    camera["pitch"] = pitch;
    camera["yaw"] = yaw;
    QJsonObject body;
    body["PanoramaGuid"] = QString::fromStdString(panoramaGuid);
    body["UserId"] = QString::fromStdString(identity.getUserId());
    body["IsStereo"] = false;
    // The time stamp follows the project name directly, without a separator, and makes titles of
    // uploads in different seconds differ.
    body["Title"] = QString::fromStdString(
        panorama.projectName + static_cast<std::string>(FormatTime(std::time(nullptr), "%Y-%m-%d_%H-%M-%S", false)));
    body["ProjectName"] = QString::fromStdString(panorama.projectName);
    body["Width"] = size.isValid() ? size.width() : -1;
    body["Height"] = size.isValid() ? size.height() : -1;
    body["Camera"] = camera;
    QByteArray const bytes = QJsonDocument(body).toJson(QJsonDocument::Indented);
    QNetworkRequest const request =
        WithToken(BuildRequest(Format("{}{}", *base, "account-panorama/finish-upload")), *accessToken);
    // The returned task is the one passed in, so it is not used. bytes and request are captured by
    // reference, which holds because the start lambda runs inside this call.
    Send([&](QNetworkAccessManager& manager) { return manager.post(request, bytes); }, task,
         [panorama](QNetworkReply& reply, Task<PanoramaData> const& finished) {
             if (RejectedForError(reply, finished)) {
                 return;
             }
             std::string const text = QString::fromUtf8(reply.readAll()).toStdString();
             nlohmann::json const json = nlohmann::json::parse(text);
             if (!HasAll(json, {"panoramaGuid", "viewLink"})) {
                 finished.reject(
                     Exception::FromText(Format("User account - Failed to finish upload\n{}\nstatus code {}\n{}", text,
                                                HttpStatusOf(reply), Compact(json))));
                 return;
             }
             // The result is the caller's panorama with the guid and link from the service; the
             // other members stay as they were.
             PanoramaData result = panorama;
             result.accountPanoramaGuid = json.at("panoramaGuid").get<std::string>();
             result.accountViewLink = json.at("viewLink").get<std::string>();
             finished.resolve(result);
         });
}

// Uploads without an account: no token is sent, only the user id. One POST obtains the links and
// the upload address, and the PUT of the image then completes the task; there is no finishing
// request as for accounts.
Task<PanoramaData> HttpRequests::uploadOnlinePanorama(PanoramaData const& panorama, UserIdentity const& identity)
{
    std::optional<std::string> const base = PanoramaBase();
    if (!base) {
        return Refused<PanoramaData>("panorama url not found");
    }
    QJsonObject body;
    body["UserId"] = QString::fromStdString(identity.getUserId());
    body["IsStereo"] = false;
    QByteArray const bytes = QJsonDocument(body).toJson(QJsonDocument::Indented);
    QNetworkRequest const request = BuildRequest(Format("{}{}", *base, "request_upload"));
    return Send([&](QNetworkAccessManager& manager) { return manager.post(request, bytes); }, Task<PanoramaData>(),
                [this, panorama](QNetworkReply& reply, Task<PanoramaData> const& task) {
                    if (RejectedForError(reply, task)) {
                        return;
                    }
                    std::string const text = QString::fromUtf8(reply.readAll()).toStdString();
                    nlohmann::json const json = nlohmann::json::parse(text);
                    if (!HasAll(json, {"viewKey", "viewLink", "deleteLink", "uploadUrl"})) {
                        task.reject(
                            Exception::FromText(Format("Failed to request a new upload url\n{}\nstatus code {}\n{}",
                                                       text, HttpStatusOf(reply), Compact(json))));
                        return;
                    }
                    // The links arrive before the image is sent, so they go into a copy that
                    // travels with the upload. The caller sees them only when the PUT succeeds,
                    // because panoramaBeginUploadFile resolves with the panorama it was given.
                    PanoramaData changed = panorama;
                    changed.viewId = json.at("viewKey").get<std::string>();
                    changed.viewLink = json.at("viewLink").get<std::string>();
                    changed.deleteLink = json.at("deleteLink").get<std::string>();
                    // Hands over the same task; the upload settles it from here on.
                    panoramaBeginUploadFile(changed, json.at("uploadUrl").get<std::string>(), task);
                });
}

// Streams panorama.filepath to the address and settles the given task. It can reject before
// returning, so callers attach their handlers first.
void HttpRequests::panoramaBeginUploadFile(PanoramaData const& panorama, std::string const& uploadUrl,
                                           Task<PanoramaData> task)
{
    Log::Debug("HttpRequests::panoramaBeginUploadFile()");
    QUrl const address(QString::fromStdString(uploadUrl), QUrl::TolerantMode);
    // The upload address is a credential of its own: its query is not logged.
    Log::Debug("uploadUrl: {}", address.toString(QUrl::RemoveQuery).toStdString());
    // On the heap because Qt reads it while sending, after this function has returned. Until it
    // gets a parent below, each early exit has to delete it.
    auto* file = new QFile();
    std::string reason;
    if (!OpenRegularFile(*file, panorama.filepath, MaximumUploadBytes, reason)) {
        delete file;
        // The detailed reason goes to the log only; the task's error names just the path.
        Log::Warning("The panorama is not uploaded: {}", reason);
        task.reject(Exception("Failed to open: {}", panorama.filepath));
        return;
    }
    // Built by hand rather than with BuildRequest, which would set the content type for JSON. The
    // TLS setting therefore has to be applied here.
    QNetworkRequest request(address);
    detail::UseTls12(request);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
    QNetworkReply* reply = nullptr;
    try {
        reply = NetworkManager().put(request, file);
    } catch (std::exception const& error) {
        delete file;
        task.reject(error);
        return;
    }
    // The reply now owns the file, so both are deleted together after the finish. This can only
    // follow the PUT, which creates the reply.
    file->setParent(reply);
    // Cancelling aborts the transfer, and the finished handler below rejects the task. Once the
    // reply is deleted the QPointer is null and cancelling has no effect.
    task.onCancel([reply = QPointer<QNetworkReply>(reply)] {
        if (reply) {
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [task](qint64 sent, qint64 total) {
        // The floor of 1 avoids dividing by zero: 0 of 0 gives 0, 50 of 200 gives 0.25. Unlike in
        // RunRequest, the full 200 of 200 is reported as 1.
        task.progress(static_cast<double>(sent) / std::max(static_cast<double>(total), 1.0));
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, task, panorama] {
        reply->deleteLater();
        // Tested before the general error branch, which would otherwise report a cancelled upload
        // as a failed one.
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            task.reject(CancelException("Cancelled"));
        } else if (reply->error() != QNetworkReply::NoError) {
            task.reject(Exception::FromText(Format("Upload Failed\n{}", reply->errorString().toStdString())));
        } else if (int const status = HttpStatusOf(*reply); status == 200) {
            // Only status 200 counts as success. A 201 or 204 is no network error for Qt, yet it
            // ends in the branch below with its status in the message.
            task.resolve(panorama);
        } else {
            task.reject(Exception::FromText(Format("Upload Failed\nHTTP status code: {}", status)));
        }
    });
}

// Sends a DELETE for the guid. The task resolves with true or is rejected; it never resolves with
// false.
Task<bool> HttpRequests::deleteAccountPanorama(std::optional<std::string> const& accessToken,
                                               std::string const& panoramaGuid)
{
    if (!accessToken) {
        return Refused<bool>("Unauthorized - no access token");
    }
    std::optional<std::string> const base = PanoramaBase();
    if (!base) {
        return Refused<bool>("panorama url not found");
    }
    QNetworkRequest const request =
        WithToken(BuildRequest(Format("{}{}{}", *base, "account-panorama/", panoramaGuid)), *accessToken);
    return Send([&](QNetworkAccessManager& manager) { return manager.deleteResource(request); }, Task<bool>(),
                [](QNetworkReply& reply, Task<bool> const& task) {
                    // The body is not read: finishing without a network error is enough.
                    if (!RejectedForError(reply, task)) {
                        task.resolve(true);
                    }
                });
}

Task<void> HttpRequests::deleteOnlinePanorama(std::string const& deleteLink)
{
    try {
        // A plain GET, since the delete link from the upload is an address that carries out the
        // deletion when requested. RunRequest supplies errors and cancellation, and the empty
        // continuation drops the reply.
        return RunRequest(NetworkManager().get(BuildRequest(deleteLink))).then([](QNetworkReply*) {});
    } catch (std::exception const& error) {
        // Reached when NetworkManager throws, before any request is sent.
        return Task<void>(error);
    }
}

// Fetches the raw bytes of an image without decoding them. The request is built by hand because a
// content type for JSON does not belong on it, so TLS is set here too.
Task<std::vector<unsigned char>> HttpRequests::DownloadImageAsync(std::string const& url)
{
    QUrl const address(QString::fromStdString(url), QUrl::TolerantMode);
    // Logged without the query, as for the upload address.
    Log::Debug("DownloadImageAsync {}", address.toString(QUrl::RemoveQuery).toStdString());
    QNetworkRequest request(address);
    detail::UseTls12(request);
    return Send([&](QNetworkAccessManager& manager) { return manager.get(request); },
                Task<std::vector<unsigned char>>(),
                [](QNetworkReply& reply, Task<std::vector<unsigned char>> const& task) {
                    if (RejectedForError(reply, task)) {
                        return;
                    }
                    QByteArray const body = reply.readAll();
                    // Copied into a vector because the reply's data ends with this handler; an
                    // empty body resolves with an empty vector.
                    task.resolve(std::vector<unsigned char>(body.begin(), body.end()));
                });
}

} // namespace Vistrel::Network
