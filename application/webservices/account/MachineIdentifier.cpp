#include "account/MachineIdentifier.h"

#include <fstream>
#include <string>

#include <unistd.h>

namespace Vistrel::UserAccounts {

std::vector<std::uint8_t> MachineIdentifier::MachineId() const
{
    std::string identifier;
    for (char const* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream stream(file);
        if (std::getline(stream, identifier) && !identifier.empty()) {
            break;
        }
        identifier.clear();
    }
    if (identifier.empty()) {
        char host[256] = {};
        ::gethostname(host, sizeof(host) - 1);
        identifier = host;
    }
    return std::vector<std::uint8_t>(identifier.begin(), identifier.end());
}

} // namespace Vistrel::UserAccounts

namespace Vistrel {

template <>
Dependency<UserAccounts::IMachineIdentifier> Instantiate<UserAccounts::IMachineIdentifier>()
{
    return Dependency<UserAccounts::IMachineIdentifier>(
        std::shared_ptr<UserAccounts::IMachineIdentifier>(std::make_shared<UserAccounts::MachineIdentifier>()));
}

} // namespace Vistrel
