/*
 * Asks the model's material collection for a new material and returns what the host made; the
 * model must not be null.
 */
#include "SketchupMaterialCreator.h"

#include "api/IMaterials.h"
#include "api/IModel.h"

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

std::shared_ptr<SketchupApi::IMaterial> SketchupMaterialCreator::CreateMaterial(const std::string& name)
{
    return m_model->Materials()->Add(name);
}

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
