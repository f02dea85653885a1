#include "versioning/VersioningClient.h"

#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include "base/Exception.h"
#include "logging/Log.h"
#include "network/HttpRequests.h"
#include "text/Format.h"
#include "web/AllWebServicesEndpointOptions.h"

namespace Vistrel::Versioning::Client {

using UpdateNotifications::UpdateDataRequest;
using UpdateNotifications::UpdateDataResponse;

namespace {

QString Encoded(std::string const& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(value), QByteArray(), "+"));
}

QUrl UpdateDataAddress(UpdateDataRequest const& request)
{
    std::optional<std::string> const base = Endpoints::AllWebServicesEndpointOptions::Versioning.Default();
    if (!base) {
        throw std::runtime_error("versioning endpoint not found");
    }
    QUrl address(QString::fromStdString(Format("{}{}", *base, "update_data")), QUrl::TolerantMode);
    QUrlQuery query;
    query.addQueryItem("CurrentVersion", Encoded(request.currentVersion));
    query.addQueryItem("HostProgramName", Encoded(request.hostProgramName));
    query.addQueryItem("HostProgramVersion", Encoded(request.hostProgramVersion));
    query.addQueryItem("IsAlphaUser", request.isNotifiedOnPreviewReleases ? "False" : "True");
    query.addQueryItem("Platform", QString::number(request.platform));
    address.setQuery(query);
    return address;
}

void confirmResponseHasNoErrors(QNetworkReply const& reply)
{
    if (reply.error() != QNetworkReply::NoError) {
        throw std::runtime_error(reply.errorString().toStdString());
    }
    int const code = Network::HttpStatusOf(reply);
    if (code != 200) {
        throw std::runtime_error(Format("Failed to get update data, status code {0}", code));
    }
}

} // namespace

UpdateDataResponse VersioningClient::ReadReply(std::string const& body)
{
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) {
        UpdateDataResponse none;
        none.noData = true;
        return none;
    }
    nlohmann::json const json = nlohmann::json::parse(body);
    std::vector<std::string> const missing = UpdateNotifications::MissingUpdateDataFields(json);
    if (!missing.empty()) {
        std::string names;
        for (std::string const& name : missing) {
            names += (names.empty() ? "" : ", ") + name;
        }
        throw Exception("Some required fields are missing from the json response:\n{}", names);
    }
    return json.get<UpdateDataResponse>();
}

std::optional<UpdateDataResponse> VersioningClient::GetUpdateDataAsync(UpdateDataRequest request)
{
    QNetworkReply* reply = nullptr;
    try {
        QUrl const address = UpdateDataAddress(request);
        Log::Information("Check for updates: {}", address.toString().toStdString());
        QNetworkRequest networkRequest(address);
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        reply = Network::HttpRequests::instance().getSync(networkRequest, [](QNetworkReply*) {});
        reply->deleteLater();
        confirmResponseHasNoErrors(*reply);
        return ReadReply(QString::fromUtf8(reply->readAll()).toStdString());
    } catch (std::exception const& error) {
        Log::Warning("The update check failed: {}", error.what());
        return std::nullopt;
    }
}

} // namespace Vistrel::Versioning::Client
