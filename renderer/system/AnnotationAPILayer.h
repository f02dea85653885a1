#pragma once

// The annotation interface layer: the exports queue additions and removals under the layer's
// mutex; once per frame the render thread hands the whole queue, in the order of the calls, to
// the annotation manager. Removing all drops the changes still queued before it.

#include "api/public/VistrelAnnotationTypes.h"

#include <deque>
#include <mutex>

namespace vistrel::renderer::rl::auxrenderables {
class AnnotationManager;
}

namespace vistrel::renderer::system {

class AnnotationAPILayer {
public:
    enum class ChangeType : int { Add = 0, Remove = 1, RemoveAll = 2 };

    bool addAnnotation(const vistrel::api::Annotation& annotation);
    bool removeAnnotation(int id);
    bool removeAllAnnotations();

    // Once per frame on the render thread.
    void update(rl::auxrenderables::AnnotationManager& manager);

private:
    struct Change {
        ChangeType type;
        vistrel::api::Annotation annotation;
    };

    std::mutex m_mutex;
    std::deque<Change> m_queue;
};

} // namespace vistrel::renderer::system
