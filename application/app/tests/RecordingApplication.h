#pragma once

// An application end that records every operation the plug-in's tasks call: "Interface::method"
// with the argument's JSON text (empty without argument), and the link's messages.

#include <string>
#include <utility>
#include <vector>

#include "Include/Shared/CerealSerialisable.h"
#include "Include/Shared/Link/IVistrelApplication.h"

namespace Vistrel::testing {

class RecordingApplication final : public IVistrelApplication,
                                   public IWindowManagement,
                                   public ViewManagement::IViewManagementVISTREL,
                                   public CustomObjects::ICustomObjectsVISTREL,
                                   public RendererApi::IVistrelSettingsApi,
                                   public RendererApi::IVistrelWorldApi,
                                   public Materials::IMaterialsVISTREL,
                                   public Gui::IProgressInfo {
public:
    std::vector<std::pair<std::string, std::string>> calls;
    std::vector<std::string> infos, warnings, criticals;
    bool withViews = true;

    void info(std::string const& text) override { infos.push_back(text); }
    void warning(std::string const& text) override { warnings.push_back(text); }
    void critical(std::string const& text) override { criticals.push_back(text); }

    IWindowManagement* WindowManagement() override { return this; }
    ViewManagement::IViewManagementVISTREL* ViewManagementVISTREL() override { return withViews ? this : nullptr; }
    CustomObjects::ICustomObjectsVISTREL* CustomObjectsVISTREL() override { return this; }
    RendererApi::IVistrelSettingsApi* VistrelSettingsApi() override { return this; }
    RendererApi::IVistrelWorldApi* VistrelWorldApi() override { return this; }
    Materials::IMaterialsVISTREL* MaterialsVISTREL() override { return this; }
    Gui::IProgressInfo* ProgressInfo() override { return this; }

    void openMainView() override { record("WindowManagement::openMainView"); }
    void closeMainView() override { record("WindowManagement::closeMainView"); }
    void openGeneralSettings() override { record("WindowManagement::openGeneralSettings"); }
    void openAssetLibrary() override { record("WindowManagement::openAssetLibrary"); }
    void openMaterials() override { record("WindowManagement::openMaterials"); }
    void openCustomObjects() override { record("WindowManagement::openCustomObjects"); }
    void openUploadManagement() override { record("WindowManagement::openUploadManagement"); }
    void openFeedback() override { record("WindowManagement::openFeedback"); }
    void openAbout() override { record("WindowManagement::openAbout"); }
    void showErrorMessage(std::string const& v) override { record("WindowManagement::showErrorMessage", v); }
    void close() override { record("WindowManagement::close"); }

    void addPreset(ViewManagement::VisualPreset const& v) override { record("ViewManagementVISTREL::addPreset", v); }
    void addView(ViewManagement::View const& v) override { record("ViewManagementVISTREL::addView", v); }
    void modifyView(ViewManagement::View const& v) override { record("ViewManagementVISTREL::modifyView", v); }
    void selectView(std::string const& v) override { record("ViewManagementVISTREL::selectView", v); }
    void selectDocument(std::string const& v) override { record("ViewManagementVISTREL::selectDocument", v); }
    void syncCameraPose(ViewManagement::CameraPose const& v) override
    {
        record("ViewManagementVISTREL::syncCameraPose", v);
    }
    void syncCameraProjection(ViewManagement::Camera const& v) override
    {
        record("ViewManagementVISTREL::syncCameraProjection", v);
    }
    void syncSunPosition(ViewManagement::SunPosition const& v) override
    {
        record("ViewManagementVISTREL::syncSunPosition", v);
    }
    void syncPreset(std::string const& v) override { record("ViewManagementVISTREL::syncPreset", v); }
    void clear() override { record("ViewManagementVISTREL::clear"); }
    void addDocument(ViewManagement::Document const& v) override { record("ViewManagementVISTREL::addDocument", v); }
    void modifyDocument(ViewManagement::Document const& v) override
    {
        record("ViewManagementVISTREL::modifyDocument", v);
    }
    void deleteDocument(std::string const& v) override { record("ViewManagementVISTREL::deleteDocument", v); }
    void deleteView(std::string const& v) override { record("ViewManagementVISTREL::deleteView", v); }
    void createDefaultPreset() override { record("ViewManagementVISTREL::createDefaultPreset"); }
    void setSyncHostAppToVistrelRequested(bool const& v) override
    {
        record("ViewManagementVISTREL::setSyncHostAppToVistrelRequested", v);
    }
    void setViewPortAspectRatio(ViewManagement::ViewAspectRatio const& v) override
    {
        record("ViewManagementVISTREL::setViewPortAspectRatio", v);
    }

    void clearSelection() override { record("CustomObjectsVISTREL::clearSelection"); }
    void select(CustomObjects::CustomObject const& v) override { record("CustomObjectsVISTREL::select", v); }
    void moveSelected() override { record("CustomObjectsVISTREL::moveSelected"); }

    void SetSettingsValue(SetSettingsValueData const& v) override { record("VistrelSettingsApi::SetSettingsValue", v); }

    void BeginUpdateWorld() override { record("VistrelWorldApi::BeginUpdateWorld"); }
    void EndUpdateWorld() override { record("VistrelWorldApi::EndUpdateWorld"); }
    void UpdateWorld() override { record("VistrelWorldApi::UpdateWorld"); }
    void ClearWorld() override { record("VistrelWorldApi::ClearWorld"); }
    void CreateModelFromAssetFile(CreateModelFromAssetFileData const& v) override
    {
        record("VistrelWorldApi::CreateModelFromAssetFile", v);
    }
    void CreateModelFromGeometry(CreateModelFromGeometryData const& v) override
    {
        record("VistrelWorldApi::CreateModelFromGeometry", v);
    }
    void RemoveModel(RemoveModelData const& v) override { record("VistrelWorldApi::RemoveModel", v); }
    void AddModelInstance(AddModelInstanceData const& v) override { record("VistrelWorldApi::AddModelInstance", v); }
    void RemoveModelInstance(RemoveModelInstanceData const& v) override
    {
        record("VistrelWorldApi::RemoveModelInstance", v);
    }
    void AddMaterial(AddMaterialData const& v) override { record("VistrelWorldApi::AddMaterial", v); }
    void RemoveMaterial(RemoveMaterialData const& v) override { record("VistrelWorldApi::RemoveMaterial", v); }
    void AddLight(AddLightData const& v) override { record("VistrelWorldApi::AddLight", v); }
    void RemoveLight(RemoveLightData const& v) override { record("VistrelWorldApi::RemoveLight", v); }
    void WaitForNumFramesRendered(unsigned long long const& v) override
    {
        record("VistrelWorldApi::WaitForNumFramesRendered", v);
    }

    void RetrieveEntries(std::vector<Materials::Listing::MaterialEntry> const& v) override
    {
        record("MaterialsVISTREL::RetrieveEntries", v);
    }
    void MaterialEntryCollectionChanged() override { record("MaterialsVISTREL::MaterialEntryCollectionChanged"); }
    void MaterialEntryChanged(Materials::Listing::MaterialEntryChangeEventArgs const& v) override
    {
        record("MaterialsVISTREL::MaterialEntryChanged", v);
    }
    void UpdateSelected(Materials::MaterialData const& v) override { record("MaterialsVISTREL::UpdateSelected", v); }
    void ImportFinished() override { record("MaterialsVISTREL::ImportFinished"); }
    void ImportRequestOverwrite(std::string const& v) override
    {
        record("MaterialsVISTREL::ImportRequestOverwrite", v);
    }

    void SetProgress(SetProgressData const& v) override { record("ProgressInfo::SetProgress", v); }
    void Complete() override { record("ProgressInfo::Complete"); }

private:
    void record(std::string type) { calls.emplace_back(std::move(type), std::string()); }
    template <class T>
    void record(std::string type, T const& value)
    {
        calls.emplace_back(std::move(type), Vistrel::CerealSerialisable<T>(value).json());
    }
};

} // namespace Vistrel::testing
