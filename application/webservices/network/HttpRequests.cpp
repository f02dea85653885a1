/*
 * Sends requests through the one shared network manager and hands back the finished reply by
 * handler, by waiting or as a task. The methods for each verb only choose the manager's call:
 * those that do not wait combine Prepared with OnFinished, the waiting ones PreparedForWaiting
 * with Waited. Handlers are connected after the send, which is early enough because the reply
 * finishes later, from the event loop. Ownership differs: replies with a handler or a task
 * schedule their own deletion, while a waited reply is left to the caller.
 */
#include "network/HttpRequests.h"

#include <atomic>

#include <QDebug>
#include <QEventLoop>
#include <QPointer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include "base/Exception.h"
#include "tasks/CancelException.h"
#include "web/BlockingHttpTransport.h"

namespace Vistrel::Network {

namespace {

// Read once for each waiting request while it is prepared, so a change affects later requests
// only.
std::atomic<int> g_waitingTimeoutMs{30000};

// Calling an empty std::function throws, so an empty handler is replaced by one that does nothing
// and OnFinished can call it unchecked.
HttpRequests::FinishedHandler OrNothing(HttpRequests::FinishedHandler&& handler)
{
    return handler ? std::move(handler) : [](QNetworkReply*) {};
}

// Not waiting: the handler runs once the reply has finished, after deleteLater.
QNetworkReply* OnFinished(QNetworkReply* reply, HttpRequests::FinishedHandler&& onFinished)
{
    // deleteLater only schedules the deletion for the event loop, so the handler can still read
    // the reply. Calling it first also covers a handler that throws. A handler that needs the data
    // later has to copy it, not keep the pointer.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, handler = OrNothing(std::move(onFinished))] {
        reply->deleteLater();
        handler(reply);
    });
    return reply;
}

QNetworkReply* WithUploadProgress(QNetworkReply* reply, HttpRequests::UploadProgressHandler&& onUploadProgress)
{
    // An empty handler is never connected, so the lambda needs no check of its own.
    if (onUploadProgress) {
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                         [handler = std::move(onUploadProgress)](qint64 sent, qint64 total) { handler(sent, total); });
    }
    return reply;
}

// Unlike OnFinished, this schedules no deletion: the reply is returned after the wait and must
// still be valid for the caller.
QNetworkReply* Waited(QNetworkReply* reply, HttpRequests::FinishedHandler&& onFinished)
{
    detail::WaitFor(reply);
    if (onFinished) {
        onFinished(reply);
    }
    return reply;
}

QNetworkRequest Prepared(QNetworkRequest request)
{
    detail::UseTls12(request);
    return request;
}

QNetworkRequest PreparedForWaiting(QNetworkRequest request)
{
    // Zero means that no transfer time-out was set. A request with 5000 keeps it; one with 0 gets
    // the shared value, 30000 unless changed. Without it the nested event loop could wait without
    // end.
    if (request.transferTimeout() == 0) {
        request.setTransferTimeout(g_waitingTimeoutMs.load());
    }
    return Prepared(std::move(request));
}

} // namespace

QNetworkRequest BuildRequest(std::string url)
{
    QUrl const address(QString::fromStdString(url), QUrl::TolerantMode);
    qDebug() << "Request:" << address.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    QNetworkRequest request(address);
    // Set here as well as in Prepared, because requests given straight to the manager, as
    // RestAPIImpl does, never pass through Prepared.
    detail::UseTls12(request);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return request;
}

int HttpStatusOf(QNetworkReply const& reply)
{
    // The attribute is invalid when no HTTP response arrived, for example after a failed
    // connection.
    QVariant const status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

QNetworkAccessManager& NetworkManager()
{
    return detail::SharedNetworkManager();
}

// The lambdas hold copies of the task and rely on copies sharing one state with the task returned.
// Pass a reply that has not yet emitted finished; the signal is not repeated, so the task would
// otherwise stay unsettled.
Task<QNetworkReply*> RunRequest(QNetworkReply* reply)
{
    Task<QNetworkReply*> task;
    auto finished = QObject::connect(reply, &QNetworkReply::finished, reply, [task, reply] {
        reply->deleteLater();
        // The three cases exclude each other and finished comes once, so the task is settled once.
        // Cancellation has its own exception type, which lets callers tell it from a failure.
        switch (reply->error()) {
        case QNetworkReply::NoError:
            task.resolve(reply);
            break;
        case QNetworkReply::OperationCanceledError:
            task.reject(CancelException("Cancelled"));
            break;
        default:
            task.reject(String(reply->errorString()));
            break;
        }
    });
    if (!finished) {
        return Task<QNetworkReply*>(Exception("Connection setup failed"));
    }
    // The QPointer turns null when the reply is deleted, so cancelling after the finish does
    // nothing. Aborting makes the reply finish with OperationCanceledError, and the handler above
    // then rejects the task.
    task.onCancel([reply = QPointer<QNetworkReply>(reply)] {
        if (reply) {
            reply->abort();
        }
    });
    auto progress = [task](qint64 count, qint64 total) {
        // Drops the final step and unknown totals: 50 of 200 is reported, while 200 of 200, 0 of 0
        // and a total of -1 are not. Completion is told by the task itself.
        if (count < total) {
            task.progress(static_cast<double>(count), static_cast<double>(total));
        }
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, progress);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);
    return task;
}

HttpRequests& HttpRequests::instance()
{
    // Created by the first call and kept until the program ends, so handlers may hold a pointer to
    // it.
    static HttpRequests requests;
    return requests;
}

int HttpRequests::waitingTimeoutMs()
{
    return g_waitingTimeoutMs.load();
}

void HttpRequests::setWaitingTimeoutMs(int milliseconds)
{
    g_waitingTimeoutMs.store(milliseconds);
}

QNetworkReply* HttpRequests::getASync(QNetworkRequest request, FinishedHandler&& onFinished)
{
    return OnFinished(NetworkManager().get(Prepared(std::move(request))), std::move(onFinished));
}

QNetworkReply* HttpRequests::postASync(QNetworkRequest request, QIODevice* body, FinishedHandler&& onFinished)
{
    return OnFinished(NetworkManager().post(Prepared(std::move(request)), body), std::move(onFinished));
}

QNetworkReply* HttpRequests::postASync(QNetworkRequest request, QByteArray const& body, FinishedHandler&& onFinished)
{
    return OnFinished(NetworkManager().post(Prepared(std::move(request)), body), std::move(onFinished));
}

QNetworkReply* HttpRequests::putASync(QNetworkRequest request, QIODevice* body, FinishedHandler&& onFinished,
                                      UploadProgressHandler&& onUploadProgress)
{
    // The body is sent after this returns, so connecting the progress handler to the returned
    // reply misses no step.
    QNetworkReply* reply = NetworkManager().put(Prepared(std::move(request)), body);
    return OnFinished(WithUploadProgress(reply, std::move(onUploadProgress)), std::move(onFinished));
}

QNetworkReply* HttpRequests::putASync(QNetworkRequest request, QByteArray const& body, FinishedHandler&& onFinished,
                                      UploadProgressHandler&& onUploadProgress)
{
    QNetworkReply* reply = NetworkManager().put(Prepared(std::move(request)), body);
    return OnFinished(WithUploadProgress(reply, std::move(onUploadProgress)), std::move(onFinished));
}

QNetworkReply* HttpRequests::deleteASync(QNetworkRequest request, FinishedHandler&& onFinished)
{
    return OnFinished(NetworkManager().deleteResource(Prepared(std::move(request))), std::move(onFinished));
}

QNetworkReply* HttpRequests::getSync(QNetworkRequest request, FinishedHandler&& onFinished)
{
    return Waited(NetworkManager().get(PreparedForWaiting(std::move(request))), std::move(onFinished));
}

QNetworkReply* HttpRequests::postSync(QNetworkRequest request, QIODevice* body, FinishedHandler&& onFinished)
{
    return Waited(NetworkManager().post(PreparedForWaiting(std::move(request)), body), std::move(onFinished));
}

QNetworkReply* HttpRequests::postSync(QNetworkRequest request, QByteArray const& body, FinishedHandler&& onFinished)
{
    return Waited(NetworkManager().post(PreparedForWaiting(std::move(request)), body), std::move(onFinished));
}

QNetworkReply* HttpRequests::putSync(QNetworkRequest request, QIODevice* body, FinishedHandler&& onFinished)
{
    return Waited(NetworkManager().put(PreparedForWaiting(std::move(request)), body), std::move(onFinished));
}

QNetworkReply* HttpRequests::putSync(QNetworkRequest request, QByteArray const& body, FinishedHandler&& onFinished)
{
    return Waited(NetworkManager().put(PreparedForWaiting(std::move(request)), body), std::move(onFinished));
}

QNetworkReply* HttpRequests::deleteSync(QNetworkRequest request, FinishedHandler&& onFinished)
{
    return Waited(NetworkManager().deleteResource(PreparedForWaiting(std::move(request))), std::move(onFinished));
}

} // namespace Vistrel::Network

namespace Vistrel {

template <>
Dependency<Network::HttpRequests> Instantiate<Network::HttpRequests>()
{
    Dependency<Network::HttpRequests> handle;
    // Hands the registry a reference to the static object.
    handle.assign(Network::HttpRequests::instance());
    return handle;
}

} // namespace Vistrel

#include "moc_HttpRequests.cpp"
