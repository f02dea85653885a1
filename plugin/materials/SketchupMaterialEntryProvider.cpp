/*
 * Builds the editor's entries from the host's materials and turns the host's material
 * notifications into entry events. Listing and change events share CreateEntry, which takes its
 * values from GetCustomMaterial unless the caller supplies unsaved ones. While
 * m_selectionInProgress is set, additions are undone and removals are not reported, so that
 * applying a selection does not look like the designer's work. The object observes the material
 * collection from construction to destruction.
 */
#include "SketchupMaterialEntryProvider.h"

#include "api/IColor.h"
#include "api/IMaterials.h"
#include "api/ITexture.h"
#include "attributes/SketchupMaterialAttributeSerializer.h"
#include "io/Path.h"
#include "log/ILogger.h"
#include "materials/ISketchupMaterialParser.h"

#include <stdexcept>

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

using Materials::Listing::MaterialEntry;
using Materials::Listing::MaterialEntryChangeAction;

// The counterpart of ToSketchupMaterialType: the same numbers 0 to 6, and a throw for anything
// else.
Materials::VistrelMaterialType ToMaterialType(Export::SketchupMaterialType type)
{
    const int number = static_cast<int>(type);
    if (number < 0 || number > 6) {
        throw std::invalid_argument("SketchupMaterialType " + std::to_string(number) + " not mapped.");
    }
    return static_cast<Materials::VistrelMaterialType>(number);
}

SketchupMaterialEntryProvider::SketchupMaterialEntryProvider(std::shared_ptr<SketchupApi::IModel> model,
                                                             Export::ISketchupMaterialParser& parser,
                                                             Export::SketchupMaterialAttributeSerializer& attributes,
                                                             ILogger& logger)
    : m_model(std::move(model))
    , m_parser(parser)
    , m_attributes(attributes)
    , m_logger(logger)
{
    if (m_model) {
        if (const auto materials = m_model->Materials()) {
            materials->AddObserver(*this);
        }
    }
}

SketchupMaterialEntryProvider::~SketchupMaterialEntryProvider()
{
    // A closed model has dropped its observers itself.
    if (!m_model || !m_model->Valid()) {
        return;
    }
    try {
        if (const auto materials = m_model->Materials()) {
            materials->RemoveObserver(*this);
        }
    } catch (...) {
        // Best effort: the proxy already cut the host's tie to this object.
    }
}

// Despite its name it returns the finished list directly; a missing or closed model gives an empty
// one.
std::vector<MaterialEntry> SketchupMaterialEntryProvider::GetEntriesAsync()
{
    std::vector<MaterialEntry> entries;
    if (!m_model || !m_model->Valid()) {
        return entries;
    }
    for (const auto& material : m_model->Materials()->GetAllMaterials()) {
        entries.push_back(CreateEntry(*material));
    }
    return entries;
}

// Stored attributes are not read here, so the list can show an edit that has not been saved.
void SketchupMaterialEntryProvider::UpdateEntryForMaterialWithOverrides(const MaterialPtr& material,
                                                                        const Export::SketchupMaterial& values)
{
    raise(MaterialEntryChangeAction::Updated, material->Id(), CreateEntry(*material, values));
}

// Stored settings win, but the host's own changes since then are merged into them; a material
// without stored settings gets a record derived from its host values.
std::shared_ptr<Export::SketchupMaterial>
SketchupMaterialEntryProvider::GetCustomMaterial(SketchupApi::IMaterial& material)
{
    if (std::unique_ptr<Export::SketchupMaterial> stored = m_attributes.ReadFrom(material)) {
        m_parser.ApplyNativeChanges(*stored, material);
        return stored;
    }
    return m_parser.CreateCustomMaterialForEditing(material);
}

MaterialEntry SketchupMaterialEntryProvider::CreateEntry(SketchupApi::IMaterial& material)
{
    return CreateEntry(material, *GetCustomMaterial(material));
}

MaterialEntry SketchupMaterialEntryProvider::CreateEntry(SketchupApi::IMaterial& material,
                                                         const Export::SketchupMaterial& values)
{
    MaterialEntry entry;
    entry.name = GetEntryName(material);
    entry.id.id = material.Id();
    // Throws for a type outside 0 to 6, in which case no entry is made.
    entry.type = ToMaterialType(values.Type);
    // A water record without water settings shows its diffuse colour.
    const Media::Color colour = values.Type == Export::SketchupMaterialType::WATER && values.WaterParameters
                                    ? values.WaterParameters->WaterColor
                                    : values.DiffuseColor;
    entry.color = {colour.Red, colour.Green, colour.Blue, colour.Alpha};
    const auto materials = m_model ? m_model->Materials() : nullptr;
    const auto current = materials ? materials->Current() : nullptr;
    // Compared by id and not by pointer; with no current material the entry is not selected.
    entry.isSelected = current && current->Id() == material.Id();
    return entry;
}

// Adds the texture's file name to names that begin with "Image", which say little by themselves:
// "Image3" with the texture folder/oak.png becomes "Image3 oak.png". A display name that differs
// from the internal name is left alone.
std::string SketchupMaterialEntryProvider::GetEntryName(SketchupApi::IMaterial& material)
{
    std::string name = material.DisplayName();
    try {
        // rfind with position 0 tests only the start of the name.
        if (material.MaterialType() == 1 && name == material.Name() && name.rfind("Image", 0) == 0) {
            if (const auto texture = material.Texture()) {
                return name + " " + System::IO::Path::GetFileName(texture->FileName());
            }
        }
    } catch (...) {
        // The display name stays.
    }
    return name;
}

// Shared sender of EntryChanged. The entry is empty for a mere selection, where the id is enough.
void SketchupMaterialEntryProvider::raise(MaterialEntryChangeAction action, std::int64_t id,
                                          std::optional<MaterialEntry> entry)
{
    Materials::Listing::MaterialEntryChangeEventArgs args;
    args.id.id = id;
    args.action = action;
    args.entry = std::move(entry);
    EntryChanged.Invoke(args);
}

void SketchupMaterialEntryProvider::OnMaterialAdd(MaterialPtr material)
{
    if (!material) {
        return;
    }
    if (m_selectionInProgress) {
        // The host adds a copy of a material it makes current; it is not the designer's.
        m_logger.Log(LogLevel::Warning, "Apply workaround for: the host adds a material while another is made "
                                        "current - remove material with Name: "
                                            + material->Name());
        // The flag is still set when the host reports this removal, so OnMaterialRemove stays
        // silent.
        m_model->Materials()->Remove(material);
        return;
    }
    raise(MaterialEntryChangeAction::Added, material->Id(), CreateEntry(*material));
}

void SketchupMaterialEntryProvider::OnMaterialChange(MaterialPtr material)
{
    // A deleted material has no values to read, so it is dropped here; its disappearance is
    // reported by OnMaterialRemove.
    if (!material || material->IsDeleted()) {
        return;
    }
    raise(MaterialEntryChangeAction::Changed, material->Id(), CreateEntry(*material));
}

void SketchupMaterialEntryProvider::OnMaterialUndoRedo(MaterialPtr material)
{
    // The list entry is refreshed first. EntryRestored then follows as a separate event, because
    // the editor reloads its values on that one but not on an ordinary change.
    OnMaterialChange(material);
    if (!material || material->IsDeleted()) {
        return;
    }
    Materials::Listing::MaterialEntryChangeEventArgs args;
    args.id.id = material->Id();
    args.action = MaterialEntryChangeAction::Changed;
    EntryRestored.Invoke(args);
}

void SketchupMaterialEntryProvider::OnMaterialRemove(MaterialPtr)
{
    if (!m_selectionInProgress) {
        // The whole list is announced as changed instead of a single entry, so listeners fetch it
        // again.
        CollectionChanged.Invoke(XSystem::EventArgs::Empty);
    }
}

void SketchupMaterialEntryProvider::OnMaterialSetCurrent(MaterialPtr material)
{
    // During a selection the material passed in may be the host's temporary copy, so the model is
    // asked which one is current.
    if (m_selectionInProgress && m_model) {
        material = m_model->Materials()->Current();
    }
    if (!material) {
        return;
    }
    m_logger.Log(LogLevel::Info, "OnMaterialSetCurrent: Current: id=" + std::to_string(material->Id()));
    raise(MaterialEntryChangeAction::Selected, material->Id(), std::nullopt);
}

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
