#pragma once

// Applies the material editor's choice of an entry; EntrySelected tells the editor which entry to
// load. Main thread only.

#include "events/EventHandler.h"

#include "Include/Shared/Materials/Listing/MaterialEntryId.h"

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

struct EntrySelectedEventArgs {
    Materials::Listing::MaterialEntryId Id;
};

class IMaterialEntrySelectionHandler {
public:
    virtual ~IMaterialEntrySelectionHandler() = default;
    virtual void UpdateSelection(Materials::Listing::MaterialEntryId id) = 0;

    XSystem::EventHandler<EntrySelectedEventArgs> EntrySelected;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
