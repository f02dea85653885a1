// The views panel's requests to the scene observer: views become host pages with their camera
// and sun, presets and view records are kept in the model's stores, a chosen view becomes the
// host's selected page.
#include "scenes/SceneObserver.h"

#include "scenes/SceneStoredForms.h"

#include "api/ICamera.h"
#include "api/IOptionsManager.h"
#include "api/IPage.h"
#include "api/IPageOptionsProvider.h"
#include "api/IShadowInfo.h"
#include "localization/Localization.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace Vistrel::Sketchup::Plugin::Observers {

namespace {

// Pi, the radians in half a turn; applyProjection uses it to turn radians into degrees.
constexpr double HalfTurn = 3.141592653589793;

// Noon of 1 September 2017 in the process's time zone: the sun of a view that brings none.
DateTimeOffset defaultShadowTime()
{
    // The fields follow the C calendar: years count from 1900, so 2017 is stored as 117, and
    // months count from 0, so 8 is September. With tm_isdst at -1, mktime works out for itself
    // whether daylight saving applies on that day; a fixed 0 or 1 could move noon by an hour.
    std::tm noon{};
    noon.tm_year = 2017 - 1900;
    noon.tm_mon = 8;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    return DateTimeOffset{static_cast<std::int64_t>(std::mktime(&noon)), 0};
}

void applyProjection(SketchupApi::ICamera& camera, const ViewManagement::Camera& projection)
{
    if (projection.type == ViewManagement::Camera::Type::Orthographic) {
        camera.SetIsPerspective(false);
        // The height is the span between the window's z and w, divided by 0.0254: z = -1.27 and w
        // = 1.27 give 2.54 / 0.0254 = 100.
        camera.SetOrthographicHeight((projection.OrthoWindow.w - projection.OrthoWindow.z) / 0.0254);
    } else {
        camera.SetIsPerspective(true);
        // The angle arrives in radians and the host's camera gets degrees: 1.0472 / 3.14159 * 180
        // is about 60.
        camera.SetFov(projection.FieldOfView.Angle / HalfTurn * 180.0);
    }
}

// Selects the page at once, leaving the user's transition settings as they were.
void selectWithoutTransition(SketchupApi::IModel& model, const std::shared_ptr<SketchupApi::IPage>& page,
                             bool instantPage)
{
    // Both old values are read before anything is overwritten, because they are written back after
    // the selection. The page's own transition time is touched only with instantPage; otherwise
    // just the model-wide option is switched off and on again.
    const auto options = model.Options()->PageOptions();
    const bool showTransition = options->ShowTransition();
    options->SetShowTransition(false);
    const int transitionTime = instantPage ? page->TransitionTime() : 0;
    if (instantPage) {
        page->SetTransitionTime(0);
    }
    model.Pages()->SetSelectedPage(page);
    if (instantPage) {
        page->SetTransitionTime(transitionTime);
    }
    options->SetShowTransition(showTransition);
}

} // namespace

// Runs the change inside one host operation, so that its model edits undo together. An exception
// aborts the operation and travels on to the caller. The change must not open an operation of its
// own, which is why view records are written with StoreDataInOpenOperation rather than
// StoreDataAsync.
template <class Change>
void SceneObserver::inOneStep(Change&& change)
{
    m_model->StartOperation(Localization::SketchUp::EmbeddeData_SaveUndoStep_Name(), false);
    try {
        change();
    } catch (...) {
        m_model->AbortOperation();
        throw;
    }
    m_model->CommitOperation();
}

// Creates the page, sets its camera and sun, selects it, registers the scene and writes the
// records, all in one undo step. A request for another document or with a name already taken is
// logged and dropped before the model is touched.
void SceneObserver::addView(const ViewManagement::View& view)
{
    m_logger.Log(LogLevel::Info, "addView recieved " + view.Id + " : " + view.Name);
    if (view.DocumentId != m_document->GetId()) {
        m_logger.Log(LogLevel::Error, "Invalid document ID");
        return;
    }
    if (std::any_of(m_scenes.begin(), m_scenes.end(), [&](const ScenePtr& s) { return s->Name() == view.Name; })) {
        m_logger.Log(LogLevel::Error, "View name invalid");
        return;
    }
    // The entry is in place before AddPage runs and stays until the operation has been committed
    // or aborted, since the guard outlives the inOneStep call. The guard removes the last entry,
    // so whatever is pushed in between must be popped again first.
    m_pendingViews.emplace_back(view.Id, view.Name);
    // The pending entry goes however the request ends, so the name is not ignored for good.
    struct PendingGuard {
        std::vector<std::pair<std::string, std::string>>& pending;
        ~PendingGuard() { pending.pop_back(); }
    } guard{m_pendingViews};

    inOneStep([&] {
        const auto page = m_model->Pages()->AddPage(view.Name);
        const auto camera = page->Camera();
        const auto shadow = page->ShadowInfo();
        SetCameraPose(*camera, view.CameraPose);
        applyProjection(*camera, view.VisualParams.camera);
        // get_if gives null when the view holds another kind of sun position; such a view gets the
        // default time.
        if (const auto* placeAndTime =
                std::get_if<ViewManagement::PlaceAndTimeSunPosition>(&view.VisualParams.sunPosition)) {
            shadow->SetShadowTime(placeAndTime->LocalTime);
        } else {
            shadow->SetShadowTime(defaultShadowTime());
        }
        shadow->SetDisplayShadows(false);
        selectWithoutTransition(*m_model, page, false);

        const auto scene =
            std::make_shared<Export::SketchupScene>(m_cameraSync, XSystem::Guid(view.Id), page, m_document);
        // The scene joins m_scenes, and m_favorites where it applies, before the records are saved
        // at the end: the saving loop walks m_scenes and reads the star from m_favorites, so a
        // later insertion would miss this write.
        m_scenes.push_back(scene);
        // A view made a favourite as it is created keeps its star in its record.
        if (view.Favorite) {
            m_favorites.insert(scene);
        }
        if (m_rendered) {
            sendSun(scene->GetSunPositionAsync());
        }
        UpdatePresetIfNeededAndSaveEmbeddedData(view);
    });
}

// Updates the star, the name and the preset link of an existing view. An unknown id is only
// logged, while a deleted page or a name used by another view throws before the host operation
// starts.
void SceneObserver::modifyView(const ViewManagement::View& view)
{
    m_logger.Log(LogLevel::Info,
                 "modifyView recieved " + view.Id + " : " + view.Name + ", favorite: " + (view.Favorite ? "1" : "0"));
    const ScenePtr scene = findView(view.Id);
    if (!scene) {
        m_logger.Log(LogLevel::Error, "View not exist " + view.Id);
        return;
    }
    if (view.Favorite) {
        m_favorites.insert(scene);
    } else {
        m_favorites.erase(scene);
    }
    if (scene->Page()->IsDeleted()) {
        throw std::runtime_error("The given scene is no longer valid. " + scene->Page()->ToString());
    }
    // The scene itself is left out of the comparison, so a request that changes only the star or
    // the preset and repeats the current name passes.
    if (std::any_of(m_scenes.begin(), m_scenes.end(),
                    [&](const ScenePtr& other) { return other != scene && other->Name() == view.Name; })) {
        throw std::runtime_error("The given new name is already used by another view. " + view.Name);
    }
    inOneStep([&] {
        // The scene is renamed before the records are saved, because the saved text takes its name
        // from scene->Name().
        scene->SetName(view.Name);
        scene->Page()->SetName(view.Name);
        UpdatePresetIfNeededAndSaveEmbeddedData(view);
    });
}

void SceneObserver::selectView(const std::string& id)
{
    m_logger.Log(LogLevel::Info, "selectView recieved " + id);
    // Without an m_isActiveModel callback the check is skipped and the request is carried out.
    if (m_isActiveModel && !m_isActiveModel()) {
        return;
    }
    const ScenePtr scene = findView(id);
    if (!scene) {
        m_logger.Log(LogLevel::Error, "View doesn't exist " + id);
        return;
    }
    if (scene == m_activeScene) {
        return;
    }
    // Set before the selection runs, which may be later when m_hostTasks takes it. A second
    // request for the same view then ends at the comparison above instead of queuing another
    // selection.
    m_activeScene = scene;
    // The task captures the model and the page rather than this, so it uses no member of the
    // observer when it runs.
    auto select = [model = m_model, page = scene->Page()] { selectWithoutTransition(*model, page, true); };
    if (m_hostTasks) {
        m_hostTasks(select, true);
    } else {
        select();
    }
}

// Changes nothing for either outcome; an id other than the current document's is only logged.
void SceneObserver::selectDocument(const std::string& id)
{
    m_logger.Log(LogLevel::Info, "selectDocument recieved " + id);
    if (id != m_document->GetId()) {
        m_logger.Log(LogLevel::Error, "try to select invalid or inactive document ");
    }
}

void SceneObserver::syncCameraPose(const ViewManagement::CameraPose& pose)
{
    m_logger.Log(LogLevel::Debug, "syncCameraPose recieved [" + std::to_string(pose.Position.x) + ", "
                                      + std::to_string(pose.Position.y) + ", " + std::to_string(pose.Position.z)
                                      + "] (ignored)");
}

void SceneObserver::syncCameraProjection(const ViewManagement::Camera&)
{
    m_logger.Log(LogLevel::Debug, "syncCameraProjection recieved [] (ignored)");
}

void SceneObserver::syncSunPosition(const ViewManagement::SunPosition&)
{
    m_logger.Log(LogLevel::Debug, "syncSunPosition recieved [] (ignored)");
}

// Preset data that is no JSON comes from the other process: it is reported and nothing is stored.
void SceneObserver::storePreset(const ViewManagement::VisualPreset& preset)
{
    std::string text;
    try {
        // The text is built completely before the store is touched, so a preset stored earlier
        // under the same id keeps its value when the new data cannot be parsed.
        text = SceneStoredForms::PresetText(preset.name, preset.data);
    } catch (const std::exception& error) {
        m_logger.Log(LogLevel::Error,
                     "Visual preset " + preset.id + " not stored, its data is no JSON: " + error.what());
        return;
    }
    m_embeddedData.Settings->StoreDataAsync({settingsId(preset.id), text});
}

void SceneObserver::addPreset(const ViewManagement::VisualPreset& preset)
{
    m_logger.Log(LogLevel::Info, "addLinkedPreset id: " + preset.id + "; name: " + preset.name);
    m_logger.Log(LogLevel::Debug, "Data:\n " + preset.data);
    // An id already stored is only reported; the new text then replaces the old one.
    if (m_embeddedData.Settings->HasStoredData(settingsId(preset.id))) {
        m_logger.Log(LogLevel::Error, "Visual preset already exist and will be overritten: id: " + preset.id
                                          + " name: " + preset.name + "\n data: " + preset.data);
    }
    storePreset(preset);
    if (!m_awaitingDefaultPreset) {
        return;
    }
    // The default preset asked for: it becomes the document's active preset, and, unless the
    // application makes it current itself right after adding it, the application is told so on
    // the next tick (told again, it would apply the preset once more over the host's camera). An
    // application told so applies the preset: when the host's camera has gone to it since it was
    // asked for the preset, the camera goes again, so that it shows the host's view.
    m_awaitingDefaultPreset = false;
    m_embeddedData.Settings->StoreDataAsync(
        {settingsId(ActivePresetStorageId), SceneStoredForms::ActivePresetText(preset.id)});
    // Remembers which id still has to be announced. If syncPreset arrives with the same id before
    // the task below runs, it clears this value and the task sends nothing.
    m_defaultPresetToName = preset.id;
    std::weak_ptr<bool> alive = m_alive;
    auto answer = [this, alive, id = preset.id] {
        // The alive test must come first: once m_alive is gone, the short circuit keeps the task
        // from reading a member of a destroyed observer.
        if (alive.expired() || m_defaultPresetToName != id) {
            return;
        }
        m_defaultPresetToName.clear();
        m_logger.Log(LogLevel::Info, "Send: ViewManagementVISTREL::syncPreset(" + id + ")");
        if (auto* panel = sender()) {
            panel->syncPreset(id);
        }
        // The count from the time of the request is compared with the count now: 3 then and 4 now
        // means a camera went out in between, so it is sent again; 3 and 3 sends nothing.
        if (m_rendered && m_camera.send && camerasSent() != m_camerasAtDefaultRequest) {
            m_logger.Log(LogLevel::Info, "The host's camera goes again after the default preset");
            m_camera.send();
        }
    };
    if (m_hostTasks) {
        m_hostTasks(answer, false);
    } else {
        m_host.RegisterTimer(answer, 0.0, false);
    }
}

void SceneObserver::modifyPreset(const ViewManagement::VisualPreset& preset)
{
    m_logger.Log(LogLevel::Info, "modifyPreset " + preset.id + " " + preset.name);
    if (!m_embeddedData.Settings->HasStoredData(settingsId(preset.id))) {
        m_logger.Log(LogLevel::Error, "Visual preset do not exist and will be added: id: " + preset.id
                                          + "; name: " + preset.name + "\n data: " + preset.data);
    }
    storePreset(preset);
}

// Every view that links the deleted preset loses its link.
void SceneObserver::deletePreset(const std::string& id)
{
    m_logger.Log(LogLevel::Info, "deleteLinkedPreset " + id);
    if (!m_embeddedData.Settings->HasStoredData(settingsId(id))) {
        m_logger.Log(LogLevel::Error, "Try to delete none existing preset: " + id);
    }
    // The link's value is the pair {preset name, preset id}, so second.second is the id. erase
    // returns the following entry, which keeps the loop valid while it removes entries.
    for (auto link = m_presetLinks.begin(); link != m_presetLinks.end();) {
        link = link->second.second == id ? m_presetLinks.erase(link) : std::next(link);
    }
    m_embeddedData.Settings->DeleteDataAsync(settingsId(id));
}

void SceneObserver::syncPreset(const std::string& id)
{
    m_logger.Log(LogLevel::Debug, "syncPreset recieved : " + id);
    // The application has made this preset current by itself, so the task queued by addPreset must
    // not announce it again. Another id leaves the pending announcement in place.
    if (id == m_defaultPresetToName) {
        m_defaultPresetToName.clear();
    }
    m_embeddedData.Settings->StoreDataAsync(
        {settingsId(ActivePresetStorageId), SceneStoredForms::ActivePresetText(id)});
}

// Refreshes the link of the given view, then writes the records of all views. It must run inside
// an open host operation, as both callers do through inOneStep, because its writes open none.
void SceneObserver::UpdatePresetIfNeededAndSaveEmbeddedData(const ViewManagement::View& view)
{
    // A view that brings no preset id keeps the link it had.
    if (view.VisualPresetId) {
        const std::string& presetId = *view.VisualPresetId;
        const ScenePtr scene = findView(view.Id);
        // GetStoredData throws when the dictionary does not exist, so the presence check has to
        // come first.
        if (scene && m_embeddedData.Settings->HasStoredData(settingsId(presetId))) {
            const auto stored = m_embeddedData.Settings->GetStoredData(settingsId(presetId));
            std::optional<std::pair<std::string, std::string>> preset;
            try {
                preset = SceneStoredForms::ReadPreset(stored.data);
            } catch (const std::exception&) {
                // Text that cannot be parsed is treated like an object without a name: both are
                // logged below and leave the earlier link as it was.
                preset.reset();
            }
            if (preset) {
                m_presetLinks[scene] = {preset->first, presetId};
            } else {
                m_logger.Log(LogLevel::Error, "Invalid preset: " + presetId + " (Name undefined)");
            }
        }
    }
    // Every view is offered to the store, not just the changed one; the store skips a text it
    // already holds, so unchanged views cause no write.
    for (const auto& scene : m_scenes) {
        VistrelViews::VistrelViewData record(scene->Name());
        record.Favorite = VistrelViews::FavoriteState{};
        record.Favorite->IsFavorite = m_favorites.count(scene) != 0;
        const auto link = m_presetLinks.find(scene);
        if (link != m_presetLinks.end()) {
            // The id goes first here and the name second, the reverse of their order in
            // m_presetLinks.
            record.VisualSettings = VistrelViews::PresetSettingsSource(link->second.second, link->second.first);
        }
        // The key is the scene's identifier, not its name, so a renamed view overwrites its own
        // record.
        m_embeddedData.Views->StoreDataInOpenOperation(
            {{m_document, scene->Identifier().ToString()}, SceneStoredForms::ViewText(scene->Name(), record)});
    }
}

} // namespace Vistrel::Sketchup::Plugin::Observers
