#pragma once

#include "Include/Shared/ISerialisable.h"

#include <string>

namespace Vistrel {

// The plug-in end's first task: the link's interface version and the host's name and version.
// Its payload is the three texts in that order, each an unsigned 64-bit length and the bytes.
class CadHandShakeData final : public ISerialisable {
public:
    // The type name of the handshake task.
    static constexpr const char* dataType = "CadHandShakeData";

    std::string protocolVersion;
    std::string hostName;
    std::string hostVersion;

    std::size_t getSizeOfAllContents() const override;
    void serialise(char** cursor) const override;
    // Throws cereal::Exception when the bytes do not hold the three texts.
    void deSerialise(char** cursor, unsigned long size) override;
};

} // namespace Vistrel
