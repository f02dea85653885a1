// Switching the render window's console on and off, and whether it is open.

#include "api/ApiBoundary.h"

#include "system/Console.h"
#include "system/Vistrel.h"

#include "api/public/Vistrel.h"

using namespace vistrel::renderer;

extern "C" VistrelResult Vistrel_SetConsoleEnabled(IVistrel* handle, bool enabled)
{
    return api::guarded("Vistrel_SetConsoleEnabled", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (dynamic_cast<system::Vistrel*>(handle) == nullptr) {
            return INVALID_PARAMETER;
        }
        handle->getConsole().setEnabled(enabled);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_IsConsoleOpen(IVistrel* handle, bool* open)
{
    return api::guarded("Vistrel_IsConsoleOpen", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (open == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "Vistrel_IsConsoleOpen: open is NULL");
        }
        *open = handle->getConsole().isActive();
        return OK;
    });
}
