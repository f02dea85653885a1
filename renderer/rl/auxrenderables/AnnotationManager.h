#pragma once

// The annotations of the scene, keyed by their identifier, and the callback their selection
// changes are reported to. Once attached to the auxiliary renderables, each annotation is drawn
// as a clickable, highlightable `AnnotationIcon` tinted with its colour; hover (id, 0) and
// leaving (-1, 0), selection (id, 1) and deselection (id, 2) reach the callback. Render thread
// only (the callback may be registered from any thread; it is called on the render thread).

#include "api/public/VistrelAnnotationTypes.h"
#include "rl/auxrenderables/AuxRenderable.h"
#include "foundation/signals/SignalContainer.h"

#include <glm/vec2.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl::auxrenderables {

class AnnotationIcon;
class AuxRenderablesManager;

class AnnotationManager : public SignalContainer {
public:
    using SelectionCallback = void (*)(int id, SelectionStatusChange status);
    static constexpr const char* IconPicture = "Vistrel/Standard/annotationIcon.png";

    AnnotationManager();
    ~AnnotationManager();

    // From now on annotations get icons among `renderables` with `icon` as their picture and
    // on-screen sizes within `screenSizeLimits`; annotations added before get theirs at once.
    void attach(AuxRenderablesManager& renderables, std::shared_ptr<rhi::Texture2D> icon,
                const glm::vec2& screenSizeLimits);

    // False when an annotation with the same identifier exists (it is kept unchanged).
    bool addAnnotation(const vistrel::api::Annotation& annotation);
    // False when none has this identifier.
    bool removeAnnotation(int id);
    void removeAllAnnotations();
    void registerAnnotationSelectionChangeCallback(SelectionCallback callback) { m_callback.store(callback); }
    SelectionCallback getSelectionCallback() const { return m_callback.load(); }
    // Forgets every annotation and the picture without touching the renderables (they go with
    // their manager).
    void uninitialize();

    // Each annotation as given and its icon (null until attached), by identifier.
    using AnnotationRenderables = std::unordered_map<int, std::pair<vistrel::api::Annotation, AuxRenderablePtr>>;
    const AnnotationRenderables& getAnnotationRenderables() const noexcept { return annotations; }
    // The records alone, in the order of their identifiers.
    std::map<int, vistrel::api::Annotation> getAnnotations() const;
    // The icon of an annotation; null before attaching or for an unknown identifier.
    std::shared_ptr<AnnotationIcon> getIcon(int id) const;

private:
    AuxRenderablePtr createIcon(const vistrel::api::Annotation& annotation);
    void report(int id, SelectionStatusChange status) const;
    void removeIcon(const AuxRenderablePtr& icon) const;

    AnnotationRenderables annotations;
    AuxRenderablesManager* m_renderables = nullptr;
    std::shared_ptr<rhi::Texture2D> m_iconTexture;
    glm::vec2 m_screenSizeLimits{0.05f, 100000.0f};
    std::atomic<SelectionCallback> m_callback{nullptr};
};

} // namespace vistrel::renderer::rl::auxrenderables
