#pragma once

#include <string>

namespace Vistrel::ViewManagement {

// A named set of visual settings. Unlike the other view records its keys are lower case.
struct VisualPreset {
    // GUID of the preset.
    std::string id;
    std::string name;
    // The visual settings as the text of a visual preset JSON document.
    std::string data;
};

} // namespace Vistrel::ViewManagement
