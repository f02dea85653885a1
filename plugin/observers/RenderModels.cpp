/*
 * Tracks the host's open models and moves the active and rendered roles between them. m_entries is
 * the set's owning list while both roles are weak pointers, so a closed model normally loses its
 * roles when its entry is erased. Requests for the active model first prune closed models and then
 * ask the host again, instead of relying on the last activation event. Rendering changes hands by
 * switching the old entry off before the new one on, because all entries share one application.
 */
#include "RenderModels.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace Vistrel::Sketchup::Plugin::Observers {

RenderModels::RenderModels(ILogger& logger, SketchupApi::ISketchup& host, RendererApi::IVistrelInstance& instance,
                           WorldTransfer::ILiveUpdatesState& liveUpdates, RenderModel::ProgressFactory progressFactory,
                           std::function<void()> quit, std::function<void()> closeMainView, CameraFollow cameraFollow,
                           ModelEditorsFactory editors)
    : m_logger(logger)
    , m_host(host)
    , m_instance(instance)
    , m_liveUpdates(liveUpdates)
    , m_progressFactory(std::move(progressFactory))
    , m_quit(std::move(quit))
    , m_closeMainView(std::move(closeMainView))
    , m_cameraFollow(std::move(cameraFollow))
    , m_editors(std::move(editors))
{
    // The callback holds a bare this, so the timer id is kept and the destructor must stop it.
    m_validityTimer = m_host.RegisterTimer([this] { updateValidModels(); }, 0.01, true);
}

// Stops the timer first so that no prune can run on a half-destroyed set. The entries are cleared
// directly, not through updateValidModels, so closeMainView is not called.
RenderModels::~RenderModels()
{
    if (m_validityTimer > 0) {
        m_host.StopTimer(m_validityTimer);
    }
    m_active.reset();
    m_rendered.reset();
    m_entries.clear();
}

// Takes the highest number in use plus one and does not fill gaps. With "Untitled", "Untitled 4"
// and "Untitled 2", next goes 1, 2, 5 and stays 5, giving "Untitled 5"; an empty list gives
// "Untitled". A saved "Untitled 7.skp" does not count, because what follows the prefix is not all
// digits.
std::string RenderModels::UntitledName(const std::vector<std::string>& namesInUse)
{
    const std::string_view prefix = "Untitled ";
    long long next = 1;
    for (const auto& name : namesInUse) {
        // The clamp matters for names shorter than the nine-character prefix, where substr would
        // throw; they yield empty digits instead.
        const std::string_view digits = std::string_view(name).substr(std::min(name.size(), prefix.size()));
        if (name == "Untitled") {
            next = std::max(next, 2LL);
        } else if (name.starts_with(prefix) && !digits.empty() && digits.size() <= 9
                   && digits.find_first_not_of("0123456789") == std::string_view::npos) {
            // Numbers of more than nine digits are not ones this set gave out.
            next = std::max(next, std::stoll(std::string(digits)) + 1);
        }
    }
    return next == 1 ? std::string("Untitled") : "Untitled " + std::to_string(next);
}

// The model must not be null and should have no entry yet, as none is looked for here:
// EnsureActiveModelIsRendered checks beforehand and OnOpenModel erases the old entry. Pruning
// first keeps the names of closed models out of the numbering.
std::shared_ptr<RenderModel> RenderModels::AppendModel(const ModelPtr& model)
{
    updateValidModels();
    std::string name;
    const std::string path = model->Path();
    if (!path.empty()) {
        const auto slash = path.find_last_of("/\\");
        name = slash == std::string::npos ? path : path.substr(slash + 1);
    } else {
        std::vector<std::string> names;
        for (const auto& entry : m_entries) {
            names.push_back(entry->GetName());
        }
        name = UntitledName(names);
    }
    auto entry = std::make_shared<RenderModel>(m_logger, m_instance, m_liveUpdates, m_progressFactory, model, name,
                                               m_cameraFollow, m_editors);
    m_entries.push_back(entry);
    if (m_importedTexturesPath) {
        if (auto* editor = entry->MaterialEditor()) {
            editor->SetImportedTexturesPath(*m_importedTexturesPath);
        }
    }
    // Comes after the push_back, because setActiveModel searches m_entries and would otherwise
    // find no entry to activate.
    if (same(m_host.ActiveModel(), model)) {
        setActiveModel(m_host.ActiveModel());
    }
    return entry;
}

// Erasing an entry destroys it if nobody else holds it, and only then does m_rendered expire.
// Callers should therefore prune before they lock m_rendered: a shared pointer held across this
// call keeps the entry alive and the window open.
void RenderModels::updateValidModels()
{
    const bool wasRendered = !m_rendered.expired();
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [](const auto& entry) { return !entry->Model()->Valid(); }),
        m_entries.end());
    if (wasRendered && m_rendered.expired() && m_closeMainView) {
        m_closeMainView();
    }
}

// A model that is already active returns early, so its editors are not switched off and on again.
// Otherwise the old entry goes off before the new one goes on. A model without an entry leaves the
// set with no active one.
void RenderModels::setActiveModel(ModelPtr model)
{
    const auto active = m_active.lock();
    if (active) {
        if (model && same(active->Model(), model)) {
            return;
        }
        active->SetActive(false);
    }
    m_active.reset();
    if (!model) {
        // The material editor's list empties once when the last active model goes.
        Materials::IMaterialsVISTREL* panel = m_cameraFollow.materialsPanel ? m_cameraFollow.materialsPanel() : nullptr;
        if (active && panel) {
            panel->RetrieveEntries({});
        }
        return;
    }
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& entry) { return same(entry->Model(), model); });
    if (found != m_entries.end()) {
        (*found)->SetActive(true);
        m_active = *found;
    }
}

// An entry that is already rendered is left alone and not sent again. Use SetRendered on the entry
// directly only where m_rendered is kept in step, as OnOpenModel does.
void RenderModels::ensureModelIsRendered(const std::shared_ptr<RenderModel>& entry)
{
    const auto current = m_rendered.lock();
    if (current == entry) {
        return;
    }
    // Off before on: the application is cleared before the new model is sent.
    if (current) {
        current->SetRendered(false);
    }
    m_rendered = entry;
    entry->SetRendered(true);
}

// Returns false when the host has no active model with an entry; the rendered model then stays as
// it was.
bool RenderModels::EnsureActiveModelIsRendered()
{
    // A model the host opened before this set observed it has no entry yet: take it now.
    updateValidModels();
    const ModelPtr hostActive = m_host.ActiveModel();
    if (hostActive && hostActive->Valid() && std::none_of(m_entries.begin(), m_entries.end(), [&](const auto& e) {
            return same(e->Model(), hostActive);
        })) {
        AppendModel(hostActive);
    }
    setActiveModel(hostActive);
    if (const auto active = m_active.lock()) {
        ensureModelIsRendered(active);
        return true;
    }
    return false;
}

// Does not prune, since that would shift the positions a caller got from
// GetValidModelNamesAndIndex. With three entries 0 to 2 are accepted, while 3 or the "none
// rendered" index -1 throws.
void RenderModels::SetRenderedModelIndex(int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_entries.size()) {
        throw std::out_of_range("SetRenderedModelIndex: no model at " + std::to_string(position));
    }
    ensureModelIsRendered(m_entries[static_cast<std::size_t>(position)]);
}

std::pair<std::vector<std::string>, int> RenderModels::GetValidModelNamesAndIndex()
{
    updateValidModels();
    std::vector<std::string> names;
    // Stays -1 when no model is rendered, as a null pointer matches no entry.
    int index = -1;
    const auto rendered = m_rendered.lock();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        names.push_back(m_entries[i]->GetName());
        if (m_entries[i] == rendered) {
            index = static_cast<int>(i);
        }
    }
    return {names, index};
}

void RenderModels::EnsureStartedAndExecuteFullUpdate(Gui::IProgressInfo& progress)
{
    updateValidModels();
    // Without a rendered model there is no world to send, so the application is merely started.
    if (const auto rendered = m_rendered.lock()) {
        rendered->EnsureStartedAndExecuteFullUpdate(progress);
    } else if (!m_instance.IsRunning()) {
        m_instance.Start();
        progress.Complete();
    }
}

void RenderModels::OnNewModel(ModelPtr model)
{
    m_logger.Log(LogLevel::Debug, "New Model " + model->ToString());
    AppendModel(model);
}

void RenderModels::OnOpenModel(ModelPtr model)
{
    m_logger.Log(LogLevel::Debug, "Open Model " + model->ToString());
    const auto rendered = m_rendered.lock();
    const bool wasRendered = rendered && same(rendered->Model(), model);
    if (wasRendered) {
        // The local pointer keeps the old entry alive until this method returns. If it were still
        // rendered then, its destructor would clear the application's world after the new entry
        // had filled it.
        rendered->SetRendered(false);
    }
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const auto& entry) { return same(entry->Model(), model); }),
                    m_entries.end());
    const auto entry = AppendModel(model);
    if (wasRendered) {
        m_rendered = entry;
        entry->SetRendered(true);
    }
}

// The argument is only logged and may be null; the host's own answer decides which entry becomes
// active.
void RenderModels::OnActivateModel(ModelPtr model)
{
    m_logger.Log(LogLevel::Debug, "ActivateModel " + (model ? model->ToString() : std::string("null")));
    updateValidModels();
    setActiveModel(m_host.ActiveModel());
}

std::shared_ptr<RenderModel> RenderModels::activeEntryOfHost()
{
    updateValidModels();
    setActiveModel(m_host.ActiveModel());
    return m_active.lock();
}

// The returned handler belongs to the entry and is gone once the entry is pruned, so use it at
// once and do not store it. The same goes for the two methods below.
Assets::IAssetsPLUGIN* RenderModels::ActiveAssetsPLUGIN()
{
    const auto active = activeEntryOfHost();
    return active ? active->AssetsHandler() : nullptr;
}

CustomObjects::ICustomObjectsPLUGIN* RenderModels::ActiveCustomObjectsPLUGIN()
{
    const auto active = activeEntryOfHost();
    return active ? active->CustomObjectsHandler() : nullptr;
}

Materials::IMaterialsPLUGIN* RenderModels::ActiveMaterialsPLUGIN()
{
    const auto active = activeEntryOfHost();
    return active ? active->MaterialEditor() : nullptr;
}

// An entry without a material editor is skipped. The stored path reaches later entries through
// AppendModel, so this may be called before a model is open.
void RenderModels::SetImportedTexturesPath(const std::string& path)
{
    m_importedTexturesPath = path;
    for (const auto& entry : m_entries) {
        if (auto* editor = entry->MaterialEditor()) {
            editor->SetImportedTexturesPath(path);
        }
    }
}

void RenderModels::OnQuit()
{
    // The quit function may release this set: call a copy and touch nothing afterwards.
    const std::function<void()> quit = m_quit;
    if (quit) {
        quit();
    }
}

} // namespace Vistrel::Sketchup::Plugin::Observers
