#pragma once

#include <string>

#include "Include/Shared/Materials/ImportData.h"
#include "Include/Shared/Materials/Listing/MaterialEntry.h"
#include "Include/Shared/Materials/Listing/MaterialEntryId.h"
#include "Include/Shared/Materials/MaterialData.h"

namespace Vistrel::Materials {

// The host's materials, driven by the application's materials editor ("MaterialsPLUGIN" tasks):
// listed, chosen, edited, imported and exported.
class IMaterialsPLUGIN {
public:
    virtual void UpdateSelection(Listing::MaterialEntryId const& id) = 0;
    virtual void SaveSelected() = 0;
    virtual void GetEntriesAsync() = 0;
    virtual void ModifySelected(MaterialData const& data) = 0;
    virtual void UpdateEntry(Listing::MaterialEntry const& entry) = 0;
    virtual void ImportMaterialAsync(ImportData const& data) = 0;
    virtual void ExportMaterialAsync(std::string const& path) = 0;
    virtual void SetImportedTexturesPath(std::string const& path) = 0;
    virtual ~IMaterialsPLUGIN() = default;
};

} // namespace Vistrel::Materials
