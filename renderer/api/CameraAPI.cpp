// The camera: reading it, moving it through the camera layer, and the change callbacks.

#include "api/ApiBoundary.h"

#include <cmath>
#include <string>

#include "system/CameraAPILayer.h"

#include "api/public/Vistrel.h"

using namespace vistrel::renderer;

namespace {

// The first field that the record sets to a value that is not a finite number, or null: such a
// camera cannot be drawn, and a still started from it never came to an end.
char const* notFiniteField(CameraParams const& params)
{
    struct Values {
        uint16_t field;
        char const* name;
        float const* values;
        int count;
    };
    Values const fields[] = {
        {CameraParams::POSITION, "position", params.position, 3},
        {CameraParams::ORIENTATION, "orientation", params.orientation, 4},
        {CameraParams::FIELD_OF_VIEW, "fieldOfView", &params.fieldOfView, 1},
        {CameraParams::DOF_AMOUNT, "depthOfFieldAmount", &params.depthOfFieldAmount, 1},
        {CameraParams::DOF_FOCUS_DISTANCE, "depthOfFieldFocusDistance", &params.depthOfFieldFocusDistance, 1},
        {CameraParams::EXPOSURE, "exposure", &params.exposure, 1},
        {CameraParams::ORTHO_WINDOW, "orthoWindow", params.orthoWindow, 4},
    };
    for (Values const& each : fields) {
        if ((params.setFields & each.field) == 0) {
            continue;
        }
        for (int i = 0; i < each.count; ++i) {
            if (!std::isfinite(each.values[i])) {
                return each.name;
            }
        }
    }
    return nullptr;
}

} // namespace

extern "C" VistrelResult Vistrel_GetCamera(IVistrel* handle, CameraParams* out)
{
    return api::withWindow("Vistrel_GetCamera", handle, [&](system::RenderWindow& window) {
        if (out == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "cameraParams is NULL");
        }
        *out = window.getCameraApiLayer().getCameraParams();
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetCamera(IVistrel* handle, CameraParams* params, CameraTransitionFlags flags,
                                           void (*onTransitionEnded)(CameraTransitionEnded))
{
    return api::withWindow("Vistrel_SetCamera", handle, [&](system::RenderWindow& window) {
        if (params == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "cameraParams is NULL");
        }
        if (char const* field = notFiniteField(*params)) {
            return api::fail(handle, INVALID_PARAMETER,
                             std::string("cameraParams.") + field + " is not a finite number");
        }
        if (onTransitionEnded != nullptr) {
            window.getCameraApiLayer().setCameraTransitionEndedCallback(onTransitionEnded);
        }
        window.getCameraApiLayer().addParamsChange(*params, flags);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_RegisterCameraParamsChanged(IVistrel* handle, void (*callback)(CameraParams))
{
    return api::withWindow("Vistrel_RegisterCameraParamsChanged", handle, [&](system::RenderWindow& window) {
        if (callback == nullptr) {
            return INVALID_PARAMETER;
        }
        window.getCameraApiLayer().setCameraParamsChangedCallback(callback);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_RegisterMovementModeChanged(IVistrel* handle, void (*callback)(MovementMode))
{
    return api::withWindow("Vistrel_RegisterMovementModeChanged", handle, [&](system::RenderWindow& window) {
        if (callback == nullptr) {
            return INVALID_PARAMETER;
        }
        window.getCameraApiLayer().setMovementModeChangedCallback(callback);
        return OK;
    });
}
