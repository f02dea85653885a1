#pragma once

// Every host material becomes an exported material: from the record stored with it (brought up
// to date with the host colour, alpha and texture), or from the host material alone and the
// keywords of its name. Host errors pass to the caller; a texture that cannot be written is
// logged (here or by the texture parser) and the material is exported without it. Main thread only. Sections: parsing (SketchupMaterialParser.cpp), conversion
// between records and exported materials (SketchupMaterialConversion.cpp).

#include "materials/ISketchupMaterialParser.h"

#include <string>

namespace Vistrel {
class ILogger;
}
namespace Vistrel::Materials::Textures {
class IAlphaMaskExtractor;
}

namespace Vistrel::Sketchup::SketchupApi {
class ITexture;
}
namespace FileSystem {
class IFileSystemProvider;
}

namespace Vistrel::Sketchup::Plugin::Export {

class ISketchupExportIdGenerator;
class ISketchupMaterialAttributeReader;
class ISketchupTextureCache;
class ISketchupTextureParser;

class SketchupMaterialParser final : public ISketchupMaterialParser {
public:
    SketchupMaterialParser(Materials::Textures::IAlphaMaskExtractor& alphaMasks, FileSystem::IFileSystemProvider& files,
                           ISketchupExportIdGenerator& ids, ISketchupTextureParser& textures,
                           ISketchupMaterialAttributeReader& attributes, ISketchupTextureCache& textureCache,
                           ILogger& logger);

    // ---- parsing ----
    WorldExport::MaterialsTable ParseAllMaterials(const std::shared_ptr<SketchupApi::IModel>& model,
                                                  const Progress& progress) override;
    WorldExport::MaterialsTable ParseAllMaterialsAndTextures(const std::shared_ptr<SketchupApi::IModel>& model,
                                                             const Progress& progress) override;
    // Through a texture parser and a material parser of their own over the given generator; the
    // other collaborators are this parser's. Entries without a material are skipped.
    WorldExport::MaterialsTable
    ParseAllMaterialsFromProxy(const std::unordered_map<ExportId, std::shared_ptr<SketchupApi::IMaterial>>& materials,
                               ISketchupExportIdGenerator& ids) override;
    std::shared_ptr<ExportedMaterial> ParseMaterial(SketchupApi::IMaterial& material, bool writeTextures) override;
    std::unique_ptr<SketchupMaterial> CreateCustomMaterialForEditing(SketchupApi::IMaterial& material) override;
    void ApplyNativeChanges(SketchupMaterial& record, SketchupApi::IMaterial& material) override;
    std::unique_ptr<SketchupMaterial> CreateCustomMaterial(SketchupApi::IMaterial& material, bool createTextureSlots);
    static std::unique_ptr<SketchupMaterial> CreateBasicCustomMaterial(SketchupApi::IMaterial& material);
    static void ApplySpecialParameters(const std::string& name, SketchupMaterial& record);

    // ---- conversion ----
    std::shared_ptr<ExportedMaterial> ParseCustomMaterial(SketchupApi::IMaterial& material,
                                                          const SketchupMaterial& record, bool writeTextures) override;
    SketchupMaterial CreateCustomMaterialFromExportedMaterial(const ExportedMaterial& exported) override;

private:
    // Whether the host texture carries an alpha mask; a texture that cannot be written has none.
    bool HasUsableMask(SketchupApi::IMaterial& material, const std::shared_ptr<SketchupApi::ITexture>& texture);
    WorldExport::MaterialsTable ParseAll(SketchupApi::IModel& model, const Progress& progress, bool writeTextures);

    Materials::Textures::IAlphaMaskExtractor& m_alphaMasks;
    FileSystem::IFileSystemProvider& m_files;
    ISketchupExportIdGenerator& m_ids;
    ISketchupTextureParser& m_textures;
    ISketchupMaterialAttributeReader& m_attributes;
    ISketchupTextureCache& m_textureCache;
    ILogger& m_logger;
};

} // namespace Vistrel::Sketchup::Plugin::Export
