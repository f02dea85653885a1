#include "web/BlockingHttpTransport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

#include "base/Exception.h"
#include "logging/Log.h"
#include "tasks/MainThread.h"

namespace Vistrel::Network::detail {

namespace {

QPointer<QNetworkAccessManager>& SharedManagerSlot()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// Runs first thing as the application object goes, while its event loop machinery still works:
// the manager's network thread ends with its connections closed and deleted. Left to the deletion
// of the application's children, the thread could end after the last event had been served and
// leave its last TLS connection's objects behind.
void CloseSharedNetworkManager()
{
    QPointer<QNetworkAccessManager>& manager = SharedManagerSlot();
    if (manager.isNull()) {
        return;
    }
    delete manager.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Created on first use and owned by the application object, so that it never outlives the
// event loop machinery it runs on.
QNetworkAccessManager& SharedNetworkManager()
{
    if (!InMainThread()) {
        static constexpr char const* wrongThread = "Network access manager being used on wrong thread.";
        Log::Warning(wrongThread);
        throw Exception::FromText(wrongThread);
    }
    QPointer<QNetworkAccessManager>& manager = SharedManagerSlot();
    if (manager.isNull()) {
        if (QCoreApplication::instance() == nullptr) {
            throw Exception("QCoreApplication instance not found");
        }
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        qAddPostRoutine(&CloseSharedNetworkManager);
    }
    return *manager;
}

void UseTls12(QNetworkRequest& request)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2);
    request.setSslConfiguration(configuration);
}

QNetworkReply* WaitFor(QNetworkReply* reply)
{
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::AllEvents);
    }
    return reply;
}

QNetworkReply* GetSync(QNetworkRequest request)
{
    UseTls12(request);
    return WaitFor(SharedNetworkManager().get(request));
}

QNetworkReply* PostSync(QNetworkRequest request, QByteArray const* body)
{
    UseTls12(request);
    QNetworkAccessManager& manager = SharedNetworkManager();
    return WaitFor(body != nullptr ? manager.post(request, *body) : manager.sendCustomRequest(request, "POST"));
}

} // namespace Vistrel::Network::detail
