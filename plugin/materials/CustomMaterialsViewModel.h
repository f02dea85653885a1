#pragma once

// The material editor of one open host model: it answers the application's editor with the
// host's materials. The loaded material is the host's current one; values from the application
// only preview in the renderer until they are saved (an explicit save, a change of the current
// material, a selection from the application); a save of the values the host already holds
// writes nothing. Exports write a material package of the loaded values; imports write a
// package's material into the host. Main thread only.

#include "CustomMaterialsViewModelWorker.h"
#include "MaterialEditorViewModel.h"
#include "SketchupMaterialEntryProvider.h"
#include "SketchupMaterialEntrySelectionHandler.h"
#include "SketchupMaterialImporter.h"
#include "SketchupMaterialViewModels.h"

#include "IMaterialSource.h"

#include <memory>
#include <string>

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

class CustomMaterialsViewModel final : public Materials::MaterialEditorViewModel {
public:
    // Load state: a material is loaded, the material belongs to no model, no material.
    enum class LoadState { Loaded = 0, NoModel = 1, NoMaterial = 2 };

    CustomMaterialsViewModel(PanelSender panel, WindowSender windows, CustomMaterialsViewModelWorker& worker,
                             IMaterialSource& source, ISketchupMaterialEntryProvider& provider,
                             IMaterialEntrySelectionHandler& selection, SketchupTextureSlotLoader& slots,
                             FileFormats::ExchangeableMaterials::ExchangeableMaterialExporter& exporter,
                             Materials::ExchangeableImport::IMaterialImporter& importer,
                             Export::ISketchupMaterialParser& packageParser, FileSystem::IFileSystemProvider& files,
                             std::shared_ptr<SketchupApi::IModel> model, ILogger& logger);
    ~CustomMaterialsViewModel() override;

    // Loads a material (none clears); with saveFirst, unsaved values of the loaded one are saved.
    void Load(std::shared_ptr<SketchupApi::IMaterial> material, bool saveFirst);
    // The values the editor holds as a material's values.
    Values CreateCustomMaterial();

    LoadState State() const { return m_state; }

private:
    void SendToVistrel() override;
    void SaveMaterial() override;
    void RefreshMaterial(Materials::Listing::MaterialEntryId id) override;
    // The loaded values as an exported material, through the package parser.
    std::shared_ptr<ExportedMaterial> CreateExportedMaterial() override;
    void LoadCustomMaterial();
    static std::string noSelectionName();

    CustomMaterialsViewModelWorker& m_worker;
    IMaterialSource& m_source;
    ISketchupMaterialEntryProvider& m_sketchupProvider;
    // Takes texture files as they are, for packages.
    Export::ISketchupMaterialParser& m_packageParser;
    std::shared_ptr<SketchupApi::IModel> m_model;

    SketchupAlbedoMaterialViewModel m_albedo;
    SketchupIlluminationMaterialViewModel m_illumination;
    SketchupTransparencyMaterialViewModel m_transparency;
    SketchupBumpMaterialViewModel m_bump;
    SketchupReflectiveMaterialViewModel m_reflective;
    SketchupWaterMaterialViewModel m_water;
    SketchupGrassMaterialViewModel m_grass;
    SketchupGrassMaterialViewModel m_carpet;
    ISketchupMaterialViewModel* m_hostAspects[8];

    std::shared_ptr<SketchupApi::IMaterial> m_current;
    LoadState m_state = LoadState::NoMaterial;
    // The loaded material's values as the editor writes them: a save of the same writes nothing.
    std::string m_stored;

    XSystem::EventHandler<MaterialLoadedArgs>::Listener m_loadedListener;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
