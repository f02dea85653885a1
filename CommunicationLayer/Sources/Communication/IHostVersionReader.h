#pragma once

#include <string>

namespace Vistrel {

// The host application's name and version, which the plug-in end sends in the handshake.
class IHostVersionReader {
public:
    virtual ~IHostVersionReader() = default;
    virtual std::string HostName() const = 0;
    virtual std::string ReadHostVersion() const = 0;
};

} // namespace Vistrel
