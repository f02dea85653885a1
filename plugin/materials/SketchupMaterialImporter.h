#pragma once

// Writes a material imported from a package into the host model: into the material whose
// display name is the name given (exactly), else into a new one of that name, as one undoable
// host operation. Synchronous, main thread only; failures pass on after the operation is undone.

#include "CustomMaterialsViewModelWorker.h"
#include "ExchangeableMaterial.h"
#include "IMaterialImporter.h"
#include "SketchupMaterialCreator.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

class SketchupMaterialImporter final : public Materials::ExchangeableImport::IMaterialImporter {
public:
    SketchupMaterialImporter(CustomMaterialsViewModelWorker& worker, std::shared_ptr<SketchupApi::IModel> model)
        : m_worker(worker)
        , m_model(model)
        , m_creator(std::move(model))
    {
    }

    // The entity id of the host material that received the import.
    std::int64_t ImportMaterialAsync(const std::string& name, const ExchangeableMaterial& material) override;
    // The first material whose display name is name, or none.
    std::shared_ptr<SketchupApi::IMaterial> GetNativeMaterial(const std::string& name);

private:
    CustomMaterialsViewModelWorker& m_worker;
    std::shared_ptr<SketchupApi::IModel> m_model;
    SketchupMaterialCreator m_creator;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
