/*
 * Ties one host model to the render application, sending its world, camera, sun and section plane
 * while the model is rendered. The constructor loads the model observer and, given a host and a
 * camera sync state, builds the observers that see the host through the model's own wrapper.
 * SetRendered flips the wrappers, restarts the views panel, sends the whole model and then the
 * view state; switching off clears the application's world first. When the application is started
 * later, EnsureStartedAndExecuteFullUpdate does the sending instead. The destructor switches off
 * whatever is still on.
 */
#include "RenderModel.h"

#include "Include/Shared/RendererApi/IVistrelWorldApi.h"
#include "api/IShadowInfo.h"
#include "api/IView.h"
#include "plugin/ScenarioMode.h"

namespace Vistrel::Sketchup::Plugin::Observers {

namespace {

// Whether a section plane was sent to the application in this host process: until then it has
// none (a setting it only takes from the plug-in).
bool& sectionPlaneSent()
{
    // One flag for the whole process, not one per RenderModel: a plane passed on by one model
    // still counts when another model is rendered at a later application start.
    static bool sent = false;
    return sent;
}

} // namespace

// Without both a host and a camera sync state the model can still be exported, but its host
// observers stay null, which is why later methods test m_viewObserver or m_sectionPlane first. The
// editors come last because their factory receives this object and may use everything built
// before.
RenderModel::RenderModel(ILogger& logger, RendererApi::IVistrelInstance& instance,
                         WorldTransfer::ILiveUpdatesState& liveUpdates, ProgressFactory progressFactory,
                         std::shared_ptr<SketchupApi::IModel> model, std::string name, const CameraFollow& cameraFollow,
                         const ModelEditorsFactory& editors)
    : m_model(std::move(model))
    , m_name(std::move(name))
    , m_logger(logger)
    , m_progressFactory(std::move(progressFactory))
    , m_instance(instance)
    , m_liveUpdates(liveUpdates)
    , m_editTransforms(logger)
    , m_cameraFollow(cameraFollow)
{
    m_modelObserver.Load(m_model);
    if (m_cameraFollow.host && m_cameraFollow.cameraSync) {
        m_modelHost = std::make_unique<ModelSketchup>(*m_cameraFollow.host, m_model);
        m_viewObserver = std::make_unique<ViewObserver>(*m_cameraFollow.cameraSync, *m_modelHost,
                                                        m_cameraFollow.viewManagement, logger);
        if (const auto view = m_model->ActiveView()) {
            view->AddObserver(*m_viewObserver);
        }
        m_shadowInfoObserver = std::make_unique<ShadowInfoObserver>(m_cameraFollow.viewManagement, logger);
        if (const auto shadows = m_model->ShadowInfo()) {
            shadows->AddObserver(*m_shadowInfoObserver);
        }
        observeHost(*m_cameraFollow.host);
    }
    if (editors) {
        m_editors = editors(*this);
    }
}

// Dereferences m_modelHost and the camera sync state without a test, so it may only run inside the
// constructor's check for both, after the wrapper is made.
void RenderModel::observeHost(SketchupApi::ISketchup& realHost)
{
    // The model's collaborators see the host through the model's own wrapper.
    SketchupApi::ISketchup& host = *m_modelHost;
    m_sectionPlane = std::make_unique<ActiveSectionPlaneObserver>(host, m_logger, m_liveUpdates, m_model);
    m_sectionPlaneListener = [this](auto&) { applySectionPlane(false); };
    m_sectionPlane->PropertyChanged.AddListener(&m_sectionPlaneListener);
    m_startedListener = [this](auto&) { applySectionPlane(true); };
    m_instance.Started.AddListener(&m_startedListener);
    m_materialTool = std::make_unique<MaterialToolObserver>(host, m_model);
    if (m_cameraFollow.interaction) {
        m_assetManager = std::make_unique<Assets::VistrelAssetManager>(
            host, *m_cameraFollow.interaction, m_assetPlacement, &Export::AssetAttributeSerializer::WriteTo);
    }
    m_placementListener = [this](const Assets::Placement::AssetPlacementCompletionEventArgs& args) {
        // Fetched when a placement completes, not when the listener is made. A missing sender or a
        // failed placement leaves the asset library unopened.
        IWindowManagement* windows = m_cameraFollow.windowManagement ? m_cameraFollow.windowManagement() : nullptr;
        if (args.Success && windows) {
            windows->openAssetLibrary();
        }
    };
    m_assetPlacement.PlacementCompleted.AddListener(&m_placementListener);

    SceneObserver::HostTaskRunner tasks = m_cameraFollow.hostTasks;
    if (!tasks) {
        // The fallback queues the work as a one-shot timer of zero seconds and ignores the bool.
        // It captures the model's wrapper by reference, which holds because m_modelHost is
        // declared before m_sceneObserver and so is destroyed after it.
        tasks = [&host](std::function<void()> work, bool) { host.RegisterTimer(work, 0.0, false); };
    }
    m_sceneObserver = std::make_unique<SceneObserver>(
        host, m_logger, *m_cameraFollow.cameraSync, m_cameraFollow.viewManagement, std::move(tasks),
        [&realHost, this] {
            // The real host is asked here, not the wrapper. No active model counts as "not this
            // one".
            const auto active = realHost.ActiveModel();
            return active && active->Equals(*m_model);
        },
        m_model);
    m_pageObserver = std::make_unique<ActivePageObserver>(host, m_logger, m_executor, m_tree, m_view, m_materials,
                                                          *m_sceneObserver, m_model);
    host.AddFrameChangeObserver(*m_pageObserver);
    m_viewport = std::make_unique<ViewportInformationProvider>(host, m_cameraFollow.viewManagement);
    // The callback holds a bare this; registering it through the wrapper ties the repeating timer
    // to this model's lifetime.
    host.RegisterTimer([this] { m_viewport->UpdateAspectRatio(); }, Plugin::ScenarioMode::pollSeconds(), true);
    // Asking for camera sync rereads the scenes and sends the sun again.
    m_cameraSyncListener = [this](const auto& args) {
        if (args.Property != Renderer::ICameraSyncStateProperties::SyncHostAppToVistrelRequested) {
            return;
        }
        m_sceneObserver->UpdateScenes();
        ViewManagement::IViewManagementVISTREL* sender = viewManagement();
        const auto shadows = m_model->ShadowInfo();
        // The scenes are reread whether the request went on or off. The sun goes out only if the
        // request is now on and this model is rendered, so other open models listening to the same
        // state do not send theirs.
        if (m_rendered && sender && shadows && m_cameraFollow.cameraSync->SyncHostAppToVistrelRequested()) {
            ShadowInfoObserver::SendSun(*sender, *shadows);
        }
    };
    m_cameraFollow.cameraSync->PropertyChanged.AddListener(&m_cameraSyncListener);
}

// Both listeners end here. A change is passed on as it is, including a change to no plane. At a
// start, "no plane" is skipped while the flag is unset: a first start without a plane sends
// nothing, but once some model has passed one on, a later start without a plane does send none.
void RenderModel::applySectionPlane(bool starting)
{
    const auto plane = m_sectionPlane->ActiveSectionPlane();
    if (starting && !plane && !sectionPlaneSent()) {
        return;
    }
    if (plane) {
        sectionPlaneSent() = true;
    }
    m_view.ApplySectionPlane(plane);
}

// Active and rendered are independent: the host may work in one model while another is shown. The
// destructor reads m_active to learn whether the editors still need switching off.
void RenderModel::SetActive(bool active)
{
    m_active = active;
    if (m_materialTool) {
        m_materialTool->SetActiveModel(active);
    }
    if (m_editors.setActive) {
        m_editors.setActive(active);
    }
}

// The editors go off first, while all the services they build on still exist. Both switch-offs
// catch everything, since an exception leaving a destructor would end the process.
RenderModel::~RenderModel()
{
    if (m_active && m_editors.setActive) {
        try {
            m_editors.setActive(false);
        } catch (...) {
            m_logger.LogException(std::current_exception(), "Switching a closed model's editors off", LogLevel::Error);
        }
    }
    // m_sectionPlane is set when observeHost has run, so it also tells whether these listeners
    // were added. The camera sync state is not owned here, and a listener left on it would point
    // into this destroyed object.
    if (m_sectionPlane) {
        m_instance.Started.RemoveListener(&m_startedListener);
        m_sectionPlane->PropertyChanged.RemoveListener(&m_sectionPlaneListener);
        m_cameraFollow.cameraSync->PropertyChanged.RemoveListener(&m_cameraSyncListener);
    }
    if (m_rendered) {
        try {
            SetRendered(false);
        } catch (...) {
            m_logger.LogException(std::current_exception(), "Switching a closed model off", LogLevel::Error);
        }
    }
}

// Reads the path anew on each call, so a first save replaces the given name. For
// "C:\jobs\house.skp" the last separator is at index 7 and the result is "house.skp"; a path
// without a separator is returned whole.
std::string RenderModel::GetName()
{
    const std::string path = m_model->Path();
    if (!path.empty()) {
        const auto slash = path.find_last_of("/\\");
        m_name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return m_name;
}

void RenderModel::clearApplicationWorld()
{
    const auto scope = m_instance.BeginApiScope();
    RendererApi::IVistrelWorldApi* world = nullptr;
    if (scope->TryGetWorldApi(world)) {
        world->BeginUpdateWorld();
        world->ClearWorld();
        world->UpdateWorld();
        world->EndUpdateWorld();
    }
}

void RenderModel::followCamera(bool rendered)
{
    if (!m_viewObserver) {
        return;
    }
    m_viewObserver->SetRendered(rendered);
    m_shadowInfoObserver->SetRendered(rendered);
    // While the application is not running the viewport stays disabled; sendViewState enables it
    // once the world has been sent.
    m_viewport->SetEnabled(rendered && m_instance.IsRunning());
    ViewManagement::IViewManagementVISTREL* sender = viewManagement();
    if (!rendered) {
        m_sceneObserver->SetRendered(false);
        if (sender) {
            sender->clear();
            sender->setSyncHostAppToVistrelRequested(false);
        }
        return;
    }
    // The views panel starts afresh with this model: its document, the host's camera, then the
    // presets and the scenes. Switching off told the application that sync is off.
    if (sender) {
        sender->clear();
    }
    // The first callback tells whether cameras were sent, the second sends the host's camera, so
    // the scene observer can fit that step into its own order. Without an active view the second
    // does nothing.
    m_sceneObserver->SetRendered(true, {[this] { return m_viewObserver->CamerasSent(); },
                                        [this] {
                                            if (const auto view = m_model->ActiveView()) {
                                                m_viewObserver->UpdateCameraSync(*view, true);
                                            }
                                        }});
    if (sender && m_cameraFollow.cameraSync->SyncHostAppToVistrelRequested()) {
        sender->setSyncHostAppToVistrelRequested(true);
    }
}

// Tests its own conditions, so both full-update paths can call it unconditionally. They call it
// after the world is sent.
void RenderModel::sendViewState()
{
    if (!m_viewObserver || !m_rendered || !m_instance.IsRunning()) {
        return;
    }
    if (const auto view = m_model->ActiveView()) {
        m_viewObserver->UpdateCameraSync(*view, true);
    }
    ViewManagement::IViewManagementVISTREL* sender = viewManagement();
    const auto shadows = m_model->ShadowInfo();
    if (sender && shadows) {
        ShadowInfoObserver::SendSun(*sender, *shadows);
    }
    m_viewport->SetEnabled(true);
    m_viewport->UpdateAspectRatio();
}

// Asking for the current state returns at once, so a repeated call causes no second full update.
// m_rendered changes before the rest because sendViewState tests it at the end.
void RenderModel::SetRendered(bool rendered)
{
    if (rendered == m_rendered) {
        return;
    }
    m_rendered = rendered;
    if (!rendered) {
        // Must come before m_instance.SetRendered(false): the clear goes through that same
        // wrapper, which afterwards reports the application as not running.
        clearApplicationWorld();
    }
    m_instance.SetRendered(rendered);
    m_liveUpdates.SetRendered(rendered);
    followCamera(rendered);
    // When switching off, the wrapper now answers false and the block is skipped. When switching
    // on without a running application, the model is only marked as rendered and is sent at the
    // start command.
    if (m_instance.IsRunning()) {
        m_textureCache.ClearCache();
        const auto progress = m_progressFactory ? m_progressFactory() : nullptr;
        m_fullUpdate.ExecuteFullUpdateSingleThreaded(m_model);
        if (progress) {
            progress->Complete();
        }
        if (m_sectionPlane) {
            m_sectionPlane->OnActivateModel(m_model);
        }
        sendViewState();
    }
}

// A running application gets a full update and the progress is completed here; otherwise the
// progress object is handed to the start, which also does the first full update.
void RenderModel::EnsureStartedAndExecuteFullUpdate(Gui::IProgressInfo& progress)
{
    if (m_instance.IsRunning()) {
        m_fullUpdate.ExecuteFullUpdateSingleThreaded(m_model);
        progress.Complete();
    } else {
        m_fullUpdate.StartVistrelAndExecuteInitialFullUpdate(progress, m_model);
    }
    sendViewState();
}

} // namespace Vistrel::Sketchup::Plugin::Observers
