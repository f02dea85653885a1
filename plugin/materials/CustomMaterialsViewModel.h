#pragma once

// The material editor of one open host model: it answers the application's editor (list, select,
// change, save) with the host's materials. The loaded material is the host's current one; values
// from the application only preview in the renderer until they are saved (an explicit save, a
// change of the current material, a selection from the application). Answers go back through the
// materials sender, which may be none while the application is not running. Exports write a
// material package of the loaded values; imports write a package's material into the host.
// Main thread only.

#include "CustomMaterialsViewModelWorker.h"
#include "ExchangeableMaterialExporter.h"
#include "LegacyTextureMaskExtraction.h"
#include "SketchupMaterialImporter.h"
#include "SketchupMaterialEntryProvider.h"
#include "SketchupMaterialEntrySelectionHandler.h"
#include "SketchupMaterialViewModels.h"

#include "IMaterialSource.h"
#include "Include/Shared/Link/IMaterialsVISTREL.h"
#include "Include/Shared/Link/IPlugin.h"
#include "Include/Shared/Link/IWindowManagement.h"

#include <functional>
#include <memory>
#include <string>

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

class CustomMaterialsViewModel final : public Materials::IMaterialsPLUGIN {
public:
    using PanelSender = std::function<Materials::IMaterialsVISTREL*()>;
    using WindowSender = std::function<IWindowManagement*()>;

    // Load state: a material is loaded, the material belongs to no model, no material.
    enum class LoadState { Loaded = 0, NoModel = 1, NoMaterial = 2 };

    CustomMaterialsViewModel(PanelSender panel, WindowSender windows, CustomMaterialsViewModelWorker& worker,
                             IMaterialSource& source, ISketchupMaterialEntryProvider& provider,
                             IMaterialEntrySelectionHandler& selection, SketchupTextureSlotLoader& slots,
                             FileFormats::ExchangeableMaterials::ExchangeableMaterialExporter& exporter,
                             Materials::ExchangeableImport::IMaterialImporter& importer,
                             Export::ISketchupMaterialParser& packageParser, FileSystem::IFileSystemProvider& files,
                             std::shared_ptr<SketchupApi::IModel> model, ILogger& logger);
    ~CustomMaterialsViewModel();
    CustomMaterialsViewModel(const CustomMaterialsViewModel&) = delete;
    CustomMaterialsViewModel& operator=(const CustomMaterialsViewModel&) = delete;

    void UpdateSelection(const Materials::Listing::MaterialEntryId& id) override;
    void SaveSelected() override;
    void GetEntriesAsync() override;
    void ModifySelected(const Materials::MaterialData& data) override;
    void UpdateEntry(const Materials::Listing::MaterialEntry& entry) override;
    void ImportMaterialAsync(const Materials::ImportData& data) override;
    void ExportMaterialAsync(const std::string& path) override;
    void SetImportedTexturesPath(const std::string& path) override { m_exporter.importedTexturesPath = path; }

    // Loads a material (none clears); with saveFirst, unsaved values of the loaded one are saved.
    void Load(std::shared_ptr<SketchupApi::IMaterial> material, bool saveFirst);
    // The values the editor holds as a material's values.
    Values CreateCustomMaterial();
    // The editor's record made of the eight aspects.
    Materials::MaterialData MakeData() const;

    const std::string& Name() const { return m_name; }
    LoadState State() const { return m_state; }
    Materials::VistrelMaterialType Type() const { return m_type; }
    bool HasUnsavedChanges() const { return m_unsaved; }
    Materials::Listing::MaterialEntryId SelectedId() const { return m_selected; }
    const std::string& ImportedTexturesPath() const { return m_exporter.importedTexturesPath; }
    // Whether the material type shows the aspect (0 albedo ... 7 carpet).
    bool Available(int aspect) const { return m_bases[aspect]->Available; }

private:
    void SetPropertyAvailability();
    void BeginLoading();
    void EndLoading();
    void LoadCustomMaterial();
    void UpdateSelectedMaterial(Materials::Listing::MaterialEntryId id, bool skipIfSame);
    void RefreshMaterial(Materials::Listing::MaterialEntryId id);
    void SendToVistrel();
    void SaveMaterial();
    // The loaded values as an exported material, with implicit texture sizes cleared.
    std::shared_ptr<ExportedMaterial> CreateExportedMaterial();
    void StripImplicitTransformation(ExportedMaterial& exported) const;
    void showError(const std::string& text);
    static std::string noSelectionName();

    PanelSender m_panel;
    WindowSender m_windows;
    CustomMaterialsViewModelWorker& m_worker;
    IMaterialSource& m_source;
    ISketchupMaterialEntryProvider& m_provider;
    IMaterialEntrySelectionHandler& m_selection;
    FileFormats::ExchangeableMaterials::ExchangeableMaterialExporter& m_exporter;
    Materials::ExchangeableImport::IMaterialImporter& m_importer;
    // Takes texture files as they are, for packages.
    Export::ISketchupMaterialParser& m_packageParser;
    Materials::Textures::LegacyTextureMaskExtraction m_legacyMasks;
    std::shared_ptr<SketchupApi::IModel> m_model;
    ILogger& m_logger;

    SketchupAlbedoMaterialViewModel m_albedo;
    SketchupIlluminationMaterialViewModel m_illumination;
    SketchupTransparencyMaterialViewModel m_transparency;
    SketchupBumpMaterialViewModel m_bump;
    SketchupReflectiveMaterialViewModel m_reflective;
    SketchupWaterMaterialViewModel m_water;
    SketchupGrassMaterialViewModel m_grass;
    SketchupGrassMaterialViewModel m_carpet;
    MaterialViewModelBase* m_bases[8];
    ISketchupMaterialViewModel* m_aspects[8];

    Materials::Listing::MaterialEntryId m_selected;
    bool m_loading = false;
    bool m_unsaved = false;
    std::string m_name;
    Materials::VistrelMaterialType m_type = Materials::VistrelMaterialType::Generic;
    bool m_doubleSided = false;
    std::shared_ptr<SketchupApi::IMaterial> m_current;
    LoadState m_state = LoadState::NoMaterial;

    XSystem::EventHandler<Materials::Listing::MaterialEntryChangeEventArgs>::Listener m_entryListener;
    XSystem::EventHandler<XSystem::EventArgs>::Listener m_collectionListener;
    XSystem::EventHandler<EntrySelectedEventArgs>::Listener m_selectedListener;
    XSystem::EventHandler<MaterialLoadedArgs>::Listener m_loadedListener;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
