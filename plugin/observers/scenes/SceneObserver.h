#pragma once

// Keeps the views panel and the host's scenes (pages) of one model in step. While the model is
// rendered: announces the document, the stored visual presets and one view per page, sends page
// additions, removals, renames and camera changes as they happen (pages are reread every second,
// or at a scenario run's own poll period) and the document after a save. It carries out the panel's requests in the host: views become
// pages, presets and view records are kept in the model's stores, a chosen view becomes the
// host's selected page. Main thread only.

#include "scenes/SketchupDocument.h"
#include "scenes/SketchupEmbeddedData.h"
#include "scenes/SketchupScene.h"

#include "ViewObserver.h"

#include "api/IModel.h"
#include "api/IPages.h"
#include "Include/Shared/Link/IPlugin.h"
#include "views/VistrelViewData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vistrel::Sketchup::Plugin::Observers {

class SceneObserver final : public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IPagesObserver>,
                            public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IModelObserver>,
                            public ViewManagement::IViewManagementPLUGIN {
public:
    using ScenePtr = std::shared_ptr<Export::SketchupScene>;
    using StoredViews = std::map<std::string, VistrelViews::VistrelViewData>;
    // Runs work on a later tick of the host (the flag asks to give the host the focus back).
    using HostTaskRunner = std::function<void(std::function<void()>, bool)>;

    static constexpr const char* ActivePresetStorageId = "d8e4b713-533b-421b-8b11-a961385e4b37";

    // The rendered model's camera as the application is sent it: how many times it has gone, and
    // sending it (once more).
    struct HostCamera {
        std::function<std::uint64_t()> sent;
        std::function<void()> send;
    };

    // isActiveModel tells whether this observer's model is the host's active one.
    SceneObserver(SketchupApi::ISketchup& host, ILogger& logger, const Renderer::ICameraSyncState& cameraSync,
                  ViewObserver::Sender sender, HostTaskRunner hostTasks, std::function<bool()> isActiveModel,
                  std::shared_ptr<SketchupApi::IModel> model);
    ~SceneObserver();
    SceneObserver(const SceneObserver&) = delete;
    SceneObserver& operator=(const SceneObserver&) = delete;

    // Switching on sends the document, then the rendered model's camera (when given), the presets
    // and the views; switching off sends nothing.
    void SetRendered(bool rendered, HostCamera camera = {});
    // Brings the scene list in line with the pages; selects the page when one is given.
    void Update(std::shared_ptr<SketchupApi::IPages> pages, std::shared_ptr<SketchupApi::IPage> select,
                const StoredViews* stored);
    void UpdateScenes();
    void ViewChanged(const ScenePtr& scene);
    // Makes the page's scene the active view, as the host's selection of it, and names the
    // scene's own preset when it links to one; throws std::runtime_error for a page without scene.
    void SetSceneFromPage(const SketchupApi::IPage& page);
    ViewManagement::View makeView(const ScenePtr& scene);
    ScenePtr findView(const std::string& id) const;
    static void SetCameraPose(SketchupApi::ICamera& camera, const ViewManagement::CameraPose& pose)
    {
        SketchupViewParser::SetCameraPose(camera, pose);
    }

    const std::vector<ScenePtr>& Scenes() const { return m_scenes; }
    const ScenePtr& ActiveScene() const { return m_activeScene; }
    std::string DocumentId() const { return m_document->GetId(); }

    void OnContentsModified(std::shared_ptr<SketchupApi::IPages> pages) override;
    void OnElementAdded(std::shared_ptr<SketchupApi::IPages> pages, std::shared_ptr<SketchupApi::IPage> page) override;
    void OnElementRemoved(std::shared_ptr<SketchupApi::IPages> pages,
                          std::shared_ptr<SketchupApi::IPage> page) override;

    void OnActivePathChanged(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnPreSaveModel(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnPostSaveModel(std::shared_ptr<SketchupApi::IModel> model) override;
    void OnTransactionAbort(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionCommit(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionEmpty(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionRedo(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionStart(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionUndo(std::shared_ptr<SketchupApi::IModel>) override {}

    // The views panel's requests (SceneObserverRequests.cpp).
    void addPreset(const ViewManagement::VisualPreset& preset) override;
    void addView(const ViewManagement::View& view) override;
    void modifyView(const ViewManagement::View& view) override;
    void selectView(const std::string& id) override;
    void selectDocument(const std::string& id) override;
    void syncCameraPose(const ViewManagement::CameraPose& pose) override;
    void syncCameraProjection(const ViewManagement::Camera& camera) override;
    void syncSunPosition(const ViewManagement::SunPosition& position) override;
    void syncPreset(const std::string& id) override;
    void modifyPreset(const ViewManagement::VisualPreset& preset) override;
    void deletePreset(const std::string& id) override;

private:
    struct StoredPreset {
        std::string id;
        std::string name;
        std::string data;
    };

    ViewManagement::IViewManagementVISTREL* sender() const { return m_sender ? m_sender() : nullptr; }
    ViewManagement::Document documentRecord() const;
    void sendSun(const ViewManagement::SunPosition& sun);
    void sendDocument();
    // The active view becomes the page's; withPreset also names the scene's own preset.
    void selectScene(const SketchupApi::IPage& page, bool withPreset);
    // The preset the scene links to, if any.
    std::optional<std::string> linkedPreset(const ScenePtr& scene) const;
    std::vector<StoredPreset> loadPresets(std::optional<std::string>& activePresetId);
    void choosePreset(const std::vector<StoredPreset>& presets, std::optional<std::string>& activePresetId);
    StoredViews loadViews();
    void adopt(const ScenePtr& scene, const StoredViews& stored, std::unordered_set<std::string>& adopted);
    bool isPending(const std::string& name) const;
    void storePreset(const ViewManagement::VisualPreset& preset);
    // Stores every view's record inside the operation the caller has open.
    void UpdatePresetIfNeededAndSaveEmbeddedData(const ViewManagement::View& view);
    // Runs the change in one host operation, so that one undo takes it back whole (the page, its
    // camera and sun, and the views' records); an error aborts the operation and is thrown on.
    template <class Change>
    void inOneStep(Change&& change);
    Cad::EmbeddedData::DataObjectIdentifier settingsId(const std::string& id) const { return {m_document, id}; }

    SketchupApi::ISketchup& m_host;
    std::shared_ptr<SketchupApi::IModel> m_model;
    const Renderer::ICameraSyncState& m_cameraSync;
    std::shared_ptr<SketchupDocument> m_document;
    SketchupEmbeddedData m_embeddedData;
    ViewObserver::Sender m_sender;
    HostTaskRunner m_hostTasks;
    std::function<bool()> m_isActiveModel;
    std::vector<ScenePtr> m_scenes;
    // Scenes whose pages went (an undo takes a view back): a redo that brings a page back brings
    // its scene again, with its id, star and preset, as the model's records of it have them.
    std::vector<ScenePtr> m_takenBack;
    ScenePtr m_activeScene;
    ILogger& m_logger;
    std::unordered_set<ScenePtr> m_favorites;
    std::unordered_map<ScenePtr, std::pair<std::string, std::string>> m_presetLinks;
    std::vector<std::pair<std::string, std::string>> m_pendingViews;
    bool m_rendered = false;
    // Set while a default preset asked for has not come: the first preset added answers it.
    bool m_awaitingDefaultPreset = false;
    // The default preset that came, to be named back to the application unless it names it first.
    std::string m_defaultPresetToName;
    HostCamera m_camera;
    // The host's cameras sent: the rendered model's, and those of the selected page.
    std::uint64_t camerasSent() const { return (m_camera.sent ? m_camera.sent() : 0) + m_pageCamerasSent; }
    std::uint64_t m_pageCamerasSent = 0;
    // camerasSent() when the default preset was asked for.
    std::uint64_t m_camerasAtDefaultRequest = 0;
    int m_timer = 0;
    // Cleared when the observer goes, so work it handed to the host does nothing afterwards.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Vistrel::Sketchup::Plugin::Observers
