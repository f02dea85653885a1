#pragma once

// The material editor's state and its answers to the application's editor, whatever the host:
// the selected entry, the material's name, type and double-sided flag, its values in eight
// aspects, and whether they hold unsaved changes. Requests of the application list and select
// entries, take values (which only preview until saved), save, and export or import material
// packages; answers go back through the materials sender, which may be none while the
// application is not running. The host's side (loading, previewing, saving, the exported
// material of a package) is the derived class's. Main thread only.

#include "ExchangeableMaterialExporter.h"
#include "IMaterialEntryProvider.h"
#include "IMaterialEntrySelectionHandler.h"
#include "IMaterialImporter.h"
#include "LegacyTextureMaskExtraction.h"
#include "SketchupMaterialViewModels.h"

#include "Include/Shared/Link/IMaterialsVISTREL.h"
#include "Include/Shared/Link/IPlugin.h"
#include "Include/Shared/Link/IWindowManagement.h"

#include <functional>
#include <memory>
#include <string>

namespace Vistrel {
class ILogger;
class ExportedMaterial;
} // namespace Vistrel

namespace Vistrel::Materials {

class MaterialEditorViewModel : public IMaterialsPLUGIN,
                                public Sketchup::Plugin::CustomMaterials::MaterialViewModelBase {
public:
    using PanelSender = std::function<IMaterialsVISTREL*()>;
    using WindowSender = std::function<IWindowManagement*()>;
    // The eight aspects, in the order of the editor's record; grass and carpet share a class.
    struct Aspects {
        Sketchup::Plugin::CustomMaterials::AlbedoMaterialViewModel* albedo;
        Sketchup::Plugin::CustomMaterials::IlluminationMaterialViewModel* illumination;
        Sketchup::Plugin::CustomMaterials::TransparencyMaterialViewModel* transparency;
        Sketchup::Plugin::CustomMaterials::BumpMaterialViewModel* bump;
        Sketchup::Plugin::CustomMaterials::ReflectiveMaterialViewModel* reflective;
        Sketchup::Plugin::CustomMaterials::WaterMaterialViewModel* water;
        Sketchup::Plugin::CustomMaterials::GrassMaterialViewModel* grass;
        Sketchup::Plugin::CustomMaterials::GrassMaterialViewModel* carpet;
    };

    // The aspects may still be unbuilt: nothing here touches them before the derived class is.
    MaterialEditorViewModel(PanelSender panel, WindowSender windows,
                            Sketchup::Plugin::CustomMaterials::IMaterialEntryProvider& provider,
                            Sketchup::Plugin::CustomMaterials::IMaterialEntrySelectionHandler& selection,
                            FileFormats::ExchangeableMaterials::ExchangeableMaterialExporter& exporter,
                            ExchangeableImport::IMaterialImporter& importer, FileSystem::IFileSystemProvider& files,
                            Aspects aspects, ILogger& logger);
    ~MaterialEditorViewModel() override;
    MaterialEditorViewModel(const MaterialEditorViewModel&) = delete;
    MaterialEditorViewModel& operator=(const MaterialEditorViewModel&) = delete;

    void UpdateSelection(const Listing::MaterialEntryId& id) override;
    void SaveSelected() override;
    void GetEntriesAsync() override;
    void ModifySelected(const MaterialData& data) override;
    void UpdateEntry(const Listing::MaterialEntry& entry) override;
    void ImportMaterialAsync(const ImportData& data) override;
    void ExportMaterialAsync(const std::string& path) override;
    void SetImportedTexturesPath(const std::string& path) override { m_exporter.importedTexturesPath = path; }

    // The editor's record made of the eight aspects.
    MaterialData MakeData() const;

    const std::string& Name() const { return m_name; }
    VistrelMaterialType Type() const { return m_type; }
    bool HasUnsavedChanges() const { return m_unsaved; }
    Listing::MaterialEntryId SelectedId() const { return m_selected; }
    const std::string& ImportedTexturesPath() const { return m_exporter.importedTexturesPath; }
    // Whether the material type shows the aspect (0 albedo ... 7 carpet).
    bool Available(int aspect) const { return aspectBase(aspect).Available; }

protected:
    virtual void SendToVistrel() = 0;
    virtual void SaveMaterial() = 0;
    // Loading brackets: loaded values never count as changes.
    virtual void BeginLoading();
    virtual void EndLoading();
    virtual void RefreshMaterial(Listing::MaterialEntryId id) = 0;
    // The unsaved values as an exported material, or none without a material.
    virtual std::shared_ptr<ExportedMaterial> CreateExportedMaterial() = 0;

    Sketchup::Plugin::CustomMaterials::MaterialViewModelBase& aspectBase(int aspect) const;
    void SetPropertyAvailability();
    void UpdateSelectedMaterial(Listing::MaterialEntryId id, bool skipIfSame);
    void StripImplicitTransformation(ExportedMaterial& exported) const;
    void showError(const std::string& text);

    PanelSender m_panel;
    WindowSender m_windows;
    Sketchup::Plugin::CustomMaterials::IMaterialEntryProvider& m_provider;
    Sketchup::Plugin::CustomMaterials::IMaterialEntrySelectionHandler& m_selection;
    FileFormats::ExchangeableMaterials::ExchangeableMaterialExporter& m_exporter;
    ExchangeableImport::IMaterialImporter& m_importer;
    Textures::LegacyTextureMaskExtraction m_legacyMasks;
    ILogger& m_logger;
    Aspects m_aspects;

    Listing::MaterialEntryId m_selected;
    bool m_unsaved = false;
    std::string m_name;
    VistrelMaterialType m_type = VistrelMaterialType::Generic;
    bool m_doubleSided = false;

private:
    XSystem::EventHandler<Listing::MaterialEntryChangeEventArgs>::Listener m_entryListener;
    XSystem::EventHandler<Listing::MaterialEntryChangeEventArgs>::Listener m_restoredListener;
    XSystem::EventHandler<XSystem::EventArgs>::Listener m_collectionListener;
    XSystem::EventHandler<Sketchup::Plugin::CustomMaterials::EntrySelectedEventArgs>::Listener m_selectedListener;
};

} // namespace Vistrel::Materials
