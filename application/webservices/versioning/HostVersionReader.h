#pragma once

// The host program's name and version as the update check asks for them: the link's reader
// once the plug-in has connected (the core registers it), before that this default.

#include "Communication/IHostVersionReader.h"
#include "services/Dependency.h"

namespace Vistrel {

// Without a plug-in: "SketchUp" at the product's version.
template <>
Dependency<IHostVersionReader> Instantiate<IHostVersionReader>();

} // namespace Vistrel
