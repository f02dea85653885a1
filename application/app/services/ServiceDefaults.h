#pragma once

// Defaults of services that the application's own types bring: include before resolving them.

#include "assets/AssetProvider.h"
#include "Include/Shared/ViewManagement/Document.h"
#include "services/Dependency.h"
#include "versioning/HostVersionReader.h"

namespace Vistrel {

template <>
Dependency<ViewManagement::Document> Instantiate<ViewManagement::Document>();

} // namespace Vistrel
