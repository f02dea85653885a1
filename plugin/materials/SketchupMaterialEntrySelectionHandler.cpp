#include "SketchupMaterialEntrySelectionHandler.h"

#include "SketchupMaterialEntryProvider.h"

#include "api/IMaterial.h"
#include "api/IMaterials.h"
#include "api/IModel.h"
#include "log/ILogger.h"

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

SketchupMaterialEntrySelectionHandler::SketchupMaterialEntrySelectionHandler(std::shared_ptr<SketchupApi::IModel> model,
                                                                             ILogger& logger,
                                                                             ISketchupMaterialEntryProvider& provider)
    : m_model(std::move(model))
    , m_logger(logger)
    , m_provider(provider)
{
}

void SketchupMaterialEntrySelectionHandler::UpdateSelection(Materials::Listing::MaterialEntryId id)
{
    const bool open = m_model && m_model->Valid();
    if (id.isNull()) {
        EntrySelectedEventArgs args{id};
        EntrySelected.Invoke(args);
        if (open) {
            m_model->Materials()->SetCurrent(nullptr);
        }
        return;
    }
    if (!open) {
        return;
    }
    try {
        select(id);
    } catch (...) {
        m_logger.LogException(std::current_exception(), "Unable to process material selection.", LogLevel::Error);
    }
}

void SketchupMaterialEntrySelectionHandler::select(Materials::Listing::MaterialEntryId id)
{
    const auto materials = m_model->Materials();
    std::shared_ptr<SketchupApi::IMaterial> found;
    for (const auto& material : materials->GetAllMaterials()) {
        if (material->Id() == id.id) {
            found = material;
            break;
        }
    }
    const auto current = materials->Current();
    if (!found || (current && current->Id() == id.id)) {
        return;
    }
    EntrySelectedEventArgs args{id};
    EntrySelected.Invoke(args);
    m_provider.setCurrentSelectionInProgress(true);
    try {
        materials->SetCurrent(found);
    } catch (...) {
        m_provider.setCurrentSelectionInProgress(false);
        throw;
    }
    m_provider.setCurrentSelectionInProgress(false);
}

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
