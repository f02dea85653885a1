// Footprint paths and group intersections: the exports make their checks; the footprint image
// renderer and the group intersection computation are not part of this renderer, so a request
// whose arguments pass answers NOT_IMPLEMENTED with a message and nothing is written or called.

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

extern "C" VistrelResult Vistrel_QueryIntersectionsOfGroup(IVistrel* handle, int, int* queryId,
                                                           GroupIntersectionsCallback callback)
{
    return api::guarded("Vistrel_QueryIntersectionsOfGroup", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (queryId == nullptr || callback == nullptr) {
            return api::fail(handle, INVALID_PARAMETER,
                             "Vistrel_QueryIntersectionsOfGroup: queryId or callback is NULL");
        }
        return api::fail(handle, NOT_IMPLEMENTED, "group intersections are not available in this renderer");
    });
}
