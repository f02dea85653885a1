#pragma once

#include <string>

namespace Vistrel::ViewManagement {

// A document open in the host (one model file).
struct Document {
    // GUID of the document.
    std::string Id;
    std::string Name;
    // Path of the document's file, UTF-8.
    std::string FilePath;
    // The document can hold views and settings inside itself.
    bool SupportsEmbeddedData = false;
};

} // namespace Vistrel::ViewManagement
