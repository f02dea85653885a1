#pragma once

// The annotations of the scene, keyed by their identifier, and the callback their selection
// changes are reported to. Render thread only (the callback may be registered from any thread).
// Drawing and picking the annotation icons plug in here once the auxiliary renderables exist;
// until then the manager keeps the records only.

#include "api/public/VistrelAnnotationTypes.h"

#include <atomic>
#include <map>

namespace vistrel::renderer::rl::auxrenderables {

class AnnotationManager {
public:
    using SelectionCallback = void (*)(int id, SelectionStatusChange status);

    // False when an annotation with the same identifier exists (it is kept unchanged).
    bool addAnnotation(const vistrel::api::Annotation& annotation);
    void removeAnnotation(int id);
    void removeAllAnnotations();
    void registerAnnotationSelectionChangeCallback(SelectionCallback callback) { m_callback.store(callback); }
    SelectionCallback getSelectionCallback() const { return m_callback.load(); }
    void uninitialize();

    const std::map<int, vistrel::api::Annotation>& getAnnotations() const noexcept { return m_annotations; }

private:
    std::map<int, vistrel::api::Annotation> m_annotations;
    std::atomic<SelectionCallback> m_callback{nullptr};
};

} // namespace vistrel::renderer::rl::auxrenderables
