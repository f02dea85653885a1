#pragma once

#include "Include/Shared/ViewManagement/CameraPose.h"
#include "Include/Shared/ViewManagement/VisualParams.h"

#include <optional>
#include <string>

namespace Vistrel::ViewManagement {

// A saved view of a document.
struct View {
    // GUID of the view.
    std::string Id;
    std::string Name;
    // GUID of the Document the view belongs to.
    std::string DocumentId;
    ::Vistrel::ViewManagement::CameraPose CameraPose;
    ::Vistrel::ViewManagement::VisualParams VisualParams;
    // GUID of the VisualPreset the view uses, when it has one.
    std::optional<std::string> VisualPresetId;
    bool Favorite = false;
};

} // namespace Vistrel::ViewManagement
