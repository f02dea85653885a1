// Key and input-device callbacks and the input device in use. Key callbacks are registered with
// the render window's input handler and run where the key event is dispatched; the device
// callback hears the input's game-controller changes.

#include "api/ApiBoundary.h"

#include "api/public/Vistrel.h"
#include "cvars/CVarRegistry.h"
#include "input/InputEvent.h"

#include <mutex>

using namespace vistrel::renderer;

namespace {

// 6 without a running engine, 18 without a render window, 3 for a null callback; then the
// registration under the window's gui mutex (key events are dispatched under it).
template <typename Callback, typename Register>
VistrelResult registerWithWindow(const char* name, IVistrel* handle, Callback callback, Register&& registration)
{
    return api::withWindow(name, handle, [&](system::RenderWindow& window) -> VistrelResult {
        if (callback == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, std::string(name) + ": the callback is NULL");
        }
        std::lock_guard lock(window.getGuiMutex());
        return registration(window) ? OK : api::fail(handle, GENERIC_ERROR, "RenderWindow.Input is NULL");
    });
}

} // namespace

extern "C" VistrelResult Vistrel_RegisterKeyDownCallback(IVistrel* handle, unsigned short key, void (*callback)())
{
    return registerWithWindow("Vistrel_RegisterKeyDownCallback", handle, callback, [&](system::RenderWindow& window) {
        return window.registerExternalKeyDownInputCallback(key, [callback](const input::InputEvent&) { callback(); });
    });
}

extern "C" VistrelResult Vistrel_RegisterKeyUpCallback(IVistrel* handle, unsigned short key, void (*callback)())
{
    return registerWithWindow("Vistrel_RegisterKeyUpCallback", handle, callback, [&](system::RenderWindow& window) {
        return window.registerExternalKeyUpInputCallback(key, [callback](const input::InputEvent&) { callback(); });
    });
}

extern "C" VistrelResult Vistrel_RegisterInputDeviceChangeCallback(IVistrel* handle,
                                                                   void (*callback)(VistrelInputDevice))
{
    return registerWithWindow("Vistrel_RegisterInputDeviceChangeCallback", handle, callback,
                              [&](system::RenderWindow& window) {
                                  return window.registerInputDeviceChangeCallback([callback](bool connected) {
                                      callback(connected ? INPUT_DEVICE_CONTROLLER : INPUT_DEVICE_KEYBOARD_MOUSE);
                                  });
                              });
}

extern "C" VistrelResult Vistrel_GetInputDevice(IVistrel* handle, int* device)
{
    return api::guarded("Vistrel_GetInputDevice", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (device == nullptr) {
            return INVALID_PARAMETER;
        }
        *device = handle->getCVarRegistry().i_inputDeviceUsed.value;
        return OK;
    });
}
