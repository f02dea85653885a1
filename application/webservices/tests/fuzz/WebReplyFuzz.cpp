// Fuzz target of the readers of the web services' replies: the update data reply, the login
// reply, the account id inside an access token and the REST client's JSON reader. Any bytes are
// read or refused with an exception; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "account/UserAccountClient.h"
#include "account/VistrelUser.h"
#include "network/RestAPI.h"
#include "versioning/VersioningClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string const text(reinterpret_cast<const char*>(data), size);
    try {
        Vistrel::Versioning::Client::VersioningClient::ReadReply(text);
    } catch (std::exception const&) {
    }
    try {
        Vistrel::UserAccounts::Client::UserAccountClient::ReadLoginReply(text);
    } catch (std::exception const&) {
    }
    try {
        Vistrel::Network::parse_json(text);
    } catch (std::exception const&) {
    }
    Vistrel::UserAccounts::VistrelUser::ParseAccountId(text);
    return 0;
}
