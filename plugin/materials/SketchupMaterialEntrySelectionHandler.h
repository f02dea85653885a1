#pragma once

// Applies the material editor's choice to the host: the chosen material becomes the model's
// current material (-1 clears it). EntrySelected tells the editor which entry to load. Main thread
// only.

#include "events/EventHandler.h"

#include "Include/Shared/Materials/Listing/MaterialEntryId.h"

#include <memory>

namespace Vistrel {
class ILogger;
}
namespace Vistrel::Sketchup::SketchupApi {
class IModel;
}

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

class SketchupMaterialEntryProvider;

struct EntrySelectedEventArgs {
    Materials::Listing::MaterialEntryId Id;
};

class SketchupMaterialEntrySelectionHandler {
public:
    SketchupMaterialEntrySelectionHandler(std::shared_ptr<SketchupApi::IModel> model, ILogger& logger,
                                          SketchupMaterialEntryProvider& provider);

    // A material already current, or an id no material has, changes nothing; failures are logged.
    void UpdateSelection(Materials::Listing::MaterialEntryId id);

    XSystem::EventHandler<EntrySelectedEventArgs> EntrySelected;

private:
    void select(Materials::Listing::MaterialEntryId id);

    std::shared_ptr<SketchupApi::IModel> m_model;
    ILogger& m_logger;
    SketchupMaterialEntryProvider& m_provider;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
