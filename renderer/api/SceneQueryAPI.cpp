// Footprint paths and group intersections. The footprint image renderer is not part of this
// renderer, so a footprint request whose arguments pass answers NOT_IMPLEMENTED with a message and
// nothing is called. A group intersection query gets its number at once and is answered through
// the callback on the physics worker once the render thread has handed it over.

#include "api/ApiBoundary.h"
#include "api/public/Vistrel.h"

using namespace vistrel::renderer;

extern "C" VistrelResult Vistrel_RequestFootprintPaths(IVistrel* handle, FootprintPathsCallback callback, void*)
{
    return api::guarded("Vistrel_RequestFootprintPaths", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (callback == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "Vistrel_RequestFootprintPaths: the callback is NULL");
        }
        return api::fail(handle, NOT_IMPLEMENTED, "footprint paths are not available in this renderer");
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
