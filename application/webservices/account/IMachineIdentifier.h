#pragma once

// Bytes that identify this machine and stay the same across restarts.

#include <cstdint>
#include <vector>

namespace Vistrel::UserAccounts {

class IMachineIdentifier {
public:
    virtual ~IMachineIdentifier() = default;
    virtual std::vector<std::uint8_t> MachineId() const = 0;
};

} // namespace Vistrel::UserAccounts
