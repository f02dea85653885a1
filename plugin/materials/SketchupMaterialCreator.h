#pragma once

// Adds materials to a host model. Main thread only.

#include <memory>
#include <string>

namespace Vistrel::Sketchup::SketchupApi {
class IMaterial;
class IModel;
} // namespace Vistrel::Sketchup::SketchupApi

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

class SketchupMaterialCreator {
public:
    explicit SketchupMaterialCreator(std::shared_ptr<SketchupApi::IModel> model)
        : m_model(std::move(model))
    {
    }
    // The new material of that name (the host may change the name to keep it unique).
    std::shared_ptr<SketchupApi::IMaterial> CreateMaterial(const std::string& name);

private:
    std::shared_ptr<SketchupApi::IModel> m_model;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
