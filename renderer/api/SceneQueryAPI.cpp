// Footprint paths and group intersections. A footprint request is stored with the window's
// footprint renderer and answered through the callback on the render thread at its next frame. A
// group intersection query gets its number at once and is answered through the callback on the
// physics worker once the render thread has handed it over.

#include "api/ApiBoundary.h"
#include "api/public/Vistrel.h"
#include "rl/renderer/Renderer.h"

using namespace vistrel::renderer;

extern "C" VistrelResult Vistrel_RequestFootprintPaths(IVistrel* handle, FootprintPathsCallback callback,
                                                       void* userData)
{
    return api::guarded("Vistrel_RequestFootprintPaths", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (callback == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "Vistrel_RequestFootprintPaths: the callback is NULL");
        }
        VistrelResult result = OK;
        const std::shared_ptr<system::RenderWindow> window = api::windowOf(handle, result);
        rl::Renderer* renderer = window ? window->findRenderer() : nullptr;
        if (renderer == nullptr) {
            return api::fail(handle, NO_RENDER_WINDOW, "Vistrel_RequestFootprintPaths: there is no renderer yet");
        }
        renderer->getFootprintImageRenderer().requestFootprintPaths(callback, userData);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_QueryIntersectionsOfGroup(IVistrel* handle, int group, int* queryId,
                                                           GroupIntersectionsCallback callback)
{
    return api::withWindow(
        "Vistrel_QueryIntersectionsOfGroup", handle, [&](system::RenderWindow& window) -> VistrelResult {
            if (queryId == nullptr || callback == nullptr) {
                return api::fail(handle, INVALID_PARAMETER,
                                 "Vistrel_QueryIntersectionsOfGroup: queryId or callback is NULL");
            }
            return VistrelResult(
                window.getGroupIntersectionManager().computeIntersectionsOfGroup(group, queryId, callback));
        });
}
