#include "SketchupMaterialImporter.h"

#include "ExchangeableMaterialConverter.h"

#include "api/IMaterial.h"
#include "api/IMaterials.h"
#include "api/IModel.h"

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

std::int64_t SketchupMaterialImporter::ImportMaterialAsync(const std::string& name,
                                                           const ExchangeableMaterial& material)
{
    const auto exported =
        FileFormats::ExchangeableMaterials::ExchangeableMaterialConverter::ConvertToExportedMaterial(material);
    std::shared_ptr<SketchupApi::IMaterial> target;
    if (auto existing = GetNativeMaterial(name)) {
        target = m_worker.UpdateAndImport(existing, exported);
    } else {
        target = m_worker.CreateAndImport(*m_model, name, exported,
                                          [this](const std::string& n) { return m_creator.CreateMaterial(n); });
    }
    return target->Id();
}

std::shared_ptr<SketchupApi::IMaterial> SketchupMaterialImporter::GetNativeMaterial(const std::string& name)
{
    for (auto& material : m_model->Materials()->GetAllMaterials()) {
        if (material->DisplayName() == name) {
            return material;
        }
    }
    return nullptr;
}

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
