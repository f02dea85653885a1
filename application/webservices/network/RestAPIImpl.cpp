/*
 * Turns calls on a service into requests of the shared HTTP layer and their replies into JSON. An
 * operation builds its request with makeRequest, starts it and wraps the reply with RunRequest;
 * get and post then chain answer, which parses the body or stores it in a file. Exceptions thrown
 * while a request is being started become rejected tasks.
 */
#include "network/RestAPIImpl.h"

#include "SafeFileWrite.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "Utilities/Path.h"
#include "base/Exception.h"
#include "network/HttpRequests.h"

namespace Vistrel::Network {

std::shared_ptr<RestAPI> RestAPI::Create(String const& baseUrl)
{
    qDebug() << "Created RestAPI:" << QString::fromStdString(baseUrl);
    return std::make_shared<RestAPIImpl>(baseUrl);
}

nlohmann::json parse_json(String const& text)
{
    std::string const& bytes = text;
    if (bytes.empty()) {
        return nullptr;
    }
    // The flags mean: no callback, throw on errors, do not accept comments.
    return nlohmann::json::parse(bytes, nullptr, true, false);
}

QNetworkRequest RestAPIImpl::makeRequest(String const& path) const
{
    std::string const& text = path;
    std::size_t const scheme = text.find("://");
    std::string const url =
        scheme != std::string::npos && scheme <= 5 ? text : static_cast<std::string const&>(m_state.baseUrl) + text;
    QNetworkRequest request = BuildRequest(url);
    // Applied after BuildRequest, so a stored "Content-Type" replaces its "application/json".
    for (auto const& [name, value] : m_state.headers) {
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    return request;
}

// Static and without a captured client, so a reply can still be handled after the client is gone.
// The file path is copied, since the continuation runs after the caller has returned.
Task<nlohmann::json> RestAPIImpl::answer(Task<QNetworkReply*> reply, std::filesystem::path const& file)
{
    return reply.then([file](QNetworkReply* finished) -> nlohmann::json {
        QByteArray const body = finished->readAll();
        std::string const contentType = finished->header(QNetworkRequest::ContentTypeHeader).toString().toStdString();
        // Drops parameters: "application/json; charset=utf-8" gives "application/json". Without a
        // semicolon find returns npos and the whole text is kept.
        std::string const mediaType = contentType.substr(0, contentType.find(';'));
        if (file.empty() && mediaType == "application/json") {
            try {
                return parse_json(body.toStdString());
            } catch (nlohmann::json::exception const& error) {
                // FromText rather than the formatting constructor, as the parser's message can
                // quote braces from the reply.
                throw Exception::FromText(error.what());
            }
        }
        std::filesystem::path const target = file.empty() ? Path::TempFilename(".tmp") : file;
        // Replaced whole: a failed write (a full disk) keeps an earlier file of the name.
        std::string reason;
        if (!vistrel::filewriting::replaceFileContent(target, body.constData(), static_cast<std::size_t>(body.size()),
                                                      reason)) {
            throw Exception("Failed to write: {}: {}", target.string(), reason);
        }
        return target.string();
    });
}

Task<nlohmann::json> RestAPIImpl::get(String const& path, std::filesystem::path const& file)
{
    // NetworkManager throws off the main thread; the caller gets that as a rejected task.
    try {
        return answer(RunRequest(NetworkManager().get(makeRequest(path))), file);
    } catch (std::exception const& error) {
        return Task<nlohmann::json>(error);
    }
}

Task<nlohmann::json> RestAPIImpl::post(String const& path, nlohmann::json const& body,
                                       std::filesystem::path const& file)
{
    // Outside the try on purpose of its effect: dump throws to the caller when a text is not
    // UTF-8.
    QByteArray const bytes = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    try {
        return answer(RunRequest(NetworkManager().post(makeRequest(path), bytes)), file);
    } catch (std::exception const& error) {
        return Task<nlohmann::json>(error);
    }
}

Task<void> RestAPIImpl::deleteResource(String const& path)
{
    try {
        // The empty continuation drops the reply and leaves a task without a value; errors still
        // pass through.
        return RunRequest(NetworkManager().deleteResource(makeRequest(path))).then([](QNetworkReply*) {});
    } catch (std::exception const& error) {
        return Task<void>(error);
    }
}

void RestAPIImpl::setHeader(String const& name, String const& value)
{
    m_state.headers[name] = value;
}

void RestAPIImpl::clearHeaders()
{
    m_state.headers.clear();
}

} // namespace Vistrel::Network
