#include "scenes/SceneObserver.h"

#include "scenes/SceneStoredForms.h"

#include "api/IPage.h"
#include "localization/Localization.h"
#include "plugin/ScenarioMode.h"

#include <algorithm>
#include <stdexcept>

namespace Vistrel::Sketchup::Plugin::Observers {

namespace {

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

SceneObserver::SceneObserver(SketchupApi::ISketchup& host, ILogger& logger,
                             const Renderer::ICameraSyncState& cameraSync, ViewObserver::Sender sender,
                             HostTaskRunner hostTasks, std::function<bool()> isActiveModel,
                             std::shared_ptr<SketchupApi::IModel> model)
    : m_host(host)
    , m_model(model ? std::move(model) : host.ActiveModel())
    , m_cameraSync(cameraSync)
    , m_embeddedData(host, logger)
    , m_sender(std::move(sender))
    , m_hostTasks(std::move(hostTasks))
    , m_isActiveModel(std::move(isActiveModel))
    , m_logger(logger)
{
    std::string name = m_model->Title();
    if (name.empty()) {
        name = Localization::Miscellaneous::Untitled_Name();
    }
    m_document = std::make_shared<SketchupDocument>(name, m_model->Path());
    std::weak_ptr<bool> alive = m_alive;
    m_timer = m_host.RegisterTimer(
        [this, alive] {
            if (!alive.expired()) {
                UpdateScenes();
            }
        },
        Plugin::ScenarioMode::pollSeconds(), true);
    m_model->AddObserver(static_cast<SketchupApi::IModelObserver&>(*this));
    if (const auto pages = m_model->Pages()) {
        pages->AddObserver(static_cast<SketchupApi::IPagesObserver&>(*this));
    }
}

SceneObserver::~SceneObserver()
{
    m_alive.reset();
    if (m_timer > 0) {
        m_host.StopTimer(m_timer);
    }
    if (!m_model->Valid()) {
        return;
    }
    try {
        m_model->RemoveObserver(static_cast<SketchupApi::IModelObserver&>(*this));
        if (const auto pages = m_model->Pages()) {
            pages->RemoveObserver(static_cast<SketchupApi::IPagesObserver&>(*this));
        }
    } catch (...) {
        // Best effort: the proxies have already cut the host's tie to this object.
    }
}

ViewManagement::Document SceneObserver::documentRecord() const
{
    return {m_document->GetId(), m_document->Name, m_document->FilePath, true};
}

void SceneObserver::sendSun(const ViewManagement::SunPosition& sun)
{
    if (auto* panel = sender()) {
        panel->syncSunPosition(sun);
    }
}

void SceneObserver::sendDocument()
{
    const std::string id = m_document->GetId();
    m_logger.Log(LogLevel::Info, "Send: addDocument " + id + ", (" + std::to_string(id.size()) + ")");
    if (auto* panel = sender()) {
        panel->addDocument(documentRecord());
    }
    m_logger.Log(LogLevel::Info, "Send: selectDocument " + id);
    if (auto* panel = sender()) {
        panel->selectDocument(id);
    }
}

std::vector<SceneObserver::StoredPreset> SceneObserver::loadPresets(std::optional<std::string>& activePresetId)
{
    std::vector<StoredPreset> presets;
    for (const auto& object : m_embeddedData.Settings->GetAllStoredData(m_document)) {
        const std::string& id = object.identifier.id;
        try {
            const auto preset = SceneStoredForms::ReadPreset(object.data);
            if (!preset) {
                continue;
            }
            if (id == ActivePresetStorageId) {
                activePresetId = SceneStoredForms::ReadActivePresetId(object.data);
            } else {
                presets.push_back({id, preset->first, preset->second});
            }
        } catch (const std::exception& error) {
            m_logger.Log(LogLevel::Error, std::string("Exception ") + error.what() + " for preset " + inQuotes(id)
                                              + " with data:\n>" + object.data + "<");
        }
    }
    return presets;
}

void SceneObserver::choosePreset(const std::vector<StoredPreset>& presets, std::optional<std::string>& activePresetId)
{
    auto* panel = sender();
    if (presets.empty() || !activePresetId) {
        m_logger.Log(LogLevel::Info, "Send: ViewManagementVISTREL::createDefaultPreset()");
        m_awaitingDefaultPreset = true;
        m_camerasAtDefaultRequest = camerasSent();
        if (panel) {
            panel->createDefaultPreset();
        }
        return;
    }
    const bool known = std::any_of(presets.begin(), presets.end(),
                                   [&](const StoredPreset& preset) { return preset.id == *activePresetId; });
    if (known) {
        m_logger.Log(LogLevel::Info, "Send: ViewManagementVISTREL::syncPreset(" + *activePresetId + ")");
        if (panel) {
            panel->syncPreset(*activePresetId);
        }
        return;
    }
    m_logger.Log(LogLevel::Error, "No preset found for ActivePresetId = " + inQuotes(*activePresetId));
    activePresetId.reset();
}

SceneObserver::StoredViews SceneObserver::loadViews()
{
    StoredViews stored;
    for (const auto& object : m_embeddedData.Views->GetAllStoredData(m_document)) {
        const std::string& id = object.identifier.id;
        try {
            bool missing = false;
            auto record = SceneStoredForms::ReadView(object.data, missing);
            if (missing) {
                m_logger.Log(LogLevel::Error, "Missing \"VistrelView\" property for view " + inQuotes(id));
            } else if (record) {
                stored[id] = std::move(*record);
            }
        } catch (const std::exception& error) {
            m_logger.Log(LogLevel::Error, std::string("Exception ") + error.what() + " for view " + inQuotes(id)
                                              + " with data:\n>" + object.data + "<");
        }
    }
    return stored;
}

void SceneObserver::SetRendered(bool rendered, HostCamera camera)
{
    m_rendered = rendered;
    if (!rendered) {
        return;
    }
    m_awaitingDefaultPreset = false;
    m_camera = std::move(camera);
    sendDocument();
    if (m_camera.send) {
        m_camera.send();
    }
    std::optional<std::string> activePresetId;
    const std::vector<StoredPreset> presets = loadPresets(activePresetId);
    for (const auto& preset : presets) {
        m_logger.Log(LogLevel::Info, "Send: ViewManagementVISTREL::addPreset(" + preset.id + ")");
        if (auto* panel = sender()) {
            panel->addPreset({preset.id, preset.name, preset.data});
        }
    }
    choosePreset(presets, activePresetId);
    const StoredViews stored = loadViews();
    m_activeScene.reset();
    m_scenes.clear();
    Update(m_model->Pages(), nullptr, &stored);
    if (!presets.empty() && !activePresetId) {
        std::string id = presets.front().id;
        if (m_activeScene) {
            const auto link = m_presetLinks.find(m_activeScene);
            if (link != m_presetLinks.end()) {
                id = link->second.second;
            }
        }
        m_logger.Log(LogLevel::Info, "Send: ViewManagementVISTREL::syncPreset(" + id + ")");
        if (auto* panel = sender()) {
            panel->syncPreset(id);
        }
    }
}

// A stored record is adopted by the first scene of its name only, so that two pages of one name
// never share one view id.
void SceneObserver::adopt(const ScenePtr& scene, const StoredViews& stored, std::unordered_set<std::string>& adopted)
{
    for (const auto& [id, record] : stored) {
        if (record.Reference.Name != scene->Name() || adopted.count(id) != 0) {
            continue;
        }
        adopted.insert(id);
        scene->SetIdentifier(XSystem::Guid(id));
        if (record.Favorite && record.Favorite->IsFavorite) {
            m_favorites.insert(scene);
        }
        if (record.VisualSettings) {
            m_presetLinks[scene] = {record.VisualSettings->Name, record.VisualSettings->Identifier};
        }
        return;
    }
}

bool SceneObserver::isPending(const std::string& name) const
{
    return std::any_of(m_pendingViews.begin(), m_pendingViews.end(),
                       [&](const auto& pending) { return pending.second == name; });
}

void SceneObserver::Update(std::shared_ptr<SketchupApi::IPages> pages, std::shared_ptr<SketchupApi::IPage> select,
                           const StoredViews* stored)
{
    std::vector<ScenePtr> remaining = m_scenes;
    std::vector<ScenePtr> kept;
    std::unordered_set<std::string> adopted;
    bool created = false;
    for (const auto& page : pages ? pages->ToArray() : std::vector<std::shared_ptr<SketchupApi::IPage>>{}) {
        const auto found = std::find_if(remaining.begin(), remaining.end(),
                                        [&](const ScenePtr& scene) { return scene->Page()->Equals(*page); });
        if (found != remaining.end()) {
            const ScenePtr scene = *found;
            remaining.erase(found);
            if (stored) {
                adopt(scene, *stored, adopted);
            }
            if (scene->UpdateSketchupScene(stored != nullptr)) {
                ViewChanged(scene);
            }
            kept.push_back(scene);
            continue;
        }
        if (isPending(page->Name())) {
            continue;
        }
        const auto back = std::find_if(m_takenBack.begin(), m_takenBack.end(),
                                       [&](const ScenePtr& scene) { return scene->Page()->Equals(*page); });
        ScenePtr scene;
        if (back != m_takenBack.end()) {
            scene = *back;
            m_takenBack.erase(back);
            scene->UpdateSketchupScene(stored != nullptr);
        } else {
            scene = std::make_shared<Export::SketchupScene>(m_cameraSync, XSystem::Guid::NewGuid(), page, m_document);
        }
        if (stored) {
            adopt(scene, *stored, adopted);
        }
        kept.push_back(scene);
        created = true;
        if (m_rendered) {
            const ViewManagement::View view = makeView(scene);
            m_logger.Log(LogLevel::Info, "Send: addView " + view.Name + ", doc: " + view.DocumentId);
            // The view carries its sun: the renderer's sun stays the model's.
            if (auto* panel = sender()) {
                panel->addView(view);
            }
        }
    }
    for (const auto& scene : remaining) {
        if (m_rendered) {
            m_logger.Log(LogLevel::Info, "Send: deleteView " + scene->Identifier().ToString());
            if (auto* panel = sender()) {
                panel->deleteView(scene->Identifier().ToString());
            }
        }
        if (scene == m_activeScene) {
            m_activeScene.reset();
        }
        m_takenBack.push_back(scene);
    }
    m_scenes = std::move(kept);
    if (select) {
        selectScene(*select, false);
    } else if (created && !m_activeScene) {
        if (const auto selected = m_model->Pages()->SelectedPage()) {
            selectScene(*selected, false);
        }
    }
}

void SceneObserver::UpdateScenes()
{
    const std::vector<ScenePtr> scenes = m_scenes;
    for (const auto& scene : scenes) {
        if (!scene->UpdateSketchupScene(false)) {
            continue;
        }
        ViewChanged(scene);
        const auto model = scene->Page()->Model();
        const auto selected = model ? model->Pages()->SelectedPage() : nullptr;
        if (selected && selected->Equals(*scene->Page()) && m_cameraSync.SyncHostAppToVistrel()) {
            const auto camera = scene->GetCameraAsync(true);
            auto* panel = sender();
            if (panel) {
                panel->syncCameraProjection(camera.second);
            }
            m_logger.Log(LogLevel::Info, "Send: syncCameraPose");
            if (panel) {
                panel->syncCameraPose(camera.first);
            }
            ++m_pageCamerasSent;
            sendSun(scene->GetSunPositionAsync());
        }
    }
}

void SceneObserver::ViewChanged(const ScenePtr& scene)
{
    if (!m_rendered) {
        return;
    }
    const ViewManagement::View view = makeView(scene);
    m_logger.Log(LogLevel::Info, "Send: modifyView " + view.Name + ", doc: " + view.DocumentId);
    if (auto* panel = sender()) {
        panel->modifyView(view);
    }
}

void SceneObserver::SetSceneFromPage(const SketchupApi::IPage& page)
{
    selectScene(page, true);
}

std::optional<std::string> SceneObserver::linkedPreset(const ScenePtr& scene) const
{
    const auto link = m_presetLinks.find(scene);
    if (link == m_presetLinks.end()) {
        return std::nullopt;
    }
    return link->second.second;
}

void SceneObserver::selectScene(const SketchupApi::IPage& page, bool withPreset)
{
    if (!m_rendered || (m_activeScene && m_activeScene->Page()->Equals(page))) {
        return;
    }
    const auto found = std::find_if(m_scenes.begin(), m_scenes.end(),
                                    [&](const ScenePtr& scene) { return scene->Page()->Equals(page); });
    if (found == m_scenes.end()) {
        // A page that a request of the views panel is making gets its scene when it is made.
        if (isPending(page.Name())) {
            return;
        }
        throw std::runtime_error("Selection of nonexisting scene " + page.ToString());
    }
    m_activeScene = *found;
    const std::string id = m_activeScene->Identifier().ToString();
    m_logger.Log(LogLevel::Info, "Send: selectView " + m_activeScene->Name() + " " + id);
    if (auto* panel = sender()) {
        panel->selectView(id);
    }
    if (!withPreset) {
        return;
    }
    // Only a scene's own preset is named: the document's active one is in force in the application
    // already, and named again it would be applied once more over the host's camera projection.
    if (const auto preset = linkedPreset(m_activeScene)) {
        m_logger.Log(LogLevel::Info, "Send: ViewManagementVISTREL::syncPreset(" + *preset + ")");
        if (auto* panel = sender()) {
            panel->syncPreset(*preset);
        }
    }
}

SceneObserver::ScenePtr SceneObserver::findView(const std::string& id) const
{
    const auto found = std::find_if(m_scenes.begin(), m_scenes.end(),
                                    [&](const ScenePtr& scene) { return scene->Identifier().ToString() == id; });
    return found == m_scenes.end() ? nullptr : *found;
}

ViewManagement::View SceneObserver::makeView(const ScenePtr& scene)
{
    ViewManagement::View view;
    view.Id = scene->Identifier().ToString();
    view.Name = scene->Name();
    view.DocumentId = m_document->GetId();
    const auto camera = scene->GetCameraAsync(true);
    view.CameraPose = camera.first;
    view.VisualParams.camera = camera.second;
    view.VisualParams.sunPosition = scene->GetSunPositionAsync();
    const auto link = m_presetLinks.find(scene);
    if (link != m_presetLinks.end()) {
        view.VisualPresetId = link->second.second;
    }
    view.Favorite = m_favorites.count(scene) != 0;
    return view;
}

void SceneObserver::OnContentsModified(std::shared_ptr<SketchupApi::IPages> pages)
{
    Update(std::move(pages), nullptr, nullptr);
}

void SceneObserver::OnElementAdded(std::shared_ptr<SketchupApi::IPages> pages, std::shared_ptr<SketchupApi::IPage> page)
{
    Update(std::move(pages), std::move(page), nullptr);
}

void SceneObserver::OnElementRemoved(std::shared_ptr<SketchupApi::IPages> pages, std::shared_ptr<SketchupApi::IPage>)
{
    Update(std::move(pages), nullptr, nullptr);
}

void SceneObserver::OnPostSaveModel(std::shared_ptr<SketchupApi::IModel>)
{
    std::weak_ptr<bool> alive = m_alive;
    m_host.RegisterTimer(
        [this, alive] {
            if (alive.expired()) {
                return;
            }
            m_document->Name = m_model->Title();
            m_document->FilePath = m_model->Path();
            if (m_rendered) {
                m_logger.Log(LogLevel::Info, "Send: modifyDocument " + m_document->GetId());
                if (auto* panel = sender()) {
                    panel->modifyDocument(documentRecord());
                }
            }
            UpdateScenes();
        },
        0.0, false);
}

} // namespace Vistrel::Sketchup::Plugin::Observers
