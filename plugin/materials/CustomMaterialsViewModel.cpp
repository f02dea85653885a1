#include "CustomMaterialsViewModel.h"

#include "ExchangeableMaterialConverter.h"

#include "api/IMaterial.h"
#include "api/IMaterials.h"
#include "api/IModel.h"
#include "localization/Localization.h"
#include "log/ILogger.h"
#include "materials/ISketchupMaterialParser.h"
#include "records/ExportedMaterial.h"

#include <algorithm>

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

using Materials::VistrelMaterialType;
using Materials::Listing::MaterialEntryChangeAction;
using Materials::Listing::MaterialEntryId;

namespace {

enum Aspect { Albedo, Illumination, Transparency, Bump, Reflective, Water, Grass, Carpet };

} // namespace

CustomMaterialsViewModel::CustomMaterialsViewModel(
    PanelSender panel, WindowSender windows, CustomMaterialsViewModelWorker& worker, IMaterialSource& source,
    ISketchupMaterialEntryProvider& provider, IMaterialEntrySelectionHandler& selection,
    SketchupTextureSlotLoader& slots, FileFormats::ExchangeableMaterials::ExchangeableMaterialExporter& exporter,
    Materials::ExchangeableImport::IMaterialImporter& importer, Export::ISketchupMaterialParser& packageParser,
    FileSystem::IFileSystemProvider& files, std::shared_ptr<SketchupApi::IModel> model, ILogger& logger)
    : m_panel(std::move(panel))
    , m_windows(std::move(windows))
    , m_worker(worker)
    , m_source(source)
    , m_provider(provider)
    , m_selection(selection)
    , m_exporter(exporter)
    , m_importer(importer)
    , m_packageParser(packageParser)
    , m_legacyMasks(files)
    , m_model(std::move(model))
    , m_logger(logger)
    , m_albedo(slots)
    , m_transparency(slots)
    , m_bump(slots)
    , m_reflective(slots)
    , m_bases{&m_albedo, &m_illumination, &m_transparency, &m_bump, &m_reflective, &m_water, &m_grass, &m_carpet}
    , m_aspects{&m_albedo, &m_illumination, &m_transparency, &m_bump, &m_reflective, &m_water, &m_grass, &m_carpet}
{
    SetPropertyAvailability();
    m_entryListener = [this](Materials::Listing::MaterialEntryChangeEventArgs& change) {
        if (auto* panel = m_panel ? m_panel() : nullptr) {
            panel->MaterialEntryChanged(change);
        }
        if (change.action == MaterialEntryChangeAction::Selected) {
            UpdateSelectedMaterial(change.id, true);
        }
    };
    m_provider.EntryChanged.AddListener(&m_entryListener);
    m_collectionListener = [this](XSystem::EventArgs&) {
        m_selected = MaterialEntryId{};
        GetEntriesAsync();
    };
    m_provider.CollectionChanged.AddListener(&m_collectionListener);
    m_selectedListener = [this](EntrySelectedEventArgs& args) { UpdateSelectedMaterial(args.Id, true); };
    m_selection.EntrySelected.AddListener(&m_selectedListener);
    m_loadedListener = [this](MaterialLoadedArgs& args) { Load(args.Material, !args.IsRefresh); };
    m_source.MaterialLoaded.AddListener(&m_loadedListener);
    Load(m_source.GetCurrentMaterial(), false);
}

CustomMaterialsViewModel::~CustomMaterialsViewModel()
{
    m_source.MaterialLoaded.RemoveListener(&m_loadedListener);
    m_selection.EntrySelected.RemoveListener(&m_selectedListener);
    m_provider.CollectionChanged.RemoveListener(&m_collectionListener);
    m_provider.EntryChanged.RemoveListener(&m_entryListener);
}

std::string CustomMaterialsViewModel::noSelectionName()
{
    try {
        return Localization::MaterialEditor::NoSelection_Name();
    } catch (const std::out_of_range&) {
        // Without the text tables the key stands for the text.
        return "NoSelection.Name";
    }
}

void CustomMaterialsViewModel::showError(const std::string& text)
{
    if (IWindowManagement* windows = m_windows ? m_windows() : nullptr) {
        windows->showErrorMessage(text);
    }
}

void CustomMaterialsViewModel::SetPropertyAvailability()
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
    const auto& available = shown[type >= 0 && type <= 6 ? type : 0];
    for (int aspect = 0; aspect < 8; ++aspect) {
        m_bases[aspect]->Available = std::find(available.begin(), available.end(), aspect) != available.end();
    }
}

void CustomMaterialsViewModel::BeginLoading()
{
    m_loading = true;
    for (MaterialViewModelBase* aspect : m_bases) {
        aspect->BeginLoading();
    }
}

void CustomMaterialsViewModel::EndLoading()
{
    SetPropertyAvailability();
    for (MaterialViewModelBase* aspect : m_bases) {
        aspect->EndLoading();
    }
    m_loading = false;
    m_unsaved = false;
}

void CustomMaterialsViewModel::Load(std::shared_ptr<SketchupApi::IMaterial> material, bool saveFirst)
{
    if (saveFirst && m_unsaved && m_state == LoadState::Loaded) {
        SaveMaterial();
    }
    BeginLoading();
    try {
        if (!material) {
            m_current = nullptr;
            m_state = LoadState::NoMaterial;
            m_name = noSelectionName();
        } else if (!material->Model()) {
            m_current = nullptr;
            m_state = LoadState::NoModel;
            m_name = material->DisplayName();
        } else {
            m_current = material;
            m_state = LoadState::Loaded;
            m_name = material->DisplayName();
            LoadCustomMaterial();
        }
    } catch (...) {
        m_logger.LogException(std::current_exception(), "Loading a material", LogLevel::Error);
    }
    EndLoading();
}

void CustomMaterialsViewModel::LoadCustomMaterial()
{
    try {
        const Values values = m_worker.GetCustomMaterial(*m_current);
        m_type = ToMaterialType(values->Type);
        SetPropertyAvailability();
        m_doubleSided = values->DoubleSided;
        for (ISketchupMaterialViewModel* aspect : m_aspects) {
            aspect->LoadCustomMaterial(values, m_current);
        }
    } catch (const std::exception& error) {
        m_logger.Log(LogLevel::Error, error.what());
        showError(error.what());
    }
}

Materials::MaterialData CustomMaterialsViewModel::MakeData() const
{
    Materials::MaterialData data;
    data.albedoProperties = m_albedo.Record;
    data.illuminationProperties = m_illumination.Record;
    data.transparencyProperties = m_transparency.Record;
    data.bumpProperties = m_bump.Record;
    data.reflectiveProperties = m_reflective.Record;
    data.waterProperties = m_water.Record;
    data.grassProperties = m_grass.Record;
    data.carpetProperties = m_carpet.Record;
    return data;
}

void CustomMaterialsViewModel::UpdateSelectedMaterial(MaterialEntryId id, bool skipIfSame)
{
    if (skipIfSame && id == m_selected) {
        return;
    }
    m_selected = id;
    RefreshMaterial(id);
    if (id.isNull()) {
        return;
    }
    if (auto* panel = m_panel ? m_panel() : nullptr) {
        panel->UpdateSelected(MakeData());
    }
}

void CustomMaterialsViewModel::RefreshMaterial(MaterialEntryId id)
{
    if (!m_model || !m_model->Valid()) {
        return;
    }
    for (const auto& material : m_model->Materials()->GetAllMaterials()) {
        if (material->Id() == id.id) {
            Load(material, true);
            return;
        }
    }
}

void CustomMaterialsViewModel::UpdateSelection(const MaterialEntryId& id)
{
    m_selection.UpdateSelection(id);
}

void CustomMaterialsViewModel::SaveSelected()
{
    if (m_unsaved) {
        SaveMaterial();
    }
}

void CustomMaterialsViewModel::GetEntriesAsync()
{
    const auto entries = m_provider.GetEntriesAsync();
    if (auto* panel = m_panel ? m_panel() : nullptr) {
        panel->RetrieveEntries(entries);
    }
    for (const auto& entry : entries) {
        if (entry.isSelected) {
            UpdateSelectedMaterial(entry.id, true);
            break;
        }
    }
}

void CustomMaterialsViewModel::ModifySelected(const Materials::MaterialData& data)
{
    m_albedo.Record = data.albedoProperties;
    m_illumination.Record = data.illuminationProperties;
    m_transparency.Record = data.transparencyProperties;
    m_bump.Record = data.bumpProperties;
    m_reflective.Record = data.reflectiveProperties;
    m_water.Record = data.waterProperties;
    m_grass.Record = data.grassProperties;
    m_carpet.Record = data.carpetProperties;
    m_unsaved = true;
    SendToVistrel();
}

void CustomMaterialsViewModel::UpdateEntry(const Materials::Listing::MaterialEntry& entry)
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
            m_water.Record.WaterColor = m_albedo.Record.DiffuseColor;
            break;
        case VistrelMaterialType::SelfIlluminated:
            if (m_illumination.Record.EmissiveStrength == 0.0) {
                m_illumination.Record.EmissiveStrength = 5000.0;
            }
            break;
        case VistrelMaterialType::ClearCoat:
            if (m_reflective.Record.Metallic == 0.0) {
                m_reflective.Record.Metallic = 1.0;
            }
            if (m_reflective.Record.Roughness == 0.0) {
                m_reflective.Record.Roughness = 0.5;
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

void CustomMaterialsViewModel::ImportMaterialAsync(const Materials::ImportData& data)
{
    auto* panel = m_panel ? m_panel() : nullptr;
    try {
        ExchangeableMaterial material;
        const auto conflict = m_exporter.TryImportMaterial(data.packageFile, data.overwriteFiles, material);
        if (!conflict.empty()) {
            if (panel) {
                panel->ImportRequestOverwrite(conflict);
            }
            return;
        }
        const auto id = m_importer.ImportMaterialAsync(data.materialName, material);
        RefreshMaterial(MaterialEntryId{id});
        if (panel) {
            panel->ImportFinished();
        }
        UpdateSelectedMaterial(m_selected, false);
    } catch (const std::exception& error) {
        m_logger.Log(LogLevel::Error, std::string("Unable to import material package: ") + error.what());
        if (panel) {
            panel->ImportFinished();
        }
        showError(error.what());
    }
}

void CustomMaterialsViewModel::ExportMaterialAsync(const std::string& path)
{
    try {
        const auto exported = CreateExportedMaterial();
        if (!exported) {
            return;
        }
        m_exporter.ExportMaterial(
            FileFormats::ExchangeableMaterials::ExchangeableMaterialConverter::ConvertToExchangeableMaterial(*exported,
                                                                                                             m_name),
            path);
    } catch (const std::exception& error) {
        m_logger.Log(LogLevel::Error, std::string("Unable to export material package: ") + error.what());
        showError(error.what());
    }
}

std::shared_ptr<ExportedMaterial> CustomMaterialsViewModel::CreateExportedMaterial()
{
    if (!m_current || m_current->IsDeleted()) {
        return nullptr;
    }
    auto exported = m_packageParser.ParseCustomMaterial(*m_current, *CreateCustomMaterial(), true);
    if (exported) {
        m_legacyMasks.ExtractMask(*exported);
        StripImplicitTransformation(*exported);
    }
    return exported;
}

void CustomMaterialsViewModel::StripImplicitTransformation(ExportedMaterial& exported) const
{
    const std::pair<const MaterialViewModelBase*,
                    std::pair<const Materials::Textures::TextureSlotData*, RendererApi::TextureSlotParams*>>
        pairs[] = {
            {&m_albedo, {&m_albedo.Record.DiffuseTexture, &exported.Textures.DiffuseTexture}},
            {&m_transparency, {&m_transparency.Record.MaskTexture, &exported.Textures.MaskTexture}},
            {&m_bump, {&m_bump.Record.BumpTexture, &exported.Textures.BumpTexture}},
            {&m_reflective, {&m_reflective.Record.RoughnessTexture, &exported.Textures.RoughnessTexture}},
        };
    for (const auto& [aspect, slots] : pairs) {
        if (aspect->Available && !slots.first->FilePath.empty() && !slots.first->UseExplicitTransformation) {
            slots.second->Transformation.fill(0.0f);
        }
    }
}

Values CustomMaterialsViewModel::CreateCustomMaterial()
{
    auto values = std::make_shared<Export::SketchupMaterial>();
    values->Type = static_cast<Export::SketchupMaterialType>(static_cast<int>(m_type));
    values->DoubleSided = m_doubleSided;
    values->Opacity = 1.0;
    values->ImageFade = 1.0;
    values->EmissiveColor = {255, 255, 255, 255};
    values->TintColor = {255, 255, 255, 255};
    values->TextureWidth = 1.0;
    values->TextureHeight = 1.0;
    for (int aspect = 0; aspect < 8; ++aspect) {
        if (m_bases[aspect]->Available) {
            m_aspects[aspect]->FillCustomMaterialValues(values);
        }
    }
    return values;
}

void CustomMaterialsViewModel::SendToVistrel()
{
    if (!m_current || m_current->IsDeleted()) {
        return;
    }
    const Values values = CreateCustomMaterial();
    m_provider.UpdateEntryForMaterialWithOverrides(m_current, *values);
    m_worker.SendToVistrel(values, m_current);
}

void CustomMaterialsViewModel::SaveMaterial()
{
    if (m_current && !m_current->IsDeleted()) {
        m_worker.SaveMaterial(CreateCustomMaterial(), m_current);
        m_unsaved = false;
        return;
    }
    m_current = nullptr;
    m_name = noSelectionName();
}

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
