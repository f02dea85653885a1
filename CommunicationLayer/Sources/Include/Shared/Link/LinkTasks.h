#pragma once

// Every task of the interface between the plug-in and the application, written once. Each
// interface has a list of its methods; a list is expanded where its tasks are sent, received or
// checked, with two macros of the expanding code's own:
//   N(interface, method)                         a task without payload;
//   P(interface, method, type, "type text")      a task with a value of type, whose send and
//                                                receive log lines name the type text.
// A task's name is "interface::method". The interface's C++ type is LinkInterfaces::interface,
// and each end's object for it is given by the accessor of that name (IVistrelApplication for
// the tasks to the application, IPlugin for the tasks to the plug-in).

#include <string>
#include <vector>

#include "Include/Shared/Link/IPlugin.h"
#include "Include/Shared/Link/IVistrelApplication.h"

namespace Vistrel::LinkInterfaces {

using WindowManagement = IWindowManagement;
using ViewManagementVISTREL = ViewManagement::IViewManagementVISTREL;
using CustomObjectsVISTREL = CustomObjects::ICustomObjectsVISTREL;
using VistrelSettingsApi = RendererApi::IVistrelSettingsApi;
using VistrelWorldApi = RendererApi::IVistrelWorldApi;
using MaterialsVISTREL = Materials::IMaterialsVISTREL;
using ProgressInfo = Gui::IProgressInfo;

using ViewManagementPLUGIN = ViewManagement::IViewManagementPLUGIN;
using CustomObjectsPLUGIN = CustomObjects::ICustomObjectsPLUGIN;
using WindowManagementPLUGIN = IWindowManagementPLUGIN;
using MaterialsPLUGIN = Materials::IMaterialsPLUGIN;
using AssetsPLUGIN = Assets::IAssetsPLUGIN;

} // namespace Vistrel::LinkInterfaces

// ---- Plug-in to application ------------------------------------------------------------------

#define VISTREL_TASKS_WindowManagement(N, P)                                                                           \
    N(WindowManagement, openMainView)                                                                                  \
    N(WindowManagement, closeMainView)                                                                                 \
    N(WindowManagement, openGeneralSettings)                                                                           \
    N(WindowManagement, openAssetLibrary)                                                                              \
    N(WindowManagement, openMaterials)                                                                                 \
    N(WindowManagement, openCustomObjects)                                                                             \
    N(WindowManagement, openUploadManagement)                                                                          \
    N(WindowManagement, openFeedback)                                                                                  \
    N(WindowManagement, openAbout)                                                                                     \
    P(WindowManagement, showErrorMessage, std::string, "std::string")                                                  \
    N(WindowManagement, close)

// What both views interfaces carry (IViewManagement), under either interface name.
#define VISTREL_VIEW_TASKS(interfaceName, N, P)                                                                        \
    P(interfaceName, addPreset, ::Vistrel::ViewManagement::VisualPreset, "Vistrel::ViewManagement::VisualPreset")      \
    P(interfaceName, addView, ::Vistrel::ViewManagement::View, "Vistrel::ViewManagement::View")                        \
    P(interfaceName, modifyView, ::Vistrel::ViewManagement::View, "Vistrel::ViewManagement::View")                     \
    P(interfaceName, selectView, std::string, "Guid")                                                                  \
    P(interfaceName, selectDocument, std::string, "Guid")                                                              \
    P(interfaceName, syncCameraPose, ::Vistrel::ViewManagement::CameraPose, "Vistrel::ViewManagement::CameraPose")     \
    P(interfaceName, syncCameraProjection, ::Vistrel::ViewManagement::Camera, "Vistrel::ViewManagement::Camera")       \
    P(interfaceName, syncSunPosition, ::Vistrel::ViewManagement::SunPosition, "Vistrel::ViewManagement::SunPosition")  \
    P(interfaceName, syncPreset, std::string, "Guid")

#define VISTREL_TASKS_ViewManagementVISTREL(N, P)                                                                      \
    VISTREL_VIEW_TASKS(ViewManagementVISTREL, N, P)                                                                    \
    N(ViewManagementVISTREL, clear)                                                                                    \
    P(ViewManagementVISTREL, addDocument, ::Vistrel::ViewManagement::Document, "Vistrel::ViewManagement::Document")    \
    P(ViewManagementVISTREL, modifyDocument, ::Vistrel::ViewManagement::Document, "Vistrel::ViewManagement::Document") \
    P(ViewManagementVISTREL, deleteDocument, std::string, "Guid")                                                      \
    P(ViewManagementVISTREL, deleteView, std::string, "Guid")                                                          \
    N(ViewManagementVISTREL, createDefaultPreset)                                                                      \
    P(ViewManagementVISTREL, setSyncHostAppToVistrelRequested, bool, "bool")                                           \
    P(ViewManagementVISTREL, setViewPortAspectRatio, ::Vistrel::ViewManagement::ViewAspectRatio,                       \
      "Vistrel::ViewManagement::ViewAspectRatio")

#define VISTREL_TASKS_CustomObjectsVISTREL(N, P)                                                                       \
    N(CustomObjectsVISTREL, clearSelection)                                                                            \
    P(CustomObjectsVISTREL, select, ::Vistrel::CustomObjects::CustomObject, "Vistrel::CustomObjects::CustomObject")    \
    N(CustomObjectsVISTREL, moveSelected)

#define VISTREL_TASKS_VistrelSettingsApi(N, P)                                                                         \
    P(VistrelSettingsApi, SetSettingsValue, ::Vistrel::RendererApi::IVistrelSettingsApi::SetSettingsValueData,         \
      "Vistrel::RendererApi::IVistrelSettingsApi::SetSettingsValueData")

#define VISTREL_TASKS_VistrelWorldApi(N, P)                                                                            \
    N(VistrelWorldApi, BeginUpdateWorld)                                                                               \
    N(VistrelWorldApi, EndUpdateWorld)                                                                                 \
    N(VistrelWorldApi, UpdateWorld)                                                                                    \
    N(VistrelWorldApi, ClearWorld)                                                                                     \
    P(VistrelWorldApi, CreateModelFromAssetFile,                                                                       \
      ::Vistrel::RendererApi::IVistrelWorldApi::CreateModelFromAssetFileData,                                          \
      "Vistrel::RendererApi::IVistrelWorldApi::CreateModelFromAssetFileData")                                          \
    P(VistrelWorldApi, CreateModelFromGeometry, ::Vistrel::RendererApi::IVistrelWorldApi::CreateModelFromGeometryData, \
      "Vistrel::RendererApi::IVistrelWorldApi::CreateModelFromGeometryData")                                           \
    P(VistrelWorldApi, RemoveModel, ::Vistrel::RendererApi::IVistrelWorldApi::RemoveModelData,                         \
      "Vistrel::RendererApi::IVistrelWorldApi::RemoveModelData")                                                       \
    P(VistrelWorldApi, AddModelInstance, ::Vistrel::RendererApi::IVistrelWorldApi::AddModelInstanceData,               \
      "Vistrel::RendererApi::IVistrelWorldApi::AddModelInstanceData")                                                  \
    P(VistrelWorldApi, RemoveModelInstance, ::Vistrel::RendererApi::IVistrelWorldApi::RemoveModelInstanceData,         \
      "Vistrel::RendererApi::IVistrelWorldApi::RemoveModelInstanceData")                                               \
    P(VistrelWorldApi, AddMaterial, ::Vistrel::RendererApi::IVistrelWorldApi::AddMaterialData,                         \
      "Vistrel::RendererApi::IVistrelWorldApi::AddMaterialData")                                                       \
    P(VistrelWorldApi, RemoveMaterial, ::Vistrel::RendererApi::IVistrelWorldApi::RemoveMaterialData,                   \
      "Vistrel::RendererApi::IVistrelWorldApi::RemoveMaterialData")                                                    \
    P(VistrelWorldApi, AddLight, ::Vistrel::RendererApi::IVistrelWorldApi::AddLightData,                               \
      "Vistrel::RendererApi::IVistrelWorldApi::AddLightData")                                                          \
    P(VistrelWorldApi, RemoveLight, ::Vistrel::RendererApi::IVistrelWorldApi::RemoveLightData,                         \
      "Vistrel::RendererApi::IVistrelWorldApi::RemoveLightData")                                                       \
    P(VistrelWorldApi, WaitForNumFramesRendered, unsigned long long, "unsigned long long")

#define VISTREL_TASKS_MaterialsVISTREL(N, P)                                                                           \
    P(MaterialsVISTREL, RetrieveEntries, std::vector<::Vistrel::Materials::Listing::MaterialEntry>,                    \
      "Vistrel::Materials::Listing::MaterialEntries")                                                                  \
    N(MaterialsVISTREL, MaterialEntryCollectionChanged)                                                                \
    P(MaterialsVISTREL, MaterialEntryChanged, ::Vistrel::Materials::Listing::MaterialEntryChangeEventArgs,             \
      "Vistrel::Materials::Listing::MaterialEntryChangeEventArgs")                                                     \
    P(MaterialsVISTREL, UpdateSelected, ::Vistrel::Materials::MaterialData, "Vistrel::Materials::MaterialData")        \
    N(MaterialsVISTREL, ImportFinished)                                                                                \
    P(MaterialsVISTREL, ImportRequestOverwrite, std::string, "std::string")

#define VISTREL_TASKS_ProgressInfo(N, P)                                                                               \
    P(ProgressInfo, SetProgress, ::Vistrel::Gui::IProgressInfo::SetProgressData,                                       \
      "Vistrel::Gui::IProgressInfo::SetProgressData")                                                                  \
    N(ProgressInfo, Complete)

// Every task to the application, in the order the application registers them.
#define VISTREL_APPLICATION_TASKS(N, P)                                                                                \
    VISTREL_TASKS_WindowManagement(N, P) VISTREL_TASKS_ViewManagementVISTREL(N, P)                                     \
        VISTREL_TASKS_CustomObjectsVISTREL(N, P) VISTREL_TASKS_VistrelSettingsApi(N, P)                                \
            VISTREL_TASKS_VistrelWorldApi(N, P) VISTREL_TASKS_MaterialsVISTREL(N, P) VISTREL_TASKS_ProgressInfo(N, P)

// ---- Application to plug-in ------------------------------------------------------------------

#define VISTREL_TASKS_ViewManagementPLUGIN(N, P)                                                                       \
    VISTREL_VIEW_TASKS(ViewManagementPLUGIN, N, P)                                                                     \
    P(ViewManagementPLUGIN, modifyPreset, ::Vistrel::ViewManagement::VisualPreset,                                     \
      "Vistrel::ViewManagement::VisualPreset")                                                                         \
    P(ViewManagementPLUGIN, deletePreset, std::string, "Guid")

#define VISTREL_TASKS_CustomObjectsPLUGIN(N, P)                                                                        \
    P(CustomObjectsPLUGIN, create, ::Vistrel::CustomObjects::CustomObject::Type,                                       \
      "Vistrel::CustomObjects::CustomObject::Type")                                                                    \
    P(CustomObjectsPLUGIN, update, ::Vistrel::CustomObjects::CustomObject, "Vistrel::CustomObjects::CustomObject")     \
    N(CustomObjectsPLUGIN, beginUpdate)                                                                                \
    N(CustomObjectsPLUGIN, endUpdate)                                                                                  \
    N(CustomObjectsPLUGIN, move)

#define VISTREL_TASKS_WindowManagementPLUGIN(N, P) N(WindowManagementPLUGIN, onCloseMainView)

#define VISTREL_TASKS_MaterialsPLUGIN(N, P)                                                                            \
    P(MaterialsPLUGIN, UpdateSelection, ::Vistrel::Materials::Listing::MaterialEntryId,                                \
      "Vistrel::Materials::Listing::MaterialEntryId")                                                                  \
    N(MaterialsPLUGIN, SaveSelected)                                                                                   \
    N(MaterialsPLUGIN, GetEntriesAsync)                                                                                \
    P(MaterialsPLUGIN, ModifySelected, ::Vistrel::Materials::MaterialData, "Vistrel::Materials::MaterialData")         \
    P(MaterialsPLUGIN, UpdateEntry, ::Vistrel::Materials::Listing::MaterialEntry,                                      \
      "Vistrel::Materials::Listing::MaterialEntry")                                                                    \
    P(MaterialsPLUGIN, ImportMaterialAsync, ::Vistrel::Materials::ImportData, "Vistrel::Materials::ImportData")        \
    P(MaterialsPLUGIN, ExportMaterialAsync, std::string, "std::string")                                                \
    P(MaterialsPLUGIN, SetImportedTexturesPath, std::string, "std::string")

#define VISTREL_TASKS_AssetsPLUGIN(N, P)                                                                               \
    P(AssetsPLUGIN, BeginAssetPlacement, ::Vistrel::Assets::Placement::AssetPlacementEventArgs,                        \
      "Vistrel::Assets::Placement::AssetPlacementEventArgs")

// Every task to the plug-in, in the order of the application's senders.
#define VISTREL_PLUGIN_TASKS(N, P)                                                                                     \
    VISTREL_TASKS_ViewManagementPLUGIN(N, P) VISTREL_TASKS_CustomObjectsPLUGIN(N, P)                                   \
        VISTREL_TASKS_WindowManagementPLUGIN(N, P) VISTREL_TASKS_MaterialsPLUGIN(N, P)                                 \
            VISTREL_TASKS_AssetsPLUGIN(N, P)
