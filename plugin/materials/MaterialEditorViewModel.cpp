/*
 * Moves material values between the application's panel and the host in two directions. Events of
 * the entry list and the selection handler end in UpdateSelectedMaterial, which loads the entry
 * through the derived class's RefreshMaterial and sends the panel the record built by MakeData.
 * Edits arrive through ModifySelected and UpdateEntry, which write into the aspects' records, set
 * m_unsaved and call SendToVistrel; SaveSelected saves only while that flag is set, and EndLoading
 * clears it. The panel sender is asked for anew in each operation, since it may be null at any
 * time.
 */
#include "MaterialEditorViewModel.h"

#include "ExchangeableMaterialConverter.h"

#include "log/ILogger.h"
#include "records/ExportedMaterial.h"

#include <algorithm>
#include <vector>

namespace Vistrel::Materials {

using Listing::MaterialEntryChangeAction;
using Listing::MaterialEntryId;
using Sketchup::Plugin::CustomMaterials::MaterialViewModelBase;

namespace {

// The values index the loops over eight aspects and the table in SetPropertyAvailability, so their
// order must match the numbering that Available takes.
enum Aspect { Albedo, Illumination, Transparency, Bump, Reflective, Water, Grass, Carpet };

} // namespace

MaterialEditorViewModel::MaterialEditorViewModel(
    PanelSender panel, WindowSender windows, Sketchup::Plugin::CustomMaterials::IMaterialEntryProvider& provider,
    Sketchup::Plugin::CustomMaterials::IMaterialEntrySelectionHandler& selection,
    FileFormats::ExchangeableMaterials::ExchangeableMaterialExporter& exporter,
    ExchangeableImport::IMaterialImporter& importer, FileSystem::IFileSystemProvider& files, Aspects aspects,
    ILogger& logger)
    : m_panel(std::move(panel))
    , m_windows(std::move(windows))
    , m_provider(provider)
    , m_selection(selection)
    , m_exporter(exporter)
    , m_importer(importer)
    , m_legacyMasks(files)
    , m_logger(logger)
    , m_aspects(aspects)
{
    // The panel hears of the change first and receives the record of a newly selected entry
    // afterwards. Listeners are registered by the address of these members, so the object must
    // stay where it is and the destructor must remove them.
    m_entryListener = [this](Listing::MaterialEntryChangeEventArgs& change) {
        if (auto* sender = m_panel ? m_panel() : nullptr) {
            sender->MaterialEntryChanged(change);
        }
        if (change.action == MaterialEntryChangeAction::Selected) {
            UpdateSelectedMaterial(change.id, true);
        }
    };
    m_provider.EntryChanged.AddListener(&m_entryListener);
    // The host's undo or redo gave the shown material its earlier values: the editor shows them,
    // not the values it showed before.
    m_restoredListener = [this](Listing::MaterialEntryChangeEventArgs& change) {
        // Only the shown material matters here. Its id equals m_selected by this test, so
        // skipIfSame has to be false or the reload would be skipped.
        if (change.id == m_selected) {
            UpdateSelectedMaterial(change.id, false);
        }
    };
    m_provider.EntryRestored.AddListener(&m_restoredListener);
    m_collectionListener = [this](XSystem::EventArgs&) {
        // Forgetting the selection makes GetEntriesAsync load the selected entry again even when
        // its id has not changed; with the old id kept, UpdateSelectedMaterial would return at
        // once.
        m_selected = MaterialEntryId{};
        GetEntriesAsync();
    };
    m_provider.CollectionChanged.AddListener(&m_collectionListener);
    m_selectedListener = [this](Sketchup::Plugin::CustomMaterials::EntrySelectedEventArgs& args) {
        UpdateSelectedMaterial(args.Id, true);
    };
    m_selection.EntrySelected.AddListener(&m_selectedListener);
}

MaterialEditorViewModel::~MaterialEditorViewModel()
{
    m_selection.EntrySelected.RemoveListener(&m_selectedListener);
    m_provider.CollectionChanged.RemoveListener(&m_collectionListener);
    m_provider.EntryRestored.RemoveListener(&m_restoredListener);
    m_provider.EntryChanged.RemoveListener(&m_entryListener);
}

MaterialViewModelBase& MaterialEditorViewModel::aspectBase(int aspect) const
{
    switch (aspect) {
    case Albedo:
        return *m_aspects.albedo;
    case Illumination:
        return *m_aspects.illumination;
    case Transparency:
        return *m_aspects.transparency;
    case Bump:
        return *m_aspects.bump;
    case Reflective:
        return *m_aspects.reflective;
    case Water:
        return *m_aspects.water;
    case Grass:
        return *m_aspects.grass;
    default:
        return *m_aspects.carpet;
    }
}

// Without a window sender the text is not shown; both callers have logged the error before they
// come here.
void MaterialEditorViewModel::showError(const std::string& text)
{
    if (IWindowManagement* windows = m_windows ? m_windows() : nullptr) {
        windows->showErrorMessage(text);
    }
}

// Sets Available on all eight aspects from the material type. The rows are indexed by type number
// and only membership counts, not the order within a row. For example, type 5 selects the carpet
// row, so aspects 0, 3, 4 and 7 become available and 1, 2, 5 and 6 do not.
void MaterialEditorViewModel::SetPropertyAvailability()
{
    static const std::vector<int> shown[] = {
        {Albedo, Bump, Reflective, Transparency}, // generic
        {Albedo, Bump, Reflective, Grass}, // grass
        {Water}, // water
        {Albedo, Transparency, Bump, Reflective}, // foliage
        {Albedo, Bump, Reflective}, // clear coat
        {Albedo, Bump, Reflective, Carpet}, // carpet
        {Illumination, Albedo, Bump, Reflective, Transparency}, // self-illuminated
    };
    const int type = static_cast<int>(m_type);
    // A number outside 0 to 6 falls back to the generic row, which keeps the index inside the
    // table.
    const auto& available = shown[type >= 0 && type <= 6 ? type : 0];
    for (int aspect = 0; aspect < 8; ++aspect) {
        aspectBase(aspect).Available = std::find(available.begin(), available.end(), aspect) != available.end();
    }
}

// Opens the bracket on the editor first and then on its aspects; EndLoading closes them in the
// opposite order.
void MaterialEditorViewModel::BeginLoading()
{
    MaterialViewModelBase::BeginLoading();
    for (int aspect = 0; aspect < 8; ++aspect) {
        aspectBase(aspect).BeginLoading();
    }
}

void MaterialEditorViewModel::EndLoading()
{
    // Availability follows the type just loaded and is settled before the aspects leave their
    // loading state.
    SetPropertyAvailability();
    for (int aspect = 0; aspect < 8; ++aspect) {
        aspectBase(aspect).EndLoading();
    }
    MaterialViewModelBase::EndLoading();
    // Cleared last, so that nothing done while the brackets close can leave freshly loaded values
    // marked as unsaved.
    m_unsaved = false;
}

// Copies all eight records, including those of aspects the current type does not show.
MaterialData MaterialEditorViewModel::MakeData() const
{
    MaterialData data;
    data.albedoProperties = m_aspects.albedo->Record;
    data.illuminationProperties = m_aspects.illumination->Record;
    data.transparencyProperties = m_aspects.transparency->Record;
    data.bumpProperties = m_aspects.bump->Record;
    data.reflectiveProperties = m_aspects.reflective->Record;
    data.waterProperties = m_aspects.water->Record;
    data.grassProperties = m_aspects.grass->Record;
    data.carpetProperties = m_aspects.carpet->Record;
    return data;
}

// Makes id the selection, loads it and sends its values to the panel. With skipIfSame a repeated
// report of the same entry is ignored, which also keeps unsaved values from being loaded over;
// false forces the reload.
void MaterialEditorViewModel::UpdateSelectedMaterial(MaterialEntryId id, bool skipIfSame)
{
    if (skipIfSame && id == m_selected) {
        return;
    }
    // Set before loading, so an event that reports the same id during the refresh is skipped
    // instead of loading it a second time.
    m_selected = id;
    RefreshMaterial(id);
    // A null id still goes through RefreshMaterial, but there is no record to send for it.
    if (id.isNull()) {
        return;
    }
    if (auto* sender = m_panel ? m_panel() : nullptr) {
        sender->UpdateSelected(MakeData());
    }
}

// Only passes the wish on; the editor's own state changes when the handler or the provider reports
// the selection back through an event.
void MaterialEditorViewModel::UpdateSelection(const MaterialEntryId& id)
{
    m_selection.UpdateSelection(id);
}

void MaterialEditorViewModel::SaveSelected()
{
    if (m_unsaved) {
        SaveMaterial();
    }
}

// Sends the complete list first, then loads the first entry marked as selected, so the panel knows
// the entry before its record arrives. If none is marked, m_selected stays as it is.
void MaterialEditorViewModel::GetEntriesAsync()
{
    const auto entries = m_provider.GetEntriesAsync();
    if (auto* sender = m_panel ? m_panel() : nullptr) {
        sender->RetrieveEntries(entries);
    }
    for (const auto& entry : entries) {
        if (entry.isSelected) {
            UpdateSelectedMaterial(entry.id, true);
            break;
        }
    }
}

// Replaces the records of all eight aspects, not just the visible ones, and previews the result.
// The flag is set before SendToVistrel so that the derived class already sees the values as
// unsaved.
void MaterialEditorViewModel::ModifySelected(const MaterialData& data)
{
    m_aspects.albedo->Record = data.albedoProperties;
    m_aspects.illumination->Record = data.illuminationProperties;
    m_aspects.transparency->Record = data.transparencyProperties;
    m_aspects.bump->Record = data.bumpProperties;
    m_aspects.reflective->Record = data.reflectiveProperties;
    m_aspects.water->Record = data.waterProperties;
    m_aspects.grass->Record = data.grassProperties;
    m_aspects.carpet->Record = data.carpetProperties;
    m_unsaved = true;
    SendToVistrel();
}

// Takes only the type from the entry. A change of type fills in starting values for the new type,
// but the preview is sent and the values count as unsaved even when the type stays the same.
void MaterialEditorViewModel::UpdateEntry(const Listing::MaterialEntry& entry)
{
    const int type = static_cast<int>(entry.type);
    if (type < 0 || type > 6) {
        m_logger.Log(LogLevel::Error, "UpdateEntry: material type " + std::to_string(type) + " is not known; ignored");
        return;
    }
    m_unsaved = true;
    if (entry.type != m_type) {
        switch (entry.type) {
        case VistrelMaterialType::Water:
            m_aspects.water->Record.WaterColor = m_aspects.albedo->Record.DiffuseColor;
            break;
        case VistrelMaterialType::SelfIlluminated:
            // Zero is treated as not yet set: a strength of 0 becomes 5000, while 200 is kept.
            // Clear coat below treats its two values the same way, each on its own, so metallic 0
            // with roughness 0.3 gives 1.0 and 0.3.
            if (m_aspects.illumination->Record.EmissiveStrength == 0.0) {
                m_aspects.illumination->Record.EmissiveStrength = 5000.0;
            }
            break;
        case VistrelMaterialType::ClearCoat:
            if (m_aspects.reflective->Record.Metallic == 0.0) {
                m_aspects.reflective->Record.Metallic = 1.0;
            }
            if (m_aspects.reflective->Record.Roughness == 0.0) {
                m_aspects.reflective->Record.Roughness = 0.5;
            }
            break;
        default:
            break;
        }
        m_type = entry.type;
        SetPropertyAvailability();
    }
    SendToVistrel();
}

// Unpacks the package and writes it to the host. A conflicting texture file ends the call before
// the host is touched; the panel is asked about that file, and a later request can list it in
// overwriteFiles.
void MaterialEditorViewModel::ImportMaterialAsync(const ImportData& data)
{
    auto* sender = m_panel ? m_panel() : nullptr;
    try {
        ExchangeableMaterial material;
        const auto conflict = m_exporter.TryImportMaterial(data.packageFile, data.overwriteFiles, material);
        if (!conflict.empty()) {
            if (sender) {
                sender->ImportRequestOverwrite(conflict);
            }
            return;
        }
        const auto id = m_importer.ImportMaterialAsync(data.materialName, material);
        // Loads the imported material through the derived class without making it the selection;
        // m_selected still names the entry shown before.
        RefreshMaterial(MaterialEntryId{id});
        if (sender) {
            sender->ImportFinished();
        }
        // Brings the editor back to the selected entry. The id is unchanged, so the reload must be
        // forced, and it also picks up new values if the import wrote to that very material.
        UpdateSelectedMaterial(m_selected, false);
    } catch (const std::exception& error) {
        m_logger.Log(LogLevel::Error, std::string("Unable to import material package: ") + error.what());
        // The panel is told that the import has ended on failure too, so it does not keep waiting.
        if (sender) {
            sender->ImportFinished();
        }
        showError(error.what());
    }
}

void MaterialEditorViewModel::ExportMaterialAsync(const std::string& path)
{
    try {
        const auto exported = CreateExportedMaterial();
        if (!exported) {
            return;
        }
        // The mask must be extracted before transformations are stripped: it copies the diffuse
        // transformation, which would already be zeros if the next step ran first. Both steps
        // change only the exported material, not the aspects' records.
        m_legacyMasks.ExtractMask(*exported);
        StripImplicitTransformation(*exported);
        m_exporter.ExportMaterial(
            FileFormats::ExchangeableMaterials::ExchangeableMaterialConverter::ConvertToExchangeableMaterial(*exported,
                                                                                                             m_name),
            path);
    } catch (const std::exception& error) {
        m_logger.Log(LogLevel::Error, std::string("Unable to export material package: ") + error.what());
        showError(error.what());
    }
}

// Zeroes the transformation of each exported texture whose slot does not ask for an explicit one,
// so the package carries no placement the user did not set. Slots without a file and aspects
// hidden by the type are left alone.
void MaterialEditorViewModel::StripImplicitTransformation(ExportedMaterial& exported) const
{
    const std::pair<const MaterialViewModelBase*,
                    std::pair<const Textures::TextureSlotData*, RendererApi::TextureSlotParams*>>
        pairs[] = {
            {m_aspects.albedo, {&m_aspects.albedo->Record.DiffuseTexture, &exported.Textures.DiffuseTexture}},
            {m_aspects.transparency, {&m_aspects.transparency->Record.MaskTexture, &exported.Textures.MaskTexture}},
            {m_aspects.bump, {&m_aspects.bump->Record.BumpTexture, &exported.Textures.BumpTexture}},
            {m_aspects.reflective,
             {&m_aspects.reflective->Record.RoughnessTexture, &exported.Textures.RoughnessTexture}},
        };
    for (const auto& [aspect, slots] : pairs) {
        if (aspect->Available && !slots.first->FilePath.empty() && !slots.first->UseExplicitTransformation) {
            slots.second->Transformation.fill(0.0f);
        }
    }
}

} // namespace Vistrel::Materials
