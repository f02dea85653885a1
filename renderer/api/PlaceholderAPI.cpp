// Placeholders. The minimal scale and the rotation snapping are console variables set through
// the console; an edit can only be cancelled while one is active. Placeholder geometry,
// instances and their editing need the world's placeholder collections and the placeholder
// manager, which this renderer does not have yet: after their checks those calls answer
// NOT_IMPLEMENTED with a message and change nothing.

#include "api/ApiBoundary.h"

#include "api/public/Vistrel.h"
#include "cvars/CVarRegistry.h"

#include <charconv>
#include <cmath>

using namespace vistrel::renderer;

namespace {

VistrelResult unavailable(IVistrel* handle, const char* name)
{
    return api::fail(handle, NOT_IMPLEMENTED, std::string(name) + ": placeholders are not available in this renderer");
}

// The standard checks, then NOT_IMPLEMENTED.
VistrelResult withoutPlaceholders(const char* name, IVistrel* handle) noexcept
{
    return api::guarded(name, handle, [&]() -> VistrelResult {
        return api::running(handle) ? unavailable(handle, name) : ENGINE_NOT_INITIALIZED;
    });
}

// The console command, run on the render thread before the answer.
VistrelResult runCommand(IVistrel* handle, const std::string& command)
{
    const std::wstring text(command.begin(), command.end());
    return Vistrel_ExecuteConsoleCommand(handle, text.c_str(), true);
}

} // namespace

extern "C" VistrelResult Vistrel_CreatePlaceholderModel(IVistrel* handle, uint32_t,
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
        return unavailable(handle, "Vistrel_CreatePlaceholderModel");
    });
}

extern "C" VistrelResult Vistrel_RemovePlaceholderModel(IVistrel* handle, uint32_t)
{
    return withoutPlaceholders("Vistrel_RemovePlaceholderModel", handle);
}

extern "C" VistrelResult Vistrel_RemoveAllPlaceholders(IVistrel* handle)
{
    return withoutPlaceholders("Vistrel_RemoveAllPlaceholders", handle);
}

extern "C" VistrelResult Vistrel_ClearMultiPlacementPlaceholders()
{
    return NOT_IMPLEMENTED;
}

extern "C" VistrelResult Vistrel_AddPlaceholderInstances(IVistrel* handle, uint32_t, const ModelInstanceIdApi* ids,
                                                         const PlaceholderInstanceParams* params, VistrelResult*)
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
        return unavailable(handle, "Vistrel_AddPlaceholderInstances");
    });
}

extern "C" VistrelResult Vistrel_RemovePlaceholderInstances(IVistrel* handle, uint32_t, const ModelInstanceIdApi* ids,
                                                            VistrelResult*)
{
    return api::guarded("Vistrel_RemovePlaceholderInstances", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (ids == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "placeholderInstances are NULL");
        }
        return unavailable(handle, "Vistrel_RemovePlaceholderInstances");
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
                                                            PlaceholderTransformationStatusChangedCallback)
{
    return withoutPlaceholders("Vistrel_SetOnPlaceholderTransformationStatusChangedCallback", handle);
}

extern "C" VistrelResult Vistrel_SetOnPlaceholderTransformedCallback(IVistrel* handle, PlaceholderTransformedCallback)
{
    return withoutPlaceholders("Vistrel_SetOnPlaceholderTransformedCallback", handle);
}

extern "C" VistrelResult Vistrel_EnterPlaceholderEditMode(IVistrel* handle, uint32_t, uint32_t, PlaceholderEditKind)
{
    return withoutPlaceholders("Vistrel_EnterPlaceholderEditMode", handle);
}

extern "C" VistrelResult Vistrel_LeavePlaceholderEditMode(IVistrel* handle)
{
    return withoutPlaceholders("Vistrel_LeavePlaceholderEditMode", handle);
}

extern "C" VistrelResult Vistrel_GetPlaceholderTransformation(IVistrel* handle, uint32_t, uint32_t,
                                                              vistrel::api::Mat<4, 4, float>* out)
{
    return api::guarded("Vistrel_GetPlaceholderTransformation", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (out == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "transformation is NULL");
        }
        // No placeholder instance can exist without the placeholder collections.
        return api::fail(handle, INSTANCE_DOES_NOT_EXIST, "Vistrel_GetPlaceholderTransformation: unknown instance");
    });
}

extern "C" VistrelResult Vistrel_CancelCurrentPlaceholderTransformation(IVistrel* handle,
                                                                        const vistrel::api::Mat<4, 4, float>* transform)
{
    return api::guarded("Vistrel_CancelCurrentPlaceholderTransformation", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (transform == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "transformation is NULL");
        }
        if (handle->getCVarRegistry().sel_singleAssetEditMode.value == 0) {
            return api::fail(handle, INVALID_OPERATION, "no placeholder is being edited");
        }
        return unavailable(handle, "Vistrel_CancelCurrentPlaceholderTransformation");
    });
}
