/*
 * Carries material values between the editor, the host's materials and the renderer. A write has
 * two halves: UpdateNativeMaterial changes what the host itself shows, then the attributes store
 * the full values on the material. The order matters, because the first half can rewrite the
 * diffuse slot that the second half stores. Saves and imports wrap both halves in one host
 * operation, so that they are undone together; a preview sends the values to the renderer and
 * saves only when explicit texture sizing is switched on or off.
 */
#include "CustomMaterialsViewModelWorker.h"

#include "BitmapTools.h"
#include "TextureFileExtensions.h"

#include "api/IMaterial.h"
#include "api/IMaterials.h"
#include "api/IModel.h"
#include "api/ITexture.h"
#include "attributes/SketchupMaterialAttributeSerializer.h"
#include "geometry/SketchupColors.h"
#include "io/Path.h"
#include "localization/Localization.h"
#include "log/ILogger.h"
#include "materials/ISketchupMaterialParser.h"
#include "records/ExportId.h"
#include "records/ExportedMaterial.h"
#include "records/ExportedModelInstance.h"
#include "state/IVistrelInstance.h"
#include "textures/ISketchupTextureParser.h"
#include "transfer/IExportResult.h"
#include "transfer/IVistrelView.h"
#include "tree/IModifyableMaterialsCollection.h"
#include "tree/IModifyableWorldTree.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

namespace {

// Missing values or a missing diffuse texture count as no explicit size.
bool explicitSize(const Export::SketchupMaterial* values)
{
    return values && values->DiffuseTexture && values->DiffuseTexture->UseExplicitTransformation;
}

} // namespace

CustomMaterialsViewModelWorker::CustomMaterialsViewModelWorker(
    RendererApi::IVistrelInstance& instance, WorldTransfer::IVistrelView& view, WorldExport::IModifyableWorldTree& tree,
    WorldExport::IModifyableMaterialsCollection& materials, Export::ISketchupMaterialParser& parser,
    Export::SketchupMaterialAttributeSerializer& attributes, Export::ISketchupTextureParser& textures, ILogger& logger)
    : m_instance(instance)
    , m_view(view)
    , m_tree(tree)
    , m_materials(materials)
    , m_parser(parser)
    , m_attributes(attributes)
    , m_textures(textures)
    , m_logger(logger)
{
}

// Chooses what the host shows: a picture, the still picture of a video, or a plain colour when
// there is no diffuse texture or the video has no still picture. Here previous holds the values
// stored before this change, or null if there are none to compare with. The values are not const
// because the textured case rewrites their diffuse slot.
void CustomMaterialsViewModelWorker::UpdateNativeMaterial(const Export::SketchupMaterial* previous,
                                                          Export::SketchupMaterial& values,
                                                          SketchupApi::IMaterial& material, bool scaleToOneMeter)
{
    const auto& diffuse = values.DiffuseTexture;
    if (!diffuse) {
        UpdateNativeMaterialWithoutDiffuseTexture(values, material);
        return;
    }
    if (!Materials::Textures::TextureFileExtensions::IsVideoTextureFile(diffuse->Filepath)) {
        UpdateTexuredMaterial(previous, values, material, scaleToOneMeter);
        return;
    }
    if (diffuse->ThumbnailFilepath.empty()) {
        UpdateNativeMaterialWithoutDiffuseTexture(values, material);
        return;
    }
    // The host shows the video's still picture; the stored values keep the video.
    const auto copy = m_attributes.Deserialize(
        Export::SketchupMaterialAttributeSerializer::Serialize(std::make_shared<Export::SketchupMaterial>(values)));
    // Copying the values alone would share the slot object, and this line would then replace the
    // video's path in the values that are stored afterwards. The round trip through text gives the
    // copy a slot of its own.
    copy->DiffuseTexture->Filepath = diffuse->ThumbnailFilepath;
    UpdateTexuredMaterial(previous, *copy, material, scaleToOneMeter);
}

void CustomMaterialsViewModelWorker::UpdateNativeMaterialWithoutDiffuseTexture(const Export::SketchupMaterial& values,
                                                                               SketchupApi::IMaterial& material)
{
    // Set before the check below, so the opacity also reaches a material that keeps its texture.
    material.SetAlpha(values.Opacity);
    if (const auto texture = material.Texture()) {
        std::string name = System::IO::Path::GetFileName(texture->FileName());
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // A host texture with "water" in its file name, such as "Pool_Water.jpg", stays in place
        // together with the material's colour, whatever the type of the values. Folder names do
        // not count, since only the file name is searched.
        if (name.find("water") != std::string::npos) {
            return;
        }
    }
    // The water colour applies only to the water type with water parameters present; otherwise the
    // diffuse colour is used.
    const Media::Color colour = values.Type == Export::SketchupMaterialType::WATER && values.WaterParameters
                                    ? values.WaterParameters->WaterColor
                                    : values.DiffuseColor;
    material.SetTexture(std::string());
    material.SetColor(SketchupColors::Rgb(colour.Red, colour.Green, colour.Blue));
}

// Puts the diffuse picture on the host material and settles its size. An explicit size wins;
// without one, a newly set file gets the size its picture states, and a texture that is already in
// the host keeps its size unless explicit sizing has just been switched off.
void CustomMaterialsViewModelWorker::UpdateTexuredMaterial(const Export::SketchupMaterial* previous,
                                                           Export::SketchupMaterial& values,
                                                           SketchupApi::IMaterial& material, bool scaleToOneMeter)
{
    const auto slot = values.DiffuseTexture;
    std::string previousFile;
    std::pair<double, double> previousSize{0.0, 0.0};
    // Read before SetTexture, which replaces the texture and its size.
    if (const auto texture = material.Texture()) {
        previousFile = texture->FileName();
        previousSize = {texture->Width(), texture->Height()};
    }
    if (slot->Source == Export::SketchupTextureSource::TEXTURE_PATH_ABSOLUTE) {
        const std::string file = slot->Filepath;
        material.SetTexture(file);
        const auto texture = material.Texture();
        // From here on the slot names the host's own texture. The values stored afterwards
        // therefore no longer carry an absolute path, and the next save does not set the file
        // again.
        slot->Filepath = texture ? texture->FileName() : std::string();
        slot->Source = Export::SketchupTextureSource::SKETCHUP;
        if (!slot->UseExplicitTransformation && texture) {
            // The same picture again keeps the size it had.
            const auto size = !previousFile.empty() && previousFile == file ? previousSize
                              : scaleToOneMeter ? GetActualTextureSizeScaledToOneMeter(texture, slot)
                                                : GetActualTextureSize(texture, slot);
            texture->SetSize(size.first, size.second);
        }
    } else if (material.MaterialType() == 2) {
        if (const auto texture = material.Texture()) {
            material.SetColor(texture->AverageColor());
            material.SetColorizeType(SketchupApi::ColorizeType::Shift);
        }
    }
    if (const auto texture = material.Texture()) {
        // Runs after the file is set, so it has the last word on the size. If the stored values
        // had an explicit 2 m by 2 m and the new ones have none, a picture of 567 by 567 pixels at
        // 2835 dots per metre goes back to 0.2 m by 0.2 m.
        if (slot->UseExplicitTransformation) {
            texture->SetSize(slot->Width, slot->Height);
        } else if (explicitSize(previous)) {
            const auto size = GetActualTextureSize(texture, slot);
            texture->SetSize(size.first, size.second);
        }
    }
    material.SetAlpha(values.Opacity);
}

std::pair<double, double>
CustomMaterialsViewModelWorker::textureSize(const std::shared_ptr<SketchupApi::ITexture>& texture,
                                            const std::shared_ptr<Export::SketchupTexture>& slot, bool scaled)
{
    // A picture that cannot be read counts as 1 m by 1 m. The exception is logged and kept here,
    // since in SaveMaterial it would abort the whole operation for the sake of a size.
    try {
        const auto bytes = m_textures.TryParseTextureSlotData(texture, slot);
        if (!bytes) {
            return {1.0, 1.0};
        }
        return scaled ? Vistrel::IO::BitmapTools::GetPhysicalSizeInMetersScaledToOneMeter(*bytes)
                      : Vistrel::IO::BitmapTools::GetPhysicalSizeInMeters(*bytes);
    } catch (...) {
        m_logger.LogException(std::current_exception(),
                              scaled ? "CustomMaterialsViewModelWorker::GetActualTextureSizeScaledToOneMeter: "
                                     : "CustomMaterialsViewModelWorker::GetActualTextureSize: ",
                              LogLevel::Error);
        return {1.0, 1.0};
    }
}

std::pair<double, double>
CustomMaterialsViewModelWorker::GetActualTextureSize(const std::shared_ptr<SketchupApi::ITexture>& texture,
                                                     const std::shared_ptr<Export::SketchupTexture>& slot)
{
    return textureSize(texture, slot, false);
}

std::pair<double, double> CustomMaterialsViewModelWorker::GetActualTextureSizeScaledToOneMeter(
    const std::shared_ptr<SketchupApi::ITexture>& texture, const std::shared_ptr<Export::SketchupTexture>& slot)
{
    return textureSize(texture, slot, true);
}

CustomMaterialsViewModelWorker::Values
CustomMaterialsViewModelWorker::GetCustomMaterial(SketchupApi::IMaterial& material)
{
    // Stored values come first, brought up to date with what was changed on the host material
    // itself. Without stored values the parser derives them from the host material.
    if (std::unique_ptr<Export::SketchupMaterial> stored = m_attributes.ReadFrom(material)) {
        m_parser.ApplyNativeChanges(*stored, material);
        return stored;
    }
    return m_parser.CreateCustomMaterialForEditing(material);
}

// Needs a material that belongs to a model. Null or deleted input returns before an operation is
// opened, so no empty undo step appears.
void CustomMaterialsViewModelWorker::SaveMaterial(const Values& values, const MaterialPtr& material)
{
    if (!values || !material || material->IsDeleted()) {
        return;
    }
    const auto model = material->Model();
    model->StartOperation(Localization::SketchUp::MaterialEdit_Title(), false);
    try {
        // Has to be read before WriteTo replaces it: UpdateNativeMaterial compares old and new to
        // see whether explicit sizing was switched off.
        const std::unique_ptr<Export::SketchupMaterial> stored = m_attributes.ReadFrom(*material);
        UpdateNativeMaterial(stored.get(), *values, *material, false);
        m_attributes.WriteTo(values, material);
        model->CommitOperation();
    } catch (...) {
        m_logger.LogException(std::current_exception(), "Unable to save material " + material->DisplayName(),
                              LogLevel::Error);
        // Takes back the native changes and the attributes together. The exception is not passed
        // on to the caller.
        model->AbortOperation();
    }
}

// Returns whether the values were saved, not whether the renderer received them. The material must
// not be null.
bool CustomMaterialsViewModelWorker::SendToVistrel(const Values& values, const MaterialPtr& material)
{
    const std::unique_ptr<Export::SketchupMaterial> stored = m_attributes.ReadFrom(*material);
    std::shared_ptr<ExportedMaterial> exported;
    // Only switching explicit sizing on or off forces a save. Changing an explicit width from 1 to
    // 2 leaves both sides true and is just previewed.
    const bool save = explicitSize(stored.get()) != explicitSize(values.get());
    if (save) {
        SaveMaterial(values, material);
        // After a save the material is parsed from the host; a preview parses the values passed
        // in, which the host does not hold yet.
        exported = m_parser.ParseMaterial(*material, true);
    } else {
        exported = m_parser.ParseCustomMaterial(*material, *values, true);
    }
    // A save made above counts even when the renderer is not running, so the result is still save.
    if (!m_instance.IsRunning() || !exported) {
        return save;
    }
    m_materials.Add(ExportId(material->Id()), exported);
    // Without a root instance nothing is sent, but the collection already holds the material for a
    // later update.
    const auto root = m_tree.RootInstance();
    if (root) {
        (void)m_view.SendDiffUpdate(std::make_shared<ExportedModelInstance>(*root), m_materials.AllMaterials());
    }
    return save;
}

// Opens no operation of its own; importTransaction does that around the call.
void CustomMaterialsViewModelWorker::ImportMaterial(const ExportedMaterial& exported, const MaterialPtr& material)
{
    auto values =
        std::make_shared<Export::SketchupMaterial>(m_parser.CreateCustomMaterialFromExportedMaterial(exported));
    // With no previous values there is no explicit size to reset. The last argument scales a newly
    // set picture so that its longer side is 1 m, where a save would use the size the picture
    // states.
    UpdateNativeMaterial(nullptr, *values, *material, true);
    m_attributes.WriteTo(values, material);
}

// Shared frame of both imports: target supplies the material, and failures undo the operation and
// go on to the caller, unlike in SaveMaterial.
CustomMaterialsViewModelWorker::MaterialPtr CustomMaterialsViewModelWorker::importTransaction(
    SketchupApi::IModel& model, const std::function<MaterialPtr()>& target, const ExportedMaterial& exported)
{
    model.StartOperation(Localization::SketchUp::MaterialEdit_Import_UndoStep_Name(), false);
    try {
        // Called inside the operation, so a material that target creates belongs to the same undo
        // step and disappears if the import fails.
        MaterialPtr material = target();
        if (!material) {
            throw std::runtime_error("The imported material could not be added to the model");
        }
        ImportMaterial(exported, material);
        model.CommitOperation();
        // Made current after the commit, when its native state and attributes are complete.
        model.Materials()->SetCurrent(material);
        return material;
    } catch (...) {
        model.AbortOperation();
        throw;
    }
}

CustomMaterialsViewModelWorker::MaterialPtr
CustomMaterialsViewModelWorker::UpdateAndImport(const MaterialPtr& material, const ExportedMaterial& exported)
{
    // The material exists already, so target just hands it back. The capture by reference is
    // enough because target runs before importTransaction returns.
    return importTransaction(
        *material->Model(), [&material] { return material; }, exported);
}

CustomMaterialsViewModelWorker::MaterialPtr
CustomMaterialsViewModelWorker::CreateAndImport(SketchupApi::IModel& model, const std::string& name,
                                                const ExportedMaterial& exported,
                                                const std::function<MaterialPtr(const std::string&)>& create)
{
    // The creation is passed on as a function instead of being called here, where it would run
    // before the operation starts.
    return importTransaction(
        model, [&] { return create(name); }, exported);
}

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
