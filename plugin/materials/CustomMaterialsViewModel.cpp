/*
 * Keeps the editor's values in step with the host's current material. Loading reads the values
 * through the worker and spreads them over the aspects; saving, previewing and exporting gather
 * them again with CreateCustomMaterial. The text in m_stored decides whether a save writes: it is
 * taken after loading and replaced after a save. m_current is set just for a material that belongs
 * to a model, and the methods that write or export test it for null and deletion first.
 */
#include "CustomMaterialsViewModel.h"

#include "api/IMaterial.h"
#include "api/IMaterials.h"
#include "api/IModel.h"
#include "attributes/SketchupMaterialAttributeSerializer.h"
#include "localization/Localization.h"
#include "log/ILogger.h"
#include "materials/ISketchupMaterialParser.h"
#include "records/ExportedMaterial.h"

#include <algorithm>

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

using Materials::Listing::MaterialEntryId;

namespace {

// What a save writes of the values: their stored text, and the still pictures that the host shows
// for videos, which the text does not keep.
std::string savedForm(const Values& values)
{
    // Each slot adds its line break even when it is empty, so a picture that moves to another slot
    // changes the text. A thumbnail in the bump slot alone has two breaks before it and two after;
    // in the roughness slot alone, three and one.
    std::string form = Export::SketchupMaterialAttributeSerializer::Serialize(values);
    for (const auto* slot :
         {&values->DiffuseTexture, &values->BumpTexture, &values->RoughnessTexture, &values->MaskTexture}) {
        form += '\n';
        if (*slot) {
            form += (*slot)->ThumbnailFilepath;
        }
    }
    return form;
}

} // namespace

CustomMaterialsViewModel::CustomMaterialsViewModel(
    PanelSender panel, WindowSender windows, CustomMaterialsViewModelWorker& worker, IMaterialSource& source,
    ISketchupMaterialEntryProvider& provider, IMaterialEntrySelectionHandler& selection,
    SketchupTextureSlotLoader& slots, FileFormats::ExchangeableMaterials::ExchangeableMaterialExporter& exporter,
    Materials::ExchangeableImport::IMaterialImporter& importer, Export::ISketchupMaterialParser& packageParser,
    FileSystem::IFileSystemProvider& files, std::shared_ptr<SketchupApi::IModel> model, ILogger& logger)
    : MaterialEditorViewModel(
        std::move(panel), std::move(windows), provider, selection, exporter, importer, files,
        Aspects{&m_albedo, &m_illumination, &m_transparency, &m_bump, &m_reflective, &m_water, &m_grass, &m_carpet},
        logger)
    , m_worker(worker)
    , m_source(source)
    , m_sketchupProvider(provider)
    , m_packageParser(packageParser)
    , m_model(std::move(model))
    , m_albedo(slots)
    , m_transparency(slots)
    , m_bump(slots)
    , m_reflective(slots)
    , m_hostAspects{&m_albedo, &m_illumination, &m_transparency, &m_bump, &m_reflective, &m_water, &m_grass, &m_carpet}
{
    SetPropertyAvailability();
    // A refresh loads without saving first, so the host's values replace the unsaved ones in the
    // editor.
    m_loadedListener = [this](MaterialLoadedArgs& args) { Load(args.Material, !args.IsRefresh); };
    m_source.MaterialLoaded.AddListener(&m_loadedListener);
    // The listener hears only later changes, so the material that is already current is loaded
    // here.
    Load(m_source.GetCurrentMaterial(), false);
}

CustomMaterialsViewModel::~CustomMaterialsViewModel()
{
    // The source was given the address of a member, which must be taken back before that member is
    // destroyed.
    m_source.MaterialLoaded.RemoveListener(&m_loadedListener);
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

void CustomMaterialsViewModel::Load(std::shared_ptr<SketchupApi::IMaterial> material, bool saveFirst)
{
    // Has to come before m_current and the aspects change, because SaveMaterial writes the
    // editor's values to m_current.
    if (saveFirst && m_unsaved && m_state == LoadState::Loaded) {
        SaveMaterial();
    }
    BeginLoading();
    // A saved form holds at least four line breaks, so the empty text equals none of them: if
    // loading fails before m_stored is set again, the next save is not skipped as unchanged.
    m_stored.clear();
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
        // The exception ends here so that EndLoading is reached and closes what BeginLoading
        // opened.
        m_logger.LogException(std::current_exception(), "Loading a material", LogLevel::Error);
    }
    EndLoading();
}

void CustomMaterialsViewModel::LoadCustomMaterial()
{
    try {
        const Values values = m_worker.GetCustomMaterial(*m_current);
        m_type = ToMaterialType(values->Type);
        // Must run before CreateCustomMaterial below, which leaves out the aspects that are not
        // available.
        SetPropertyAvailability();
        m_doubleSided = values->DoubleSided;
        for (ISketchupMaterialViewModel* aspect : m_hostAspects) {
            aspect->LoadCustomMaterial(values, m_current);
        }
        // Taken from the gathered values, not from the ones just read: gathering replaces what
        // unavailable aspects would hold with defaults, and a comparison with the raw values could
        // report a change nobody made.
        m_stored = savedForm(CreateCustomMaterial());
    } catch (const std::exception& error) {
        m_logger.Log(LogLevel::Error, error.what());
        showError(error.what());
    }
}

void CustomMaterialsViewModel::RefreshMaterial(MaterialEntryId id)
{
    if (!m_model || !m_model->Valid()) {
        return;
    }
    // An id that no material of the model has leaves the loaded material as it is.
    for (const auto& material : m_model->Materials()->GetAllMaterials()) {
        if (material->Id() == id.id) {
            Load(material, true);
            return;
        }
    }
}

std::shared_ptr<ExportedMaterial> CustomMaterialsViewModel::CreateExportedMaterial()
{
    if (!m_current || m_current->IsDeleted()) {
        return nullptr;
    }
    return m_packageParser.ParseCustomMaterial(*m_current, *CreateCustomMaterial(), true);
}

Values CustomMaterialsViewModel::CreateCustomMaterial()
{
    auto values = std::make_shared<Export::SketchupMaterial>();
    // The cast goes by number, so both enumerations must give a type the same value.
    values->Type = static_cast<Export::SketchupMaterialType>(static_cast<int>(m_type));
    values->DoubleSided = m_doubleSided;
    // Neutral values for the fields that no available aspect fills in below.
    values->Opacity = 1.0;
    values->ImageFade = 1.0;
    values->EmissiveColor = {255, 255, 255, 255};
    values->TintColor = {255, 255, 255, 255};
    values->TextureWidth = 1.0;
    values->TextureHeight = 1.0;
    // One index serves aspectBase and m_hostAspects, so the constructor must list the aspects in
    // the same order for both.
    for (int aspect = 0; aspect < 8; ++aspect) {
        if (aspectBase(aspect).Available) {
            m_hostAspects[aspect]->FillCustomMaterialValues(values);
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
    // Taken before the worker runs, since a save can rewrite the path and source of the diffuse
    // slot. The text becomes m_stored only if the worker saved; after a mere preview the values
    // still differ from m_stored and a later save writes them.
    std::string text = savedForm(values);
    m_sketchupProvider.UpdateEntryForMaterialWithOverrides(m_current, *values);
    if (m_worker.SendToVistrel(values, m_current)) {
        m_stored = std::move(text);
    }
}

void CustomMaterialsViewModel::SaveMaterial()
{
    if (m_current && !m_current->IsDeleted()) {
        // Values set back to what the host holds (a colour dialog closed without a choice, a
        // colour chosen and chosen back) change nothing: no undo step, nothing written.
        const Values values = CreateCustomMaterial();
        std::string text = savedForm(values);
        if (text != m_stored) {
            m_worker.SaveMaterial(values, m_current);
            m_stored = std::move(text);
        }
        m_unsaved = false;
        return;
    }
    m_current = nullptr;
    m_name = noSelectionName();
}

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
