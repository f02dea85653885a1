// Placeholders. Geometry and instances go into the world's placeholder collections like models;
// the minimal scale and the rotation snapping are console variables set through the console;
// editing requests are queued in the render window's placeholder layer and carried out at the
// next frame, and the transform query waits for that frame (bounded, INTERNAL_TIMEOUT when it
// does not come).

#include "api/ApiBoundary.h"

#include "api/public/Vistrel.h"
#include "cvars/CVarRegistry.h"
#include "world/World.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <future>

using namespace vistrel::renderer;
using world::EntityId;
using world::EntityIDType;

namespace {

// How long the transform query waits for the frame that answers it.
constexpr std::chrono::seconds TransformWait{60};

EntityId placeholderKey(uint32_t modelId, uint32_t instanceId)
{
    return EntityId(EntityIDType::Api, modelId, instanceId);
}

VistrelResult placeholderAnswer(world::WorldResult result)
{
    return static_cast<VistrelResult>(static_cast<int>(result));
}

// The console command, run on the render thread before the answer.
VistrelResult runCommand(IVistrel* handle, const std::string& command)
{
    const std::wstring text(command.begin(), command.end());
    return Vistrel_ExecuteConsoleCommand(handle, text.c_str(), true);
}

// Each id in order, the answers stored when asked for; the first failure is the answer.
template <typename Call>
VistrelResult forEachId(uint32_t count, const ModelInstanceIdApi* ids, VistrelResult* results, Call&& call)
{
    VistrelResult first = OK;
    for (uint32_t i = 0; i < count; ++i) {
        const VistrelResult result = call(i, placeholderKey(ids[i].modelId, ids[i].instanceId));
        if (results != nullptr) {
            results[i] = result;
        }
        if (first == OK) {
            first = result;
        }
    }
    return first;
}

} // namespace

extern "C" VistrelResult Vistrel_CreatePlaceholderModel(IVistrel* handle, uint32_t modelId,
                                                        const PlaceholderGeometryParams* params)
{
    return api::guarded("Vistrel_CreatePlaceholderModel", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (params == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "placeholderGeometryParams is NULL");
        }
        if (params->vertexBuffer == nullptr || params->vertexBufferSize == 0) {
            PLOG_ERROR << "Placeholder vertexBuffer is NULL or vertexBufferSize is 0";
            return INVALID_PARAMETER;
        }
        const VistrelResult result =
            placeholderAnswer(handle->getWorld().createPlaceholderModel(placeholderKey(modelId, 0), *params));
        if (result == INVALID_PARAMETER) {
            return api::fail(handle, INVALID_PARAMETER,
                             "Placeholder geometry is not whole triangles of its vertices, or its normals do not "
                             "match its vertices");
        }
        return result;
    });
}

extern "C" VistrelResult Vistrel_RemovePlaceholderModel(IVistrel* handle, uint32_t modelId)
{
    return api::guarded("Vistrel_RemovePlaceholderModel", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        return placeholderAnswer(handle->getWorld().removePlaceholderModel(placeholderKey(modelId, 0)));
    });
}

extern "C" VistrelResult Vistrel_RemoveAllPlaceholders(IVistrel* handle)
{
    return api::guarded("Vistrel_RemoveAllPlaceholders", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        handle->getWorld().removeAllPlaceholders();
        return OK;
    });
}

extern "C" VistrelResult Vistrel_ClearMultiPlacementPlaceholders()
{
    return NOT_IMPLEMENTED;
}

extern "C" VistrelResult Vistrel_AddPlaceholderInstances(IVistrel* handle, uint32_t count,
                                                         const ModelInstanceIdApi* ids,
                                                         const PlaceholderInstanceParams* params,
                                                         VistrelResult* results)
{
    return api::guarded("Vistrel_AddPlaceholderInstances", handle, [&]() -> VistrelResult {
        if (params == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "placeholderInstanceParams are NULL");
        }
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (ids == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "placeholderInstances are NULL");
        }
        world::World& world = handle->getWorld();
        return forEachId(count, ids, results, [&](uint32_t i, const EntityId& id) {
            return placeholderAnswer(world.addPlaceholderInstance(id, params[i]));
        });
    });
}

extern "C" VistrelResult Vistrel_RemovePlaceholderInstances(IVistrel* handle, uint32_t count,
                                                            const ModelInstanceIdApi* ids, VistrelResult* results)
{
    return api::guarded("Vistrel_RemovePlaceholderInstances", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (ids == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "placeholderInstances are NULL");
        }
        world::World& world = handle->getWorld();
        return forEachId(count, ids, results, [&](uint32_t, const EntityId& id) {
            return placeholderAnswer(world.removePlaceholderInstance(id));
        });
    });
}

extern "C" VistrelResult Vistrel_SetMinimalPlaceholderScale(IVistrel* handle, float scale)
{
    return api::guarded("Vistrel_SetMinimalPlaceholderScale", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (!std::isfinite(scale)) {
            return api::fail(handle, INVALID_PARAMETER, "the minimal placeholder scale is not a number");
        }
        char text[32] = {};
        const auto written = std::to_chars(text, text + sizeof text, scale);
        return runCommand(handle, "sel_minimalAssetScale " + std::string(text, written.ptr));
    });
}

extern "C" VistrelResult Vistrel_SetPlaceholderRotationSnapping(IVistrel* handle, float degrees)
{
    return api::guarded("Vistrel_SetPlaceholderRotationSnapping", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        // Values that are not numbers fail the range check as well.
        if (!(degrees >= 0.0f && degrees <= 359.0f)) {
            return INVALID_PARAMETER;
        }
        return runCommand(handle, "sel_assetRotationSnapping " + std::to_string(static_cast<int>(degrees)));
    });
}

extern "C" VistrelResult
Vistrel_SetOnPlaceholderTransformationStatusChangedCallback(IVistrel* handle,
                                                            PlaceholderTransformationStatusChangedCallback callback)
{
    return api::withPlaceholderLayer("Vistrel_SetOnPlaceholderTransformationStatusChangedCallback", handle,
                                     [&](system::PlaceholderManagerApiLayer& layer) {
                                         layer.setTransformationStatusChangedCallback(callback);
                                         return OK;
                                     });
}

extern "C" VistrelResult Vistrel_SetOnPlaceholderTransformedCallback(IVistrel* handle,
                                                                     PlaceholderTransformedCallback callback)
{
    return api::withPlaceholderLayer("Vistrel_SetOnPlaceholderTransformedCallback", handle,
                                     [&](system::PlaceholderManagerApiLayer& layer) {
                                         layer.setTransformedCallback(callback);
                                         return OK;
                                     });
}

extern "C" VistrelResult Vistrel_EnterPlaceholderEditMode(IVistrel* handle, uint32_t modelId, uint32_t instanceId,
                                                          PlaceholderEditKind kind)
{
    // The interface numbers the edits from 1, as "sel_singleAssetEditMode" shows them (0 is no
    // edit); the placeholder manager numbers them from 0.
    if (kind < 1 || kind > 3) {
        return INVALID_PARAMETER;
    }
    return api::withPlaceholderLayer("Vistrel_EnterPlaceholderEditMode", handle,
                                     [&](system::PlaceholderManagerApiLayer& layer) {
                                         layer.startEditing(placeholderKey(modelId, instanceId), kind - 1);
                                         return OK;
                                     });
}

extern "C" VistrelResult Vistrel_LeavePlaceholderEditMode(IVistrel* handle)
{
    return api::withPlaceholderLayer("Vistrel_LeavePlaceholderEditMode", handle,
                                     [&](system::PlaceholderManagerApiLayer& layer) {
                                         layer.stopEditing();
                                         return OK;
                                     });
}

extern "C" VistrelResult Vistrel_GetPlaceholderTransformation(IVistrel* handle, uint32_t modelId, uint32_t instanceId,
                                                              vistrel::api::Mat<4, 4, float>* out)
{
    return api::guarded("Vistrel_GetPlaceholderTransformation", handle, [&]() -> VistrelResult {
        VistrelResult result = OK;
        std::shared_ptr<system::RenderWindow> window = api::windowOf(handle, result);
        if (!window) {
            return result;
        }
        if (out == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "transformation is NULL");
        }
        std::future<glm::mat4> answer =
            window->getPlaceholderManagerApiLayer().getPlaceholderTransform(placeholderKey(modelId, instanceId));
        if (answer.wait_for(TransformWait) != std::future_status::ready) {
            return api::fail(handle, INTERNAL_TIMEOUT, "Vistrel_GetPlaceholderTransformation: no frame answered");
        }
        try {
            const glm::mat4 transform = answer.get();
            for (int column = 0; column < 4; ++column) {
                for (int row = 0; row < 4; ++row) {
                    out->at(static_cast<size_t>(row), static_cast<size_t>(column)) = transform[column][row];
                }
            }
            return OK;
        } catch (const std::future_error&) {
            return api::fail(handle, INSTANCE_DOES_NOT_EXIST, "Vistrel_GetPlaceholderTransformation: unknown instance");
        }
    });
}

extern "C" VistrelResult Vistrel_CancelCurrentPlaceholderTransformation(IVistrel* handle,
                                                                        const vistrel::api::Mat<4, 4, float>* transform)
{
    return api::withPlaceholderLayer(
        "Vistrel_CancelCurrentPlaceholderTransformation", handle,
        [&](system::PlaceholderManagerApiLayer& layer) -> VistrelResult {
            if (transform == nullptr) {
                return api::fail(handle, INVALID_PARAMETER, "transformation is NULL");
            }
            if (handle->getCVarRegistry().sel_singleAssetEditMode.value == 0) {
                return api::fail(handle, INVALID_OPERATION, "no placeholder is being edited");
            }
            glm::mat4 matrix;
            for (int column = 0; column < 4; ++column) {
                for (int row = 0; row < 4; ++row) {
                    matrix[column][row] = transform->at(static_cast<size_t>(row), static_cast<size_t>(column));
                }
            }
            layer.cancelCurrentEdit(XForm(matrix));
            return OK;
        });
}
