#include "account/AccountClient.h"

#include <stdexcept>

namespace Vistrel::Account::Client {

void AccountClient::GetTokenAsync(std::string const&, std::string const&)
{
    throw std::runtime_error("Unimplemented AccountClient::GetTokenAsync");
}

} // namespace Vistrel::Account::Client
