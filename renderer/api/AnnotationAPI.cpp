// Annotations: additions and removals are queued in the render window's annotation layer and
// reach the annotation manager at the next frame; selection changes come back through the
// callback on the render thread. An engine without a render window has no annotations (18).

#include "api/ApiBoundary.h"

#include "api/public/Vistrel.h"

#include <cmath>

using namespace vistrel::renderer;

namespace {

// A marker at a point that is not a number would reach the icon's placement and picking.
bool finite(const vistrel::api::Annotation& annotation)
{
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(annotation.position[i]) || !std::isfinite(annotation.color[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" VistrelResult Vistrel_AddAnnotation(IVistrel* handle, const vistrel::api::Annotation* annotation)
{
    return api::withWindow("Vistrel_AddAnnotation", handle, [&](system::RenderWindow& window) -> VistrelResult {
        if (annotation == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "annotation is NULL");
        }
        if (!finite(*annotation)) {
            return api::fail(handle, INVALID_PARAMETER, "Nan in annotation position or color.");
        }
        return window.getAnnotationApiLayer().addAnnotation(*annotation) ? OK : INVALID_ID;
    });
}

extern "C" VistrelResult Vistrel_RemoveAnnotation(IVistrel* handle, int id)
{
    return api::withWindow("Vistrel_RemoveAnnotation", handle, [&](system::RenderWindow& window) -> VistrelResult {
        return window.getAnnotationApiLayer().removeAnnotation(id) ? OK : INVALID_ID;
    });
}

extern "C" VistrelResult Vistrel_RemoveAllAnnotations(IVistrel* handle)
{
    return api::withWindow("Vistrel_RemoveAllAnnotations", handle, [&](system::RenderWindow& window) -> VistrelResult {
        window.getAnnotationApiLayer().removeAllAnnotations();
        return OK;
    });
}

extern "C" VistrelResult
Vistrel_RegisterAnnotationSelectionChangedCallback(IVistrel* handle,
                                                   void (*callback)(int id, SelectionStatusChange status))
{
    return api::withWindow("Vistrel_RegisterAnnotationSelectionChangedCallback", handle,
                           [&](system::RenderWindow& window) -> VistrelResult {
                               window.getAnnotationManager().registerAnnotationSelectionChangeCallback(callback);
                               return OK;
                           });
}
