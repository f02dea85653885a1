#include "account/UserAccountClient.h"

#include <nlohmann/json.hpp>

#include "base/Exception.h"
#include "web/StatusCodeHttpRequestException.h"

namespace Vistrel::UserAccounts::Client {

namespace {

// The login reply: {"token": "..."}; an absent or null token is none.
struct LoginResponse {
    std::optional<std::string> token;

    static LoginResponse FromJson(nlohmann::json const& json)
    {
        LoginResponse response;
        if (!json.is_object()) {
            throw Exception("The login reply cannot be read: not a JSON object");
        }
        auto const token = json.find("token");
        if (token == json.end() || token->is_null()) {
            return response;
        }
        if (!token->is_string()) {
            throw Exception("The login reply cannot be read: \"token\" is not a string");
        }
        response.token = token->get<std::string>();
        return response;
    }
};

} // namespace

System::Uri UserAccountClient::LoginUri() const
{
    return System::Uri(m_endpoint->Uri(), "api/login/app");
}

std::optional<std::string> UserAccountClient::AuthenticateAsync(std::string const& email, std::string const& password)
{
    nlohmann::json const body = {{"email", email}, {"password", password}};
    System::Net::Http::HttpResponseMessage response = [&] {
        try {
            return m_httpProvider.PostJsonAsync(LoginUri(), body);
        } catch (System::Net::Http::HttpRequestException const& error) {
            throw Network::StatusCodeHttpRequestException(error, System::Net::HttpStatusCode::ServiceUnavailable);
        }
    }();
    if (!response.IsSuccessStatusCode()) {
        return std::nullopt;
    }
    return ReadLoginReply(response.Content()->ReadAsStringAsync());
}

std::optional<std::string> UserAccountClient::ReadLoginReply(std::string const& body)
{
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(body);
    } catch (nlohmann::json::exception const& error) {
        throw Exception("The login reply cannot be read: {}", error.what());
    }
    return LoginResponse::FromJson(json).token;
}

} // namespace Vistrel::UserAccounts::Client
