#pragma once

// The product's and the renderer's version texts, from the version file the installation
// carries beside its libraries ("version.txt"); "0.0.0.0" when it cannot be read.

#include <string>

#include "services/Dependency.h"

namespace Vistrel {

class VersionReader {
public:
    virtual ~VersionReader() = default;
    virtual std::string ReadProductVersion() const;
    virtual std::string ReadRendererVersion() const;
};

template <>
Dependency<VersionReader> Instantiate<VersionReader>();

} // namespace Vistrel
