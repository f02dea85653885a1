// Entity groups: group actions are queued in the render window's entity group layer and applied
// at the next frame; a group's bounding box is answered through the callback in that frame.
// Whether a group or an instance exists is the manager's business: the per-item results are 0.

#include "api/ApiBoundary.h"

#include "api/public/Vistrel.h"
#include "world/entities/EntityId.h"

using namespace vistrel::renderer;
using world::EntityId;
using world::EntityIDType;

namespace {

using Queue = void (system::EntityGroupManagerApiLayer::*)(EntityId, int);

VistrelResult queueItems(const char* name, IVistrel* handle, int group, unsigned count, const IdInstancePair* items,
                         int* results, Queue queue) noexcept
{
    return api::withWindow(name, handle, [&](system::RenderWindow& window) -> VistrelResult {
        if (items == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "modelInstances are NULL");
        }
        system::EntityGroupManagerApiLayer& layer = window.getEntityModelGroupApiLayer();
        for (unsigned i = 0; i < count; ++i) {
            (layer.*queue)(EntityId(EntityIDType::Api, items[i].id, items[i].instance), group);
            if (results != nullptr) {
                results[i] = OK;
            }
        }
        return OK;
    });
}

} // namespace

extern "C" VistrelResult Vistrel_CreateEntityGroup(IVistrel* handle, int group)
{
    return api::withWindow("Vistrel_CreateEntityGroup", handle, [&](system::RenderWindow& window) -> VistrelResult {
        window.getEntityModelGroupApiLayer().createGroup(group);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_RemoveEntityGroup(IVistrel* handle, int group)
{
    return api::withWindow("Vistrel_RemoveEntityGroup", handle, [&](system::RenderWindow& window) -> VistrelResult {
        window.getEntityModelGroupApiLayer().removeGroup(group);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_AddModelInstancesToEntityGroup(IVistrel* handle, int group, unsigned count,
                                                                const IdInstancePair* instances, int* results)
{
    return queueItems("Vistrel_AddModelInstancesToEntityGroup", handle, group, count, instances, results,
                      &system::EntityGroupManagerApiLayer::addModelInstanceToGroup);
}

extern "C" VistrelResult Vistrel_RemoveModelInstancesFromEntityGroup(IVistrel* handle, int group, unsigned count,
                                                                     const IdInstancePair* instances, int* results)
{
    return queueItems("Vistrel_RemoveModelInstancesFromEntityGroup", handle, group, count, instances, results,
                      &system::EntityGroupManagerApiLayer::removeModelInstanceFromGroup);
}

extern "C" VistrelResult Vistrel_AddPlaceholderInstancesToEntityGroup(IVistrel* handle, int group, unsigned count,
                                                                      const IdInstancePair* instances, int* results)
{
    return queueItems("Vistrel_AddPlaceholderInstancesToEntityGroup", handle, group, count, instances, results,
                      &system::EntityGroupManagerApiLayer::addAuxInstanceToGroup);
}

extern "C" VistrelResult Vistrel_RemovePlaceholderInstancesFromEntityGroup(IVistrel* handle, int group, unsigned count,
                                                                           const IdInstancePair* instances,
                                                                           int* results)
{
    return queueItems("Vistrel_RemovePlaceholderInstancesFromEntityGroup", handle, group, count, instances, results,
                      &system::EntityGroupManagerApiLayer::removeAuxInstanceFromGroup);
}

extern "C" VistrelResult Vistrel_GetEntityGroupBoundingBox(IVistrel* handle, int group,
                                                           EntityGroupBoundingBoxCallback callback)
{
    return api::withWindow("Vistrel_GetEntityGroupBoundingBox", handle,
                           [&](system::RenderWindow& window) -> VistrelResult {
                               if (callback == nullptr) {
                                   return api::fail(handle, INVALID_PARAMETER, "callback is NULL");
                               }
                               window.getEntityModelGroupApiLayer().getGroupAabb(group, callback);
                               return OK;
                           });
}
