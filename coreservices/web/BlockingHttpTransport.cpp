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

// Created on first use and owned by the application object, so that it never outlives the
// event loop machinery it runs on.
QNetworkAccessManager& SharedNetworkManager()
{
    if (!InMainThread()) {
        static constexpr char const* wrongThread = "Network access manager being used on wrong thread.";
        Log::Warning(wrongThread);
        throw Exception::FromText(wrongThread);
    }
    static QPointer<QNetworkAccessManager> manager;
    if (manager.isNull()) {
        if (QCoreApplication::instance() == nullptr) {
            throw Exception("QCoreApplication instance not found");
        }
        manager = new QNetworkAccessManager(QCoreApplication::instance());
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
