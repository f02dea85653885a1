#pragma once

// The product's and the renderer's version texts, read anew at every call. Product: the
// environment's version override when not empty, else the bundle's "ProductVersion", else (a
// build without an information list) the first line of the version file beside the libraries,
// else "0.0.0.0". Renderer: the first line of "version.txt" in the renderer's binaries folder
// (here the libraries' folder when that has none), unchanged (a carriage return stays); "N/A"
// when no such file can be opened.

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
