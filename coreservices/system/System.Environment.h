#pragma once

#include <cstdint>

#include "text/String.h"

namespace Vistrel::System::Environment {

enum class SpecialFolder : std::int32_t {
    // The user's settings folder (macOS: "Library/Application Support" in the home folder; here
    // Vistrel::Path::UserRuntimeData, the XDG configuration folder).
    ApplicationSupport = 0,
};

// The folder's path text (nothing is created).
String GetFolderPath(SpecialFolder folder);

} // namespace Vistrel::System::Environment
