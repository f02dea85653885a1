/*
 * Holds one service's base address and headers behind the RestAPI interface; each request reads
 * both when it is built, so header changes leave running requests alone.
 */
#pragma once

#include <map>
#include <string>

#include "network/RestAPI.h"

class QNetworkReply;
class QNetworkRequest;

namespace Vistrel::Network {

class RestAPIImpl final : public RestAPI {
public:
    explicit RestAPIImpl(String baseUrl)
        : m_state{std::move(baseUrl), {}}
    {
    }
    // The base's destructor is protected and not virtual. Deletion through shared_ptr<RestAPI>
    // works because make_shared<RestAPIImpl> records the concrete type.
    ~RestAPIImpl() = default;

    Task<nlohmann::json> get(String const& path, std::filesystem::path const& file) override;
    Task<nlohmann::json> post(String const& path, nlohmann::json const& body,
                              std::filesystem::path const& file) override;
    Task<void> deleteResource(String const& path) override;
    void setHeader(String const& name, String const& value) override;
    void clearHeaders() override;

private:
    QNetworkRequest makeRequest(String const& path) const;
    // The answer of a finished GET or POST.
    static Task<nlohmann::json> answer(Task<QNetworkReply*> reply, std::filesystem::path const& file);

    struct {
        String baseUrl;
        // Keyed by name, so setting a header again replaces its value.
        std::map<std::string, std::string> headers;
    } m_state;
};

} // namespace Vistrel::Network
