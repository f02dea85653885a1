#pragma once

// One asset of the catalogue as the application's world interface sees it: its identifier, its
// display name and the request for its glTF file. Made and owned by the asset provider; handed
// out as shared pointers. Main thread only.

#include <filesystem>

#include "tasks/Task.h"
#include "text/String.h"

namespace Vistrel::Assets {

// How far a request may go for a file: 0 the cached copy only, 1 the cached copy or else a
// download, 2 and above a new download.
using CacheLevel = int;

class AssetData {
public:
    virtual ~AssetData() = default;

    // A task resolving with the path of the asset's glTF file once its render data is local;
    // rejected when it cannot be had. Settles on the main thread.
    virtual Task<std::filesystem::path> getGltf(CacheLevel level) = 0;

    String guid;
    String name;
};

} // namespace Vistrel::Assets
