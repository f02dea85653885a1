#pragma once

// The set of open host models: one entry per model, the host's active one and the rendered one
// (at most one). It is the host's application observer; the plug-in object uses it for the start
// command and the model-choice menu. Closed models are dropped by a 0.01 s host timer; when the
// rendered one goes, the render window is closed. Main thread only.

#include "RenderModel.h"
#include "RenderModelsAssetsPLUGIN.h"
#include "RenderModelsCustomObjectsPLUGIN.h"
#include "RenderModelsMaterialsPLUGIN.h"
#include "RenderModelsViewManagementPLUGIN.h"

#include "api/ISketchup.h"
#include "callbacks/RubyProxy.h"
#include "plugin/IRenderModels.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Vistrel::Sketchup::Plugin::Observers {

class RenderModels final : public IRenderModels, public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IAppObserver> {
public:
    using ModelPtr = std::shared_ptr<SketchupApi::IModel>;

    // closeMainView closes the render window; it may be empty. editors makes each entry's
    // custom-objects handler and material editor; without it their requests are dropped.
    RenderModels(ILogger& logger, SketchupApi::ISketchup& host, RendererApi::IVistrelInstance& instance,
                 WorldTransfer::ILiveUpdatesState& liveUpdates, RenderModel::ProgressFactory progressFactory,
                 std::function<void()> quit, std::function<void()> closeMainView,
                 CameraFollow cameraFollow = CameraFollow(), ModelEditorsFactory editors = {});
    ~RenderModels() override;

    SketchupApi::IAppObserver& AppObserver() override { return *this; }
    void EnsureStartedAndExecuteFullUpdate(Gui::IProgressInfo& progress) override;
    bool EnsureActiveModelIsRendered() override;
    std::pair<std::vector<std::string>, int> GetValidModelNamesAndIndex() override;
    void SetRenderedModelIndex(int position) override;
    void setActiveModel(ModelPtr model) override;

    ViewManagement::IViewManagementPLUGIN* ViewManagementHandler() override { return &m_viewManagement; }
    CustomObjects::ICustomObjectsPLUGIN* CustomObjectsHandler() override { return &m_customObjects; }
    Assets::IAssetsPLUGIN* AssetsHandler() override { return &m_assets; }
    Materials::IMaterialsPLUGIN* MaterialsHandler() override { return &m_materials; }

    void OnActivateModel(ModelPtr model) override;
    void OnNewModel(ModelPtr model) override;
    void OnOpenModel(ModelPtr model) override;
    void OnQuit() override;

    std::shared_ptr<RenderModel> AppendModel(const ModelPtr& model);
    // The asset handler of the host's active model, made the active entry first; none without one.
    Assets::IAssetsPLUGIN* ActiveAssetsPLUGIN();
    CustomObjects::ICustomObjectsPLUGIN* ActiveCustomObjectsPLUGIN();
    Materials::IMaterialsPLUGIN* ActiveMaterialsPLUGIN();
    // Remembered for models opened later and passed to every model's material editor.
    void SetImportedTexturesPath(const std::string& path);
    void updateValidModels();
    std::shared_ptr<RenderModel> RenderedEntry() const { return m_rendered.lock(); }
    std::shared_ptr<RenderModel> ActiveEntry() const { return m_active.lock(); }
    const std::vector<std::shared_ptr<RenderModel>>& Entries() const { return m_entries; }

    // "Untitled", then "Untitled <n>" one above the highest number in use.
    static std::string UntitledName(const std::vector<std::string>& namesInUse);

private:
    std::shared_ptr<RenderModel> activeEntryOfHost();
    void ensureModelIsRendered(const std::shared_ptr<RenderModel>& entry);
    static bool same(const ModelPtr& a, const ModelPtr& b) { return a && b && a->Equals(*b); }

    ILogger& m_logger;
    SketchupApi::ISketchup& m_host;
    RendererApi::IVistrelInstance& m_instance;
    WorldTransfer::ILiveUpdatesState& m_liveUpdates;
    RenderModel::ProgressFactory m_progressFactory;
    std::function<void()> m_quit;
    std::function<void()> m_closeMainView;
    std::vector<std::shared_ptr<RenderModel>> m_entries;
    std::weak_ptr<RenderModel> m_rendered;
    std::weak_ptr<RenderModel> m_active;
    CameraFollow m_cameraFollow;
    ModelEditorsFactory m_editors;
    std::optional<std::string> m_importedTexturesPath;
    int m_validityTimer = 0;
    RenderModelsViewManagementPLUGIN m_viewManagement{m_logger, *this};
    RenderModelsAssetsPLUGIN m_assets{*this, m_logger};
    RenderModelsCustomObjectsPLUGIN m_customObjects{*this};
    RenderModelsMaterialsPLUGIN m_materials{*this, m_logger};
};

} // namespace Vistrel::Sketchup::Plugin::Observers
