#include "views/ViewManagement.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <stdexcept>

#include "logging/Log.h"
#include "services/Dependency.h"
#include "services/DependencyManager.h"
#include "settings/VisualSettings.h"
#include "settings/VisualSettingsJson.h"
#include "text/Format.h"
#include "text/StringFunctions.h"
#include "state/ViewportInformationProvider.h"
#include "views/OneLineJson.h"

namespace Vistrel::ViewModel {

using Vistrel::ViewManagement::Camera;
using Vistrel::ViewManagement::CameraPose;
using Vistrel::ViewManagement::Document;
using Vistrel::ViewManagement::ExplicitSunPosition;
using Vistrel::ViewManagement::PlaceAndTimeSunPosition;
using Vistrel::ViewManagement::SunPosition;
using Vistrel::ViewManagement::View;
using Vistrel::ViewManagement::VisualPreset;

namespace {

bool finite(std::initializer_list<double> values)
{
    for (double const value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

// Why a pose is no camera place, or empty.
std::string poseProblem(CameraPose const& pose)
{
    auto const& p = pose.Position;
    auto const& q = pose.Orientation;
    if (!finite({p.x, p.y, p.z, q.x, q.y, q.z, q.w})) {
        return "a coordinate is not a finite number";
    }
    if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12) {
        return "the orientation has zero length";
    }
    return {};
}

bool isDefault(Camera const& camera)
{
    Camera const none;
    return camera.type == none.type && camera.FieldOfView.Angle == none.FieldOfView.Angle
           && camera.FieldOfView.Orientation == none.FieldOfView.Orientation && camera.OrthoWindow == none.OrthoWindow;
}

std::string cameraProblem(Camera const& camera)
{
    auto const& w = camera.OrthoWindow;
    if (!finite({camera.FieldOfView.Angle, w.x, w.y, w.z, w.w})) {
        return "a number is not finite";
    }
    bool const perspective = camera.type != Camera::Type::Orthographic;
    if (perspective && !(camera.FieldOfView.Angle > 0.0f && camera.FieldOfView.Angle < 3.14159265f)) {
        return "the field of view is not an angle between 0 and pi";
    }
    return {};
}

std::string sunProblem(SunPosition const& sun)
{
    if (auto const* given = std::get_if<ExplicitSunPosition>(&sun)) {
        return finite({given->Altitude, given->Azimuth}) ? std::string() : "an angle is not a finite number";
    }
    auto const& place = std::get<PlaceAndTimeSunPosition>(sun);
    if (!finite({place.Latitude, place.Longitude, place.NorthAngle})) {
        return "an angle is not a finite number";
    }
    // The local time must be a calendar date.
    std::int64_t local = 0;
    std::tm parts{};
    if (__builtin_add_overflow(place.LocalTime.Timestamp, std::int64_t(place.LocalTime.Offset), &local)
        || local > std::numeric_limits<std::time_t>::max() / 2) {
        return "the local time is beyond the calendar";
    }
    std::time_t const when = static_cast<std::time_t>(local);
    if (gmtime_r(&when, &parts) == nullptr || parts.tm_year > 100000) {
        return "the local time is beyond the calendar";
    }
    return {};
}

} // namespace

ViewManagement::ViewManagement(Vistrel::ViewManagement::IViewManagementPLUGIN* commLayer, IVisualHandler* visualHandler,
                               Settings::VisualSettings* settings, ViewportInformationProvider* viewportInfo)
    : m_plugin(commLayer)
    , m_visual(visualHandler)
    , m_settings(settings)
    , m_viewport(viewportInfo)
{
}

void ViewManagement::syncCameraPose(CameraPose const& pose)
{
    if (std::string const problem = poseProblem(pose); !problem.empty()) {
        Log::Warning("ViewManagement::syncCameraPose(): refused, {}", problem);
        return;
    }
    if (auto* view = viewSide()) {
        view->syncCameraPose(pose);
    }
    if (auto* plugin = handleCommLayer()) {
        plugin->syncCameraPose(pose);
    }
    if (IVisualHandler* visual = handleVisual()) {
        visual->setCameraPose(pose, false);
        logRendererCamera("syncCameraPose");
    }
}

void ViewManagement::syncCameraProjection(Camera const& camera)
{
    bool const current = isDefault(camera);
    if (std::string const problem = current ? std::string() : cameraProblem(camera); !problem.empty()) {
        Log::Warning("ViewManagement::syncCameraProjection(): refused, {}", problem);
        return;
    }
    m_presetApplied = false;
    Camera const shown = current ? currentCameraProjection() : camera;
    if (m_projectionHandler != nullptr) {
        m_projectionHandler->setProjection(static_cast<int>(shown.type));
    }
    if (auto* view = viewSide()) {
        view->syncCameraProjection(shown);
    }
    if (auto* plugin = handleCommLayer()) {
        plugin->syncCameraProjection(shown);
    }
    if (IPresetsHandler* presets = handlePresets()) {
        presets->showCameraParamsByCameraProjection();
    }
    if (IVisualHandler* visual = handleVisual()) {
        visual->setCameraProjection(shown);
        if (!current) {
            logRendererCamera("syncCameraProjection");
        }
    }
}

void ViewManagement::syncSunPosition(SunPosition const& sun)
{
    if (std::string const problem = sunProblem(sun); !problem.empty()) {
        Log::Warning("ViewManagement::syncSunPosition(): refused, {}", problem);
        return;
    }
    // A sun the person set in the application goes to the plug-in as well; one from the
    // plug-in does not go back to it.
    if (auto* view = viewSide()) {
        view->syncSunPosition(sun);
    }
    if (auto* plugin = handleCommLayer()) {
        plugin->syncSunPosition(sun);
    }
    if (IVisualHandler* visual = handleVisual()) {
        visual->setSunPosition(sun);
        Log::Information("ViewManagement::syncSunPosition(): the renderer's sun: {}",
                         OneLineJson(m_visual->getSunPosition()));
    }
}

void ViewManagement::setSyncHostAppToVistrelRequested(bool const& requested)
{
    // While the renderer follows the host's camera the main window's projection is locked.
    m_hostSync = requested;
    if (m_presetsHandler != nullptr) {
        m_presetsHandler->enableProjectionControl(!m_hostSync);
    }
    if (m_projectionHandler != nullptr) {
        m_projectionHandler->enableProjectionNavigation(!m_hostSync);
    }
}

void ViewManagement::setViewPortAspectRatio(Vistrel::ViewManagement::ViewAspectRatio const& ratio)
{
    if (!std::isfinite(ratio.aspectRatio) || ratio.aspectRatio <= 0.0) {
        Log::Warning("ViewManagement::setViewPortAspectRatio(): refused, the ratio is not a positive number: {}",
                     ratio.aspectRatio);
        return;
    }
    if (m_viewport != nullptr) {
        m_viewport->setAspectRatio(ratio.aspectRatio);
    }
    if (IPresetsHandler* presets = handlePresets()) {
        presets->updateOutputResolution();
    }
}

void ViewManagement::setPresetsHandler(IPresetsHandler* handler)
{
    m_presetsHandler = handler;
    if (handler != nullptr) {
        handler->enableProjectionControl(!m_hostSync);
    }
}

IViewHandler* ViewManagement::handleView() const noexcept
{
    return m_block == HandlerType::View || m_block == HandlerType::ViewAndCommLayer ? nullptr : m_viewHandler;
}

IPresetsHandler* ViewManagement::handlePresets() const noexcept
{
    return m_block == HandlerType::Presets ? nullptr : m_presetsHandler;
}

Vistrel::ViewManagement::IViewManagementPLUGIN* ViewManagement::handleCommLayer() const noexcept
{
    return m_block == HandlerType::None || m_block == HandlerType::ViewAndCommLayer ? nullptr : m_plugin;
}

CameraPose ViewManagement::currentCameraPose() const
{
    return m_visual != nullptr ? m_visual->getCameraPose() : CameraPose();
}

void ViewManagement::changeProjection(int state)
{
    using BasicTypes::ProjectionModes;
    m_settings->ProjectionMode.set(state == 0   ? ProjectionModes::Perspective
                                   : state == 1 ? ProjectionModes::TwoPointPerspective
                                                : ProjectionModes::Orthographic);
    if (IVisualHandler* visual = handleVisual()) {
        visual->projection(state == 0   ? ProjectionState::Perspective
                           : state == 1 ? ProjectionState::TwoPoint
                                        : ProjectionState::Orthographic);
    }
}

void ViewManagement::setProjectionNavigationHandler(IProjectionNavigationHandler* handler)
{
    m_projectionHandler = handler;
    if (handler != nullptr) {
        handler->enableProjectionNavigation(!isCameraSyncOn());
    }
}

Camera ViewManagement::currentCameraProjection() const
{
    return m_visual != nullptr ? m_visual->getCameraProjection() : Camera();
}

void ViewManagement::logRendererCamera(char const* operation) const
{
    Log::Information("ViewManagement::{}(): the renderer's camera pose: {}", operation,
                     OneLineJson(currentCameraPose()));
    Log::Information("ViewManagement::{}(): the renderer's projection: {}", operation,
                     OneLineJson(currentCameraProjection()));
}

namespace {

// Identifiers match when equal after ASCII lower-casing.
bool sameId(std::string const& a, std::string const& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

[[noreturn]] void missing(std::string const& text, std::string const& id)
{
    throw std::out_of_range(text + id);
}

template <class Record>
auto findRecord(std::vector<Record>& records, std::string const& id, std::string const& (*idOf)(Record const&))
{
    return std::find_if(records.begin(), records.end(), [&](Record const& record) { return sameId(idOf(record), id); });
}

// Copies `record` over the stored one of its identifier (found as `findRecord` does); a current
// record stays current under the identifier it now has.
template <class Record>
void replaceRecord(std::vector<Record>& records, Record const& record, std::string const& (*idOf)(Record const&),
                   std::optional<std::string>& current, char const* missingText)
{
    auto const found = findRecord(records, idOf(record), idOf);
    if (found == records.end()) {
        missing(missingText, idOf(record));
    }
    bool const wasCurrent = current && *current == idOf(*found);
    *found = record;
    if (wasCurrent) {
        current = idOf(*found);
    }
}

std::string const& documentId(Document const& document)
{
    return document.Id;
}

std::string const& presetId(VisualPreset const& preset)
{
    return preset.id;
}

bool samePose(CameraPose const& a, CameraPose const& b)
{
    return a.Position.x == b.Position.x && a.Position.y == b.Position.y && a.Position.z == b.Position.z
           && a.Orientation.x == b.Orientation.x && a.Orientation.y == b.Orientation.y
           && a.Orientation.z == b.Orientation.z && a.Orientation.w == b.Orientation.w;
}

} // namespace

// ---- Queries ------------------------------------------------------------------------------------

Document const& ViewManagement::currentDocument() const
{
    if (!m_currentDocument) {
        throw std::out_of_range("ViewManagement::currentDocument(): current document is not selected");
    }
    return document(*m_currentDocument);
}

VisualPreset const& ViewManagement::currentPreset() const
{
    if (!m_currentPreset) {
        throw std::out_of_range("ViewManagement::currentPreset(): current preset is not selected");
    }
    return preset(*m_currentPreset);
}

View const& ViewManagement::currentView() const
{
    if (!m_currentView) {
        throw std::out_of_range("ViewManagement::currentView(): current view is not selected");
    }
    return view(*m_currentView);
}

Document const& ViewManagement::document(std::string const& id) const
{
    auto const found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [&](Document const& document) { return sameId(document.Id, id); });
    if (found == m_documents.end()) {
        missing("ViewManagement::document(): not found documentId: ", id);
    }
    return *found;
}

VisualPreset const& ViewManagement::preset(std::string const& id) const
{
    auto const found = std::find_if(m_presets.begin(), m_presets.end(),
                                    [&](VisualPreset const& preset) { return sameId(preset.id, id); });
    if (found == m_presets.end()) {
        missing("ViewManagement::visualPreset(): not found visualPresetId: ", id);
    }
    return *found;
}

View const& ViewManagement::view(std::string const& id) const
{
    View const* found = findView(id);
    if (found == nullptr) {
        missing("ViewManagement::view(): not found viewId: ", id);
    }
    return *found;
}

bool ViewManagement::hasDocument(std::string const& id) const
{
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [&](Document const& document) { return sameId(document.Id, id); });
}

bool ViewManagement::hasPreset(std::string const& id) const
{
    return std::any_of(m_presets.begin(), m_presets.end(),
                       [&](VisualPreset const& preset) { return sameId(preset.id, id); });
}

bool ViewManagement::hasViews(std::string const& documentId) const
{
    return m_views.count(documentId) != 0;
}

bool ViewManagement::hasViews() const
{
    return m_currentDocument && hasViews(*m_currentDocument);
}

bool ViewManagement::hasViewAndDocument(std::string const& viewId) const
{
    View const* found = findView(viewId);
    return found != nullptr && hasDocument(found->DocumentId);
}

std::vector<View> ViewManagement::currentViews() const
{
    if (!m_currentDocument) {
        return {};
    }
    auto const entry = m_views.find(*m_currentDocument);
    return entry != m_views.end() ? entry->second : std::vector<View>();
}

bool ViewManagement::isViewNameExist(std::string const& name) const
{
    std::vector<View> const views = currentViews();
    return std::any_of(views.begin(), views.end(), [&](View const& view) { return view.Name == name; });
}

View const* ViewManagement::findView(std::string const& id) const
{
    for (auto const& [key, views] : m_views) {
        auto const found =
            std::find_if(views.begin(), views.end(), [&](View const& view) { return sameId(view.Id, id); });
        if (found != views.end()) {
            return &*found;
        }
    }
    return nullptr;
}

// ---- Documents ----------------------------------------------------------------------------------

void ViewManagement::clear()
{
    m_documents.clear();
    m_presets.clear();
    m_views.clear();
    m_currentDocument.reset();
    m_currentPreset.reset();
    m_currentView.reset();
    if (IVisualHandler* visual = handleVisual()) {
        visual->clear();
    }
    if (auto* view = viewSide()) {
        view->clear();
    }
    if (IPresetsHandler* presets = handlePresets()) {
        presets->clearPresets();
    }
    reportCurrentDocument();
    emit sigHasViews(false);
}

void ViewManagement::reportCurrentDocument() const
{
    if (m_currentDocumentHandler) {
        m_currentDocumentHandler(hasCurrentDocument() ? currentDocument().Name : std::string());
    }
}

void ViewManagement::addDocument(Document const& document)
{
    if (hasDocument(document.Id)) {
        missing("ViewManagement::addDocument(): document already exist: ", document.Id);
    }
    m_documents.push_back(document);
    if (auto* view = viewSide()) {
        view->addDocument(document);
    }
}

void ViewManagement::modifyDocument(Document const& document)
{
    replaceRecord(m_documents, document, &documentId, m_currentDocument,
                  "ViewManagement::modifyDocument(): document not exist: ");
    reportCurrentDocument();
    if (auto* view = viewSide()) {
        view->modifyDocument(document);
    }
}

void ViewManagement::deleteDocument(std::string const& id)
{
    if (auto const entry = m_views.find(id); entry != m_views.end()) {
        std::vector<std::string> ids;
        for (View const& view : entry->second) {
            ids.push_back(view.Id);
        }
        for (std::string const& viewId : ids) {
            deleteView(viewId);
        }
    }
    auto const found = findRecord(m_documents, id, &documentId);
    if (found == m_documents.end()) {
        missing("ViewManagement::removeDocument(): not found documentId: ", id);
    }
    bool const wasCurrent = m_currentDocument && *m_currentDocument == found->Id;
    if (wasCurrent) {
        m_currentDocument.reset();
    }
    m_documents.erase(found);
    if (wasCurrent) {
        reportCurrentDocument();
    }
    if (auto* view = viewSide()) {
        view->deleteDocument(id);
    }
    emit sigHasViews(hasViews());
}

void ViewManagement::selectDocument(std::string const& id)
{
    if (m_currentDocument && *m_currentDocument == id) {
        Log::Debug("ViewManagement::selectDocument() already selected id: {}", id);
        return;
    }
    Document const& selected = document(id);
    m_currentDocument = selected.Id;
    Log::Information("Select Document: {} ({})", selected.Name, selected.Id);
    DependencyManager::RegisterShared(std::make_shared<Document>(selected));
    reportCurrentDocument();
    if (auto* view = viewSide()) {
        view->selectDocument(id);
    }
    if (auto* plugin = handleCommLayer()) {
        plugin->selectDocument(id);
    }
    emit sigHasViews(hasViews());
}

// ---- Presets ------------------------------------------------------------------------------------

void ViewManagement::addPreset(VisualPreset const& preset)
{
    if (hasPreset(preset.id)) {
        missing("ViewManagement::addPreset(): preset already exist: ", preset.id);
    }
    m_presets.push_back(preset);
    if (auto* view = viewSide()) {
        view->addPreset(preset);
    }
    if (IPresetsHandler* presets = handlePresets()) {
        presets->addListPreset(preset);
    }
    if (auto* plugin = handleCommLayer()) {
        plugin->addPreset(preset);
    }
}

void ViewManagement::modifyPreset(VisualPreset const& preset)
{
    replaceRecord(m_presets, preset, &presetId, m_currentPreset, "ViewManagement::modifyPreset(): preset not exist: ");
    if (auto* view = viewPresetSide()) {
        view->modifyPreset(preset);
    }
    if (auto* plugin = handleCommLayer()) {
        plugin->modifyPreset(preset);
    }
}

void ViewManagement::deletePreset(std::string const& id)
{
    auto const found = findRecord(m_presets, id, &presetId);
    if (found == m_presets.end()) {
        missing("ViewManagement::deletePreset(): not found visualPresetId: ", id);
    }
    for (auto& [key, views] : m_views) {
        for (View& view : views) {
            if (view.VisualPresetId == id) {
                view.VisualPresetId.reset();
                View const unlinked = view;
                if (auto* panel = viewSide()) {
                    panel->modifyView(unlinked);
                }
                if (auto* plugin = handleCommLayer()) {
                    plugin->modifyView(unlinked);
                }
            }
        }
    }
    if (m_currentPreset && *m_currentPreset == found->id) {
        m_currentPreset.reset();
        m_presetApplied = false;
    }
    m_presets.erase(found);
    if (auto* view = viewPresetSide()) {
        view->deletePreset(id);
    }
    if (auto* plugin = handleCommLayer()) {
        plugin->deletePreset(id);
    }
}

void ViewManagement::createDefaultPreset()
{
    VisualPreset const created{CreateGuid(), "Custom Preset",
                               Settings::visualSettingsToPreset(Settings::VisualSettings())};
    bool const fromPlugin = m_block == HandlerType::None;
    addPreset(created);
    if (fromPlugin && m_plugin != nullptr) {
        m_plugin->addPreset(created);
    }
    syncPreset(created.id);
    if (fromPlugin && m_plugin != nullptr) {
        m_plugin->syncPreset(created.id);
    }
}

void ViewManagement::syncPreset(std::string const& id)
{
    if (m_currentPreset && *m_currentPreset == id && m_presetApplied) {
        Log::Debug("ViewManagement::syncPreset() already selected id: {}", id);
        return;
    }
    auto const found = findRecord(m_presets, id, &presetId);
    if (found == m_presets.end()) {
        Log::Error("ViewManagement::syncPreset(): not found presetId: {}", id);
        return;
    }
    m_currentPreset = found->id;
    m_presetApplied = true;
    if (m_settings == nullptr) {
        return;
    }
    Log::Debug("ViewManagement::syncPreset() start Settings update");
    // Bound controls write the settings back into the preset while they follow; the block of
    // the change under way is put back afterwards.
    HandlerType const block = m_block;
    std::string const data = found->data;
    m_applyingPreset = true;
    try {
        *m_settings = Settings::presetToVisualSettings(data);
    } catch (std::exception const& error) {
        Log::Warning("Can't parse input presets with id {}: Preset parser exception: {}", id, error.what());
        *m_settings = Settings::VisualSettings();
    }
    m_applyingPreset = false;
    m_block = block;
    auto orientation = Vistrel::ViewManagement::FieldOfViewOrientation::Horizontal;
    if (isCameraSyncOn()) {
        orientation = currentCameraProjection().FieldOfView.Orientation;
    }
    Log::Debug("isCameraSyncOn() = {}, orientation = {}", isCameraSyncOn(), static_cast<int>(orientation));
    m_settings->FieldOfViewOrientation = orientation;
    m_settings->ProjectionMode.raiseChangedEvent();
    m_settings->FieldOfView.raiseChangedEvent();
    Log::Debug("ViewManagement::syncPreset() finish Settings update");
    if (m_projectionHandler != nullptr) {
        auto const mode = m_settings->ProjectionMode.get();
        m_projectionHandler->setProjection(mode == BasicTypes::ProjectionModes::Perspective           ? 0
                                           : mode == BasicTypes::ProjectionModes::TwoPointPerspective ? 1
                                                                                                      : 2);
    }
    if (auto* view = viewSide()) {
        view->syncPreset(id);
    }
    if (auto* plugin = handleCommLayer()) {
        plugin->syncPreset(id);
    }
    if (IPresetsHandler* presets = handlePresets()) {
        presets->setActivePreset(id);
    }
}

// ---- Views --------------------------------------------------------------------------------------

void ViewManagement::checkViewLinks(View const& view, char const* operation) const
{
    if (!hasDocument(view.DocumentId)) {
        missing(Format("ViewManagement::{}(): not found view.DocumentId: ", operation), view.DocumentId);
    }
    if (view.VisualPresetId && !hasPreset(*view.VisualPresetId)) {
        missing(Format("ViewManagement::{}(): not found view.VisualPresetId: ", operation), *view.VisualPresetId);
    }
}

void ViewManagement::addView(View const& view)
{
    checkViewLinks(view, "addView");
    auto const entry = m_views.find(view.DocumentId);
    if (entry != m_views.end() && std::any_of(entry->second.begin(), entry->second.end(), [&](View const& stored) {
            return sameId(stored.Id, view.Id);
        })) {
        missing("ViewManagement::addView(): view.Id already exist: ", view.Id);
    }
    m_views[view.DocumentId].push_back(view);
    if (auto* panel = viewSide()) {
        panel->addView(view);
    }
    if (auto* plugin = handleCommLayer()) {
        plugin->addView(view);
    }
    emit sigHasViews(hasViews());
}

void ViewManagement::modifyView(View const& view)
{
    checkViewLinks(view, "modifyView");
    auto const entry = m_views.find(view.DocumentId);
    View* stored = nullptr;
    if (entry != m_views.end()) {
        auto const found = std::find_if(entry->second.begin(), entry->second.end(),
                                        [&](View const& candidate) { return sameId(candidate.Id, view.Id); });
        stored = found != entry->second.end() ? &*found : nullptr;
    }
    if (stored == nullptr) {
        missing("ViewManagement::modifyView(): view.Id not exist: ", view.Id);
    }
    bool const wasCurrent = m_currentView && *m_currentView == stored->Id;
    *stored = view;
    if (wasCurrent) {
        m_currentView = stored->Id;
    }
    if (auto* panel = viewSide()) {
        panel->modifyView(view);
    }
    if (auto* plugin = handleCommLayer()) {
        plugin->modifyView(view);
    }
    if (m_currentView && *m_currentView == view.Id) {
        applyCurrentView(false, false);
    }
}

void ViewManagement::deleteView(std::string const& id)
{
    for (auto& [key, views] : m_views) {
        auto const found =
            std::find_if(views.begin(), views.end(), [&](View const& view) { return sameId(view.Id, id); });
        if (found == views.end()) {
            continue;
        }
        if (m_currentView && *m_currentView == found->Id) {
            m_currentView.reset();
        }
        views.erase(found);
        if (auto* panel = viewSide()) {
            panel->deleteView(id);
        }
        emit sigHasViews(hasViews());
        return;
    }
    missing("ViewManagement::removeView(): not found viewId: ", id);
}

void ViewManagement::selectView(std::string const& id)
{
    if (m_currentView && *m_currentView == id) {
        Log::Debug("ViewManagement::selectView() already selected id: {}", id);
        return;
    }
    View const* selected = findView(id);
    if (selected == nullptr) {
        missing("ViewManagement::selectView(): not found viewId: ", id);
    }
    std::string const stored = selected->Id;
    std::optional<std::string> const linked = selected->VisualPresetId;
    std::string const documentId = selected->DocumentId;
    if (!m_currentDocument || *m_currentDocument != documentId) {
        try {
            selectDocument(documentId);
        } catch (std::out_of_range const&) {
            missing("ViewManagement::selectView(): not found documentId: ", documentId);
        }
    }
    m_currentView = stored;
    if (auto* panel = viewSide()) {
        panel->selectView(id);
    }
    if (auto* plugin = handleCommLayer()) {
        plugin->selectView(id);
    }
    if (!isCameraSyncOn() && linked) {
        syncPreset(*linked);
    }
}

void ViewManagement::applyCurrentView(bool withCamera, bool instant)
{
    Guard const guard = blockViewAndCommLayerHandler();
    if (!m_currentView) {
        return;
    }
    View const current = currentView();
    if (current.VisualPresetId && (!m_currentPreset || *m_currentPreset != *current.VisualPresetId)) {
        syncPreset(*current.VisualPresetId);
        if (IPresetsHandler* presets = handlePresets(); withCamera && presets != nullptr) {
            presets->setActivePreset(*current.VisualPresetId);
        }
    }
    if (handleVisual() == nullptr) {
        return;
    }
    if (withCamera && !samePose(current.CameraPose, currentCameraPose())) {
        m_visual->setCameraPose(current.CameraPose, !instant);
    }
    if (instant) {
        m_visual->setSunPosition(current.VisualParams.sunPosition);
    }
}

} // namespace Vistrel::ViewModel

#include "moc_ViewManagement.cpp"
