#pragma once

// The blocking send of the application's HTTP transport, as the web services' request service
// offers it (getSync / postSync): TLS 1.2 as the only protocol, one process-wide network access
// manager, a nested event loop on the calling thread until the reply has finished.
// Qt types only by name here; include the Qt headers where these are called.

class QByteArray;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace Vistrel::Network::detail {

// The one network access manager of the process, created on first use and owned by the
// application object. Qt's manager is not thread-safe: used from another thread than the main
// one it logs "Network access manager being used on wrong thread." and throws Exception with
// that text instead of handing itself out.
QNetworkAccessManager& SharedNetworkManager();

// Puts TLS 1.2, as the only protocol, on the request (over the default TLS configuration).
void UseTls12(QNetworkRequest& request);

// Runs a nested event loop until the reply has finished.
QNetworkReply* WaitFor(QNetworkReply* reply);

// The returned reply has finished; the caller disposes of it (deleteLater).
QNetworkReply* GetSync(QNetworkRequest request);
// With a null body the POST goes without body and without a Content-Type header.
QNetworkReply* PostSync(QNetworkRequest request, QByteArray const* body);

} // namespace Vistrel::Network::detail
