/*
 * Holds the annotation records and, once attached, one icon for each of them. Records may come
 * before or after attaching; whichever happens second creates the icon. The icons' signals are
 * turned into calls of one plain function pointer, which carry the annotation's identifier.
 * Removing a record only flags its icon, and the renderables' manager takes it out.
 */
#include "rl/auxrenderables/AnnotationManager.h"

#include "rl/auxrenderables/AnnotationIcon.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "rhi/Texture2D.h"

namespace vistrel::renderer::rl::auxrenderables {

namespace {

constexpr SelectionStatusChange HoverChanged = 0;
constexpr SelectionStatusChange Selected = 1;
constexpr SelectionStatusChange Deselected = 2;

} // namespace

AnnotationManager::AnnotationManager()
{
    annotations.max_load_factor(1.0f);
}

AnnotationManager::~AnnotationManager() = default;

void AnnotationManager::attach(AuxRenderablesManager& renderables, std::shared_ptr<rhi::Texture2D> icon,
                               const glm::vec2& screenSizeLimits)
{
    m_renderables = &renderables;
    m_iconTexture = std::move(icon);
    m_screenSizeLimits = screenSizeLimits;
    // The members above must be set first, since createIcon reads them. Entries that already have
    // an icon keep it, so a second call does not give them the new picture or limits.
    for (auto& [id, entry] : annotations) {
        if (!entry.second) {
            entry.second = createIcon(entry.first);
        }
    }
}

bool AnnotationManager::addAnnotation(const vistrel::api::Annotation& annotation)
{
    // The record is stored with a null icon, which stays null until attach fills it.
    const auto [entry, added] = annotations.try_emplace(annotation.id, annotation, nullptr);
    if (!added) {
        return false;
    }
    if (m_renderables) {
        entry->second.second = createIcon(annotation);
    }
    return true;
}

// Needs m_renderables to be set; both callers see to that.
AuxRenderablePtr AnnotationManager::createIcon(const vistrel::api::Annotation& annotation)
{
    const Color colour(annotation.color[0], annotation.color[1], annotation.color[2], 1.0f);
    std::shared_ptr<AnnotationIcon> icon =
        AuxRenderablesManager::Instantiate<AnnotationIcon>(m_iconTexture, colour, m_screenSizeLimits);
    icon->setVisible(true);
    icon->setIsClickable(true);
    icon->setIsHighlightable(true);
    icon->setXForm(
        XForm(glm::mat3(1.0f), glm::vec3(annotation.position[0], annotation.position[1], annotation.position[2])));
    // The handlers capture the identifier by value, so they do not depend on the annotation
    // reference once this method has returned.
    const int id = annotation.id;
    icon->focusedSignal.create_connection([this, id] { report(id, Selected); }, obtainSlot());
    icon->unfocusedSignal.create_connection([this, id] { report(id, Deselected); }, obtainSlot());
    icon->mouseOverSignal.create_connection([this, id](const glm::vec3&) { report(id, HoverChanged); }, obtainSlot());
    icon->mouseOutSignal.create_connection([this] { report(-1, HoverChanged); }, obtainSlot());
    m_renderables->add(icon);
    return icon;
}

void AnnotationManager::report(int id, SelectionStatusChange status) const
{
    // Loaded once into a local: another thread may register null between the test and the call.
    if (const SelectionCallback callback = m_callback.load()) {
        callback(id, status);
    }
}

void AnnotationManager::removeIcon(const AuxRenderablePtr& icon) const
{
    // The icon is null for a record added before attaching.
    if (icon) {
        icon->flagToBeRemoved();
    }
}

bool AnnotationManager::removeAnnotation(int id)
{
    const auto found = annotations.find(id);
    if (found == annotations.end()) {
        return false;
    }
    removeIcon(found->second.second);
    annotations.erase(found);
    return true;
}

void AnnotationManager::removeAllAnnotations()
{
    for (const auto& [id, entry] : annotations) {
        removeIcon(entry.second);
    }
    annotations.clear();
}

void AnnotationManager::uninitialize()
{
    // Icons are dropped without being flagged. Afterwards the object can be used again: records
    // added now wait for the next attach, and the callback has to be registered anew.
    annotations.clear();
    m_iconTexture.reset();
    m_renderables = nullptr;
    m_callback.store(nullptr);
}

std::map<int, vistrel::api::Annotation> AnnotationManager::getAnnotations() const
{
    std::map<int, vistrel::api::Annotation> records;
    for (const auto& [id, entry] : annotations) {
        records.emplace(id, entry.first);
    }
    return records;
}

std::shared_ptr<AnnotationIcon> AnnotationManager::getIcon(int id) const
{
    const auto found = annotations.find(id);
    // The cast holds because createIcon alone fills this slot, and it makes an AnnotationIcon; a
    // null pointer stays null.
    return found == annotations.end() ? nullptr : std::static_pointer_cast<AnnotationIcon>(found->second.second);
}

} // namespace vistrel::renderer::rl::auxrenderables
