#pragma once

#include <string>
#include <vector>

#include "Include/Shared/Materials/Listing/MaterialEntry.h"
#include "Include/Shared/Materials/Listing/MaterialEntryChangeEventArgs.h"
#include "Include/Shared/Materials/MaterialData.h"

namespace Vistrel::Materials {

// The application's materials editor, as the plug-in feeds it ("MaterialsVISTREL" tasks).
class IMaterialsVISTREL {
public:
    virtual void RetrieveEntries(std::vector<Listing::MaterialEntry> const& entries) = 0;
    virtual void MaterialEntryCollectionChanged() = 0;
    virtual void MaterialEntryChanged(Listing::MaterialEntryChangeEventArgs const& change) = 0;
    virtual void UpdateSelected(MaterialData const& data) = 0;
    virtual void ImportFinished() = 0;
    virtual void ImportRequestOverwrite(std::string const& name) = 0;
    virtual ~IMaterialsVISTREL() = default;
};

} // namespace Vistrel::Materials
