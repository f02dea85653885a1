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

AnnotationManager::AnnotationManager() = default;

AnnotationManager::~AnnotationManager() = default;

void AnnotationManager::attach(AuxRenderablesManager& renderables, std::shared_ptr<rhi::Texture2D> icon,
                               const glm::vec2& screenSizeLimits)
{
    m_renderables = &renderables;
    m_iconTexture = std::move(icon);
    m_screenSizeLimits = screenSizeLimits;
    for (const auto& [id, annotation] : m_annotations) {
        if (!m_icons.count(id)) {
            createIcon(annotation);
        }
    }
}

bool AnnotationManager::addAnnotation(const vistrel::api::Annotation& annotation)
{
    if (!m_annotations.emplace(annotation.id, annotation).second) {
        return false;
    }
    if (m_renderables) {
        createIcon(annotation);
    }
    return true;
}

void AnnotationManager::createIcon(const vistrel::api::Annotation& annotation)
{
    const Color colour(annotation.color[0], annotation.color[1], annotation.color[2], 1.0f);
    auto icon = std::make_shared<AnnotationIcon>(m_iconTexture, colour, m_screenSizeLimits);
    icon->setVisible(true);
    icon->setIsClickable(true);
    icon->setIsHighlightable(true);
    icon->setXForm(
        XForm(glm::mat3(1.0f), glm::vec3(annotation.position[0], annotation.position[1], annotation.position[2])));
    const int id = annotation.id;
    icon->focusedSignal.create_connection([this, id] { report(id, Selected); }, obtainSlot());
    icon->unfocusedSignal.create_connection([this, id] { report(id, Deselected); }, obtainSlot());
    icon->mouseOverSignal.create_connection([this, id] { report(id, HoverChanged); }, obtainSlot());
    icon->mouseOutSignal.create_connection([this] { report(-1, HoverChanged); }, obtainSlot());
    m_renderables->add(icon);
    m_icons[id] = std::move(icon);
}

void AnnotationManager::report(int id, SelectionStatusChange status) const
{
    if (const SelectionCallback callback = m_callback.load()) {
        callback(id, status);
    }
}

bool AnnotationManager::removeAnnotation(int id)
{
    if (m_annotations.erase(id) == 0) {
        return false;
    }
    const auto icon = m_icons.find(id);
    if (icon != m_icons.end()) {
        icon->second->flagToBeRemoved();
        m_icons.erase(icon);
    }
    return true;
}

void AnnotationManager::removeAllAnnotations()
{
    for (const auto& [id, icon] : m_icons) {
        icon->flagToBeRemoved();
    }
    m_icons.clear();
    m_annotations.clear();
}

void AnnotationManager::uninitialize()
{
    m_annotations.clear();
    m_icons.clear();
    m_iconTexture.reset();
    m_renderables = nullptr;
    m_callback.store(nullptr);
}

std::shared_ptr<AnnotationIcon> AnnotationManager::getIcon(int id) const
{
    const auto found = m_icons.find(id);
    return found == m_icons.end() ? nullptr : found->second;
}

} // namespace vistrel::renderer::rl::auxrenderables
