#pragma once

// The machine identifier of this system: the systemd machine id ("/etc/machine-id", else the
// D-Bus one), else the host name.

#include "account/IMachineIdentifier.h"
#include "services/Dependency.h"

namespace Vistrel::UserAccounts {

class MachineIdentifier : public IMachineIdentifier {
public:
    std::vector<std::uint8_t> MachineId() const override;
};

} // namespace Vistrel::UserAccounts

namespace Vistrel {

// This system's identifier, kept by the registry.
template <>
Dependency<UserAccounts::IMachineIdentifier> Instantiate<UserAccounts::IMachineIdentifier>();

} // namespace Vistrel
