#pragma once

// Writes the material editor's values into a host material: the host's own alpha, colour,
// texture and texture size, and the whole record in the material's stored parameters. A save is
// one undoable host operation; a preview sends the unsaved values to the renderer as a world
// difference without touching the host. Texture sizes are metres. Main thread only.

#include "materials/SketchupMaterial.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Vistrel {
class ExportedMaterial;
class ILogger;
} // namespace Vistrel
namespace Vistrel::RendererApi {
class IVistrelInstance;
}
namespace Vistrel::WorldTransfer {
class IVistrelView;
}
namespace Vistrel::WorldExport {
class IModifyableWorldTree;
class IModifyableMaterialsCollection;
} // namespace Vistrel::WorldExport
namespace Vistrel::Sketchup::SketchupApi {
class IMaterial;
class IModel;
class ITexture;
} // namespace Vistrel::Sketchup::SketchupApi
namespace Vistrel::Sketchup::Plugin::Export {
class ISketchupMaterialParser;
class ISketchupTextureParser;
class SketchupMaterialAttributeSerializer;
} // namespace Vistrel::Sketchup::Plugin::Export

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

class CustomMaterialsViewModelWorker {
public:
    using Values = std::shared_ptr<Export::SketchupMaterial>;
    using MaterialPtr = std::shared_ptr<SketchupApi::IMaterial>;

    CustomMaterialsViewModelWorker(RendererApi::IVistrelInstance& instance, WorldTransfer::IVistrelView& view,
                                   WorldExport::IModifyableWorldTree& tree,
                                   WorldExport::IModifyableMaterialsCollection& materials,
                                   Export::ISketchupMaterialParser& parser,
                                   Export::SketchupMaterialAttributeSerializer& attributes,
                                   Export::ISketchupTextureParser& textures, ILogger& logger);

    // The host writes; previous may be none. A diffuse texture from a file becomes the host's own
    // (the values are changed to say so).
    void UpdateNativeMaterial(const Export::SketchupMaterial* previous, Export::SketchupMaterial& values,
                              SketchupApi::IMaterial& material, bool scaleToOneMeter);
    void UpdateNativeMaterialWithoutDiffuseTexture(const Export::SketchupMaterial& values,
                                                   SketchupApi::IMaterial& material);
    void UpdateTexuredMaterial(const Export::SketchupMaterial* previous, Export::SketchupMaterial& values,
                               SketchupApi::IMaterial& material, bool scaleToOneMeter);

    // The picture's size from its file; 1 by 1 without readable bytes or when reading fails.
    std::pair<double, double> GetActualTextureSize(const std::shared_ptr<SketchupApi::ITexture>& texture,
                                                   const std::shared_ptr<Export::SketchupTexture>& slot);
    std::pair<double, double>
    GetActualTextureSizeScaledToOneMeter(const std::shared_ptr<SketchupApi::ITexture>& texture,
                                         const std::shared_ptr<Export::SketchupTexture>& slot);

    Values GetCustomMaterial(SketchupApi::IMaterial& material);
    // One undoable operation; a deleted material is left alone; failures are logged and undone.
    void SaveMaterial(const Values& values, const MaterialPtr& material);
    // The import transactions: one undoable host operation that writes the imported material into
    // an existing host material or a new one of that name (made by create), after which it is the
    // current material. A failure aborts the operation and passes on.
    MaterialPtr UpdateAndImport(const MaterialPtr& material, const ExportedMaterial& exported);
    MaterialPtr CreateAndImport(SketchupApi::IModel& model, const std::string& name, const ExportedMaterial& exported,
                                const std::function<MaterialPtr(const std::string&)>& create);
    // The imported material's values written into the host material and stored with it.
    void ImportMaterial(const ExportedMaterial& exported, const MaterialPtr& material);

    // Shows the values in the renderer while the application runs; switching the explicit texture
    // size saves first. Whether it saved.
    bool SendToVistrel(const Values& values, const MaterialPtr& material);

private:
    MaterialPtr importTransaction(SketchupApi::IModel& model, const std::function<MaterialPtr()>& target,
                                  const ExportedMaterial& exported);
    std::pair<double, double> textureSize(const std::shared_ptr<SketchupApi::ITexture>& texture,
                                          const std::shared_ptr<Export::SketchupTexture>& slot, bool scaled);

    RendererApi::IVistrelInstance& m_instance;
    WorldTransfer::IVistrelView& m_view;
    WorldExport::IModifyableWorldTree& m_tree;
    WorldExport::IModifyableMaterialsCollection& m_materials;
    Export::ISketchupMaterialParser& m_parser;
    Export::SketchupMaterialAttributeSerializer& m_attributes;
    Export::ISketchupTextureParser& m_textures;
    ILogger& m_logger;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
