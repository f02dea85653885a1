#pragma once

// One open host model as the plug-in keeps it: its exported world tree and materials, the
// parsers and caches that build them, the world transfer that sends them, the full update and
// the model observer. Either rendered or not (at most one entry of the set is): while not
// rendered its observer still gathers edits but the per-model wrappers report the application
// as not running, so nothing is sent. Switching on sends the whole model when the application
// runs; switching off clears the application's world. Main thread only.

#include "ActivePageObserver.h"
#include "ActiveSectionPlaneObserver.h"
#include "CameraFollow.h"
#include "EditTransformCache.h"
#include "FullUpdate.h"
#include "ModelLiveUpdatesState.h"
#include "ModelSketchup.h"
#include "ModelAssetsPLUGIN.h"
#include "ModelEditors.h"
#include "ModelObserver.h"
#include "MaterialToolObserver.h"
#include "ModelVistrelInstance.h"
#include "ProxyDefinitionObserver.h"
#include "ShadowInfoObserver.h"
#include "ViewObserver.h"
#include "ViewportInformationProvider.h"
#include "attributes/AssetAttributeSerializer.h"
#include "attributes/SketchupMaterialAttributeSerializer.h"
#include "attributes/SketchupProxyAttributesSerializer.h"
#include "lights/SketchupLightAttributesSerializer.h"

#include "assets/VistrelAssetManager.h"
#include "geometry/SketchupGeometryParser.h"
#include "ids/SketchupExportIdGenerator.h"
#include "materials/SketchupMaterialParser.h"
#include "textures/AlphaMaskExtractor.h"
#include "io/IesLightCache.h"
#include "io/NativeFileSystemProvider.h"
#include "textures/SketchupMaterialPackageTextureParser.h"
#include "textures/SketchupTextureCache.h"
#include "textures/SketchupTextureManager.h"
#include "textures/SketchupTextureParser.h"
#include "textures/TextureDirectories.h"
#include "transactions/SketchupTransactionExecutor.h"
#include "transfer/VistrelView.h"
#include "tree/ModifyableMaterialsCollection.h"
#include "tree/ModifyableWorldTree.h"

#include <functional>
#include <memory>
#include <string>

namespace Vistrel::Sketchup::Plugin::Observers {

class RenderModel {
public:
    using ProgressFactory = std::function<std::unique_ptr<Gui::IProgressInfo>()>;

    RenderModel(ILogger& logger, RendererApi::IVistrelInstance& instance, WorldTransfer::ILiveUpdatesState& liveUpdates,
                ProgressFactory progressFactory, std::shared_ptr<SketchupApi::IModel> model, std::string name,
                const CameraFollow& cameraFollow = CameraFollow(), const ModelEditorsFactory& editors = {});
    ~RenderModel();
    RenderModel(const RenderModel&) = delete;
    RenderModel& operator=(const RenderModel&) = delete;

    void SetRendered(bool rendered);
    bool Rendered() const { return m_rendered; }
    void EnsureStartedAndExecuteFullUpdate(Gui::IProgressInfo& progress);
    // The file name once the model is saved, else the name given by the set.
    std::string GetName();

    const std::shared_ptr<SketchupApi::IModel>& Model() const { return m_model; }
    // Set by the set when the host's active model becomes or stops being this one.
    void SetActive(bool active);
    bool Active() const { return m_active; }
    ModelObserver& Observer() { return m_modelObserver; }
    WorldExport::ModifyableWorldTree& Tree() { return m_tree; }
    // None without the host (a model that follows no camera).
    ActiveSectionPlaneObserver* SectionPlane() { return m_sectionPlane.get(); }
    MaterialToolObserver* MaterialTool() { return m_materialTool.get(); }
    SceneObserver* Scenes() { return m_sceneObserver.get(); }
    // None without an interaction provider to report placement failures.
    Assets::IAssetsPLUGIN* AssetsHandler() { return m_assetManager ? &m_assetsHandler : nullptr; }
    ViewportInformationProvider* Viewport() { return m_viewport.get(); }
    ActivePageObserver* PageObserver() { return m_pageObserver.get(); }
    // The material parsers of exports and of the material editor's package import.
    Export::SketchupMaterialParser& MaterialParser() { return m_materialParser; }
    Export::SketchupMaterialParser& PackageMaterialParser() { return m_packageMaterialParser; }
    // The objects panel's and the material editor's targets in this model; none without them.
    CustomObjects::ICustomObjectsPLUGIN* CustomObjectsHandler() { return m_editors.customObjects.get(); }
    Materials::IMaterialsPLUGIN* MaterialEditor() { return m_editors.materials.get(); }

    // What the editors build on: this model's services and the senders it was given.
    ILogger& Logger() { return m_logger; }
    const CameraFollow& Follow() const { return m_cameraFollow; }
    // The host as this model's collaborators see it; none without the host.
    ModelSketchup* ModelHost() { return m_modelHost.get(); }
    RendererApi::IVistrelInstance& Instance() { return m_instance; }
    WorldTransfer::IVistrelView& View() { return m_view; }
    WorldExport::ModifyableMaterialsCollection& ExportedMaterials() { return m_materials; }
    Export::SketchupTextureCache& TextureCache() { return m_textureCache; }
    Export::SketchupTextureParser& TextureParser() { return m_textureParser; }
    Export::SketchupMaterialAttributeSerializer& MaterialAttributes() { return m_materialAttributes; }
    Export::SketchupLightAttributesSerializer& LightAttributes() { return m_lightAttributes; }
    FileSystem::NativeFileSystemProvider& Files() { return m_files; }

private:
    void clearApplicationWorld();
    void followCamera(bool rendered);
    // What the application shows beside the world once it has it: the host's camera (again: a
    // preset applied since the views were reported has its own projection), the model's sun and
    // the viewport's shape (from then on followed as they change).
    void sendViewState();
    // The active section plane to the renderer; an application that is only starting is told of
    // none only when it was told of one before.
    void applySectionPlane(bool starting);
    ViewManagement::IViewManagementVISTREL* viewManagement() const
    {
        return m_cameraFollow.viewManagement ? m_cameraFollow.viewManagement() : nullptr;
    }

    void observeHost(SketchupApi::ISketchup& realHost);

    bool m_rendered = false;
    bool m_active = false;
    std::shared_ptr<SketchupApi::IModel> m_model;
    std::string m_name;
    ILogger& m_logger;
    ProgressFactory m_progressFactory;
    ModelVistrelInstance m_instance;
    ModelLiveUpdatesState m_liveUpdates;
    WorldExport::ModifyableWorldTree m_tree;
    WorldExport::ModifyableMaterialsCollection m_materials;
    FileSystem::NativeFileSystemProvider m_files;
    Export::TextureDirectories m_textureDirectories;
    EditTransformCache m_editTransforms;
    Export::SketchupLightAttributesSerializer m_lightAttributes;
    Export::AssetAttributeSerializer m_assetAttributes{m_logger};
    Export::SketchupProxyAttributesSerializer m_proxyAttributes{m_files};
    Export::SketchupMaterialAttributeSerializer m_materialAttributes{m_logger};
    Export::SketchupExportIdGenerator m_ids;
    Materials::Textures::AlphaMaskExtractor m_alphaMasks;
    Export::SketchupTextureManager m_textureNames;
    Export::SketchupTextureCache m_textureCache{m_files, m_textureDirectories, m_textureNames};
    Export::SketchupTextureParser m_textureParser{m_logger, m_files, m_ids, m_textureCache, m_alphaMasks};
    Export::SketchupMaterialParser m_materialParser{m_alphaMasks,         m_files,        m_ids,   m_textureParser,
                                                    m_materialAttributes, m_textureCache, m_logger};
    Export::SketchupMaterialPackageTextureParser m_packageTextureParser{m_logger, m_files, m_ids, m_textureCache,
                                                                        m_alphaMasks};
    Export::SketchupMaterialParser m_packageMaterialParser{
        m_alphaMasks, m_files, m_ids, m_packageTextureParser, m_materialAttributes, m_textureCache, m_logger};
    Export::SketchupGeometryParser m_geometry{m_editTransforms, m_lightAttributes, m_assetAttributes, m_ids, m_logger};
    // Shares the logger and file system this model holds (no ownership: the model outlives it).
    IO::IesLightCache m_iesProfiles{
        std::shared_ptr<ILogger>(std::shared_ptr<ILogger>(), &m_logger),
        std::shared_ptr<FileSystem::IFileSystemProvider>(std::shared_ptr<FileSystem::IFileSystemProvider>(), &m_files)};
    WorldTransfer::VistrelView m_view{m_instance, m_liveUpdates, m_logger, &m_iesProfiles};
    FullUpdate m_fullUpdate{m_geometry, m_instance, m_logger, m_materialParser, m_materials, m_view, m_tree};
    ProxyDefinitionObserver m_proxyDefinitions;
    Export::SketchupTransactionExecutor m_executor{m_geometry,        m_materialParser,   m_editTransforms,
                                                   m_lightAttributes, &m_proxyAttributes, &m_proxyDefinitions};
    ModelObserver m_modelObserver{m_executor, m_tree, m_materials, m_view, m_logger, m_instance, m_editTransforms};
    CameraFollow m_cameraFollow;
    // Goes after everything registered through it: its timers and page observers go with it.
    std::unique_ptr<ModelSketchup> m_modelHost;
    std::unique_ptr<ViewObserver> m_viewObserver;
    std::unique_ptr<ShadowInfoObserver> m_shadowInfoObserver;
    std::unique_ptr<ActiveSectionPlaneObserver> m_sectionPlane;
    std::unique_ptr<MaterialToolObserver> m_materialTool;
    XSystem::PropertyChangedEventHandler<ActiveSectionPlaneObserverProperties>::Listener m_sectionPlaneListener;
    XSystem::EventHandler<XSystem::EventArgs>::Listener m_startedListener;
    Assets::Placement::AssetPlacementController m_assetPlacement;
    XSystem::EventHandler<const Assets::Placement::AssetPlacementCompletionEventArgs>::Listener m_placementListener;
    ModelAssetsPLUGIN m_assetsHandler{m_assetPlacement};
    std::unique_ptr<Assets::VistrelAssetManager> m_assetManager;
    std::unique_ptr<SceneObserver> m_sceneObserver;
    std::unique_ptr<ActivePageObserver> m_pageObserver;
    std::unique_ptr<ViewportInformationProvider> m_viewport;
    XSystem::PropertyChangedEventHandler<Renderer::ICameraSyncStateProperties>::Listener m_cameraSyncListener;
    // Last: made after, and gone before, everything they may use.
    ModelEditors m_editors;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
