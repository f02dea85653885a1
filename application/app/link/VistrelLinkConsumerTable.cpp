// The tasks the application accepts from the plug-in, in registration order: interface, method,
// the payload's type (with the type text of the receive line), and the operation called on the
// object that the application's accessor gives.

#include "link/VistrelLink_VISTREL.h"

using namespace Vistrel;
using CustomObjects::ICustomObjectsVISTREL;
using Gui::IProgressInfo;
using Materials::IMaterialsVISTREL;
using RendererApi::IVistrelSettingsApi;
using RendererApi::IVistrelWorldApi;
using ViewManagement::IViewManagementVISTREL;
using A = IVistrelApplication;

template <class Target>
Target* VistrelLink_VISTREL::target(Accessor<Target> accessor, char const* interfaceName, char const* methodName)
{
    Target* object = (consumer()->*accessor)();
    if (object == nullptr) {
        // Interfaces whose panels are not part of this build answer nobody: a note for the log.
        consumer()->info(std::string("Nothing carries out ") + interfaceName + "::" + methodName
                         + " now; the task is dropped");
    }
    return object;
}

template <class Target, class Owner>
void VistrelLink_VISTREL::on(char const* interfaceName, char const* methodName, Accessor<Target> accessor,
                             void (Owner::*operation)())
{
    registerConsumerMethod(IVistrelLink::createTaskBlockType(interfaceName, methodName),
                           [this, interfaceName, methodName, accessor, operation](std::unique_ptr<IPayload>&) {
                               if (needLog()) {
                                   logReceive(interfaceName, methodName, nullptr, nullptr);
                               }
                               if (Target* object = target(accessor, interfaceName, methodName)) {
                                   (object->*operation)();
                               }
                           });
}

template <class T, class Target, class Owner>
void VistrelLink_VISTREL::on(char const* interfaceName, char const* methodName, char const* logType,
                             Accessor<Target> accessor, void (Owner::*operation)(T const&))
{
    registerConsumerMethod(
        IVistrelLink::createTaskBlockType(interfaceName, methodName),
        [this, interfaceName, methodName, logType, accessor, operation](std::unique_ptr<IPayload>& payload) {
            T const value = load<T>(payload);
            if (needLog()) {
                logReceive(interfaceName, methodName, logType, CerealSerialisable<T>(value).json().c_str());
            }
            if (Target* object = target(accessor, interfaceName, methodName)) {
                (object->*operation)(value);
            }
        });
}

void VistrelLink_VISTREL::registerConsumerMethods()
{
    char const* const wm = "WindowManagement";
    on(wm, "openMainView", &A::WindowManagement, &IWindowManagement::openMainView);
    on(wm, "closeMainView", &A::WindowManagement, &IWindowManagement::closeMainView);
    on(wm, "openGeneralSettings", &A::WindowManagement, &IWindowManagement::openGeneralSettings);
    on(wm, "openAssetLibrary", &A::WindowManagement, &IWindowManagement::openAssetLibrary);
    on(wm, "openMaterials", &A::WindowManagement, &IWindowManagement::openMaterials);
    on(wm, "openCustomObjects", &A::WindowManagement, &IWindowManagement::openCustomObjects);
    on(wm, "openUploadManagement", &A::WindowManagement, &IWindowManagement::openUploadManagement);
    on(wm, "openFeedback", &A::WindowManagement, &IWindowManagement::openFeedback);
    on(wm, "openAbout", &A::WindowManagement, &IWindowManagement::openAbout);
    on(wm, "showErrorMessage", "std::string", &A::WindowManagement, &IWindowManagement::showErrorMessage);
    on(wm, "close", &A::WindowManagement, &IWindowManagement::close);

    char const* const vm = "ViewManagementVISTREL";
    auto const views = &A::ViewManagementVISTREL;
    on(vm, "addPreset", "Vistrel::ViewManagement::VisualPreset", views, &IViewManagementVISTREL::addPreset);
    on(vm, "addView", "Vistrel::ViewManagement::View", views, &IViewManagementVISTREL::addView);
    on(vm, "modifyView", "Vistrel::ViewManagement::View", views, &IViewManagementVISTREL::modifyView);
    on(vm, "selectView", "Guid", views, &IViewManagementVISTREL::selectView);
    on(vm, "selectDocument", "Guid", views, &IViewManagementVISTREL::selectDocument);
    on(vm, "syncCameraPose", "Vistrel::ViewManagement::CameraPose", views, &IViewManagementVISTREL::syncCameraPose);
    on(vm, "syncCameraProjection", "Vistrel::ViewManagement::Camera", views,
       &IViewManagementVISTREL::syncCameraProjection);
    on(vm, "syncSunPosition", "Vistrel::ViewManagement::SunPosition", views, &IViewManagementVISTREL::syncSunPosition);
    on(vm, "syncPreset", "Guid", views, &IViewManagementVISTREL::syncPreset);
    on(vm, "clear", views, &IViewManagementVISTREL::clear);
    on(vm, "addDocument", "Vistrel::ViewManagement::Document", views, &IViewManagementVISTREL::addDocument);
    on(vm, "modifyDocument", "Vistrel::ViewManagement::Document", views, &IViewManagementVISTREL::modifyDocument);
    on(vm, "deleteDocument", "Guid", views, &IViewManagementVISTREL::deleteDocument);
    on(vm, "deleteView", "Guid", views, &IViewManagementVISTREL::deleteView);
    on(vm, "createDefaultPreset", views, &IViewManagementVISTREL::createDefaultPreset);
    on(vm, "setSyncHostAppToVistrelRequested", "bool", views,
       &IViewManagementVISTREL::setSyncHostAppToVistrelRequested);
    on(vm, "setViewPortAspectRatio", "Vistrel::ViewManagement::ViewAspectRatio", views,
       &IViewManagementVISTREL::setViewPortAspectRatio);

    char const* const co = "CustomObjectsVISTREL";
    on(co, "clearSelection", &A::CustomObjectsVISTREL, &ICustomObjectsVISTREL::clearSelection);
    on(co, "select", "Vistrel::CustomObjects::CustomObject", &A::CustomObjectsVISTREL, &ICustomObjectsVISTREL::select);
    on(co, "moveSelected", &A::CustomObjectsVISTREL, &ICustomObjectsVISTREL::moveSelected);

    on("VistrelSettingsApi", "SetSettingsValue", "Vistrel::RendererApi::IVistrelSettingsApi::SetSettingsValueData",
       &A::VistrelSettingsApi, &IVistrelSettingsApi::SetSettingsValue);

    char const* const wa = "VistrelWorldApi";
    auto const world = &A::VistrelWorldApi;
    on(wa, "BeginUpdateWorld", world, &IVistrelWorldApi::BeginUpdateWorld);
    on(wa, "EndUpdateWorld", world, &IVistrelWorldApi::EndUpdateWorld);
    on(wa, "UpdateWorld", world, &IVistrelWorldApi::UpdateWorld);
    on(wa, "ClearWorld", world, &IVistrelWorldApi::ClearWorld);
    on(wa, "CreateModelFromAssetFile", "Vistrel::RendererApi::IVistrelWorldApi::CreateModelFromAssetFileData", world,
       &IVistrelWorldApi::CreateModelFromAssetFile);
    on(wa, "CreateModelFromGeometry", "Vistrel::RendererApi::IVistrelWorldApi::CreateModelFromGeometryData", world,
       &IVistrelWorldApi::CreateModelFromGeometry);
    on(wa, "RemoveModel", "Vistrel::RendererApi::IVistrelWorldApi::RemoveModelData", world,
       &IVistrelWorldApi::RemoveModel);
    on(wa, "AddModelInstance", "Vistrel::RendererApi::IVistrelWorldApi::AddModelInstanceData", world,
       &IVistrelWorldApi::AddModelInstance);
    on(wa, "RemoveModelInstance", "Vistrel::RendererApi::IVistrelWorldApi::RemoveModelInstanceData", world,
       &IVistrelWorldApi::RemoveModelInstance);
    on(wa, "AddMaterial", "Vistrel::RendererApi::IVistrelWorldApi::AddMaterialData", world,
       &IVistrelWorldApi::AddMaterial);
    on(wa, "RemoveMaterial", "Vistrel::RendererApi::IVistrelWorldApi::RemoveMaterialData", world,
       &IVistrelWorldApi::RemoveMaterial);
    on(wa, "AddLight", "Vistrel::RendererApi::IVistrelWorldApi::AddLightData", world, &IVistrelWorldApi::AddLight);
    on(wa, "RemoveLight", "Vistrel::RendererApi::IVistrelWorldApi::RemoveLightData", world,
       &IVistrelWorldApi::RemoveLight);
    on(wa, "WaitForNumFramesRendered", "unsigned long long", world, &IVistrelWorldApi::WaitForNumFramesRendered);

    char const* const ma = "MaterialsVISTREL";
    auto const materials = &A::MaterialsVISTREL;
    on(ma, "RetrieveEntries", "Vistrel::Materials::Listing::MaterialEntries", materials,
       &IMaterialsVISTREL::RetrieveEntries);
    on(ma, "MaterialEntryCollectionChanged", materials, &IMaterialsVISTREL::MaterialEntryCollectionChanged);
    on(ma, "MaterialEntryChanged", "Vistrel::Materials::Listing::MaterialEntryChangeEventArgs", materials,
       &IMaterialsVISTREL::MaterialEntryChanged);
    on(ma, "UpdateSelected", "Vistrel::Materials::MaterialData", materials, &IMaterialsVISTREL::UpdateSelected);
    on(ma, "ImportFinished", materials, &IMaterialsVISTREL::ImportFinished);
    on(ma, "ImportRequestOverwrite", "std::string", materials, &IMaterialsVISTREL::ImportRequestOverwrite);

    on("ProgressInfo", "SetProgress", "Vistrel::Gui::IProgressInfo::SetProgressData", &A::ProgressInfo,
       &IProgressInfo::SetProgress);
    on("ProgressInfo", "Complete", &A::ProgressInfo, &IProgressInfo::Complete);
}
