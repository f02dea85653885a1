#pragma once

// The material editor's list of a model's materials: its entries, and the events of their
// changes (an entry changed, one the host's undo or redo gave back its earlier values, or the list
// as a whole). Main thread only.

#include "events/EventArgs.h"
#include "events/EventHandler.h"

#include "Include/Shared/Materials/Listing/MaterialEntry.h"
#include "Include/Shared/Materials/Listing/MaterialEntryChangeEventArgs.h"

#include <vector>

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

class IMaterialEntryProvider {
public:
    virtual ~IMaterialEntryProvider() = default;
    virtual std::vector<Materials::Listing::MaterialEntry> GetEntriesAsync() = 0;

    XSystem::EventHandler<Materials::Listing::MaterialEntryChangeEventArgs> EntryChanged;
    XSystem::EventHandler<Materials::Listing::MaterialEntryChangeEventArgs> EntryRestored;
    XSystem::EventHandler<XSystem::EventArgs> CollectionChanged;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
