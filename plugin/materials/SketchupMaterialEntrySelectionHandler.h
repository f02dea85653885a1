#pragma once

// Applies the material editor's choice to the host: the chosen material becomes the model's
// current material (-1 clears it). EntrySelected tells the editor which entry to load. Main thread
// only.

#include "IMaterialEntrySelectionHandler.h"

#include <memory>

namespace Vistrel {
class ILogger;
}
namespace Vistrel::Sketchup::SketchupApi {
class IModel;
}

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

class ISketchupMaterialEntryProvider;

class SketchupMaterialEntrySelectionHandler final : public IMaterialEntrySelectionHandler {
public:
    SketchupMaterialEntrySelectionHandler(std::shared_ptr<SketchupApi::IModel> model, ILogger& logger,
                                          ISketchupMaterialEntryProvider& provider);

    // A material already current, or an id no material has, changes nothing; failures are logged.
    void UpdateSelection(Materials::Listing::MaterialEntryId id) override;

private:
    void select(Materials::Listing::MaterialEntryId id);

    std::shared_ptr<SketchupApi::IModel> m_model;
    ILogger& m_logger;
    ISketchupMaterialEntryProvider& m_provider;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
