// Selection: the render window's selection mode (the console variable sel_mode, changed through
// the window's command queue), and the hover and selection effects and callbacks of its
// selection handler. This renderer has no selection handler yet: those calls answer
// GENERIC_ERROR with a message and change nothing.

#include "api/ApiBoundary.h"

#include "api/public/Vistrel.h"
#include "cvars/CVarRegistry.h"

using namespace vistrel::renderer;

namespace {

constexpr int SelectionOfModels = 1;

VistrelResult withoutSelectionHandler(const char* name, IVistrel* handle) noexcept
{
    return api::guarded(name, handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        return api::fail(handle, GENERIC_ERROR, std::string(name) + ": the render window has no selection handler");
    });
}

} // namespace

extern "C" VistrelResult Vistrel_GetSelectionModeEnabled(IVistrel* handle, bool* enabled)
{
    return api::guarded("Vistrel_GetSelectionModeEnabled", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (enabled == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "enabled is NULL");
        }
        *enabled = handle->getCVarRegistry().sel_mode.value == SelectionOfModels;
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetSelectionModeEnabled(IVistrel* handle, bool enabled)
{
    return api::withWindow("Vistrel_SetSelectionModeEnabled", handle, [&](system::RenderWindow& window) {
        // The video path editor, once it exists, refuses the change while it is shown.
        if (!enabled && handle->getCVarRegistry().sel_mode.value != SelectionOfModels) {
            return api::fail(handle, INVALID_OPERATION, "the selection mode is not enabled");
        }
        window.enqueueConsoleCommand(enabled ? "sel_mode 1" : "sel_mode 0", nullptr);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_ActivateHoverEffect(IVistrel* handle, uint32_t, uint32_t)
{
    return withoutSelectionHandler("Vistrel_ActivateHoverEffect", handle);
}

extern "C" VistrelResult Vistrel_DeactivateHoverEffect(IVistrel* handle, uint32_t, uint32_t)
{
    return withoutSelectionHandler("Vistrel_DeactivateHoverEffect", handle);
}

extern "C" VistrelResult Vistrel_DeactivateAllHoverEffects(IVistrel* handle)
{
    return withoutSelectionHandler("Vistrel_DeactivateAllHoverEffects", handle);
}

extern "C" VistrelResult Vistrel_ActivateSelectionEffect(IVistrel* handle, uint32_t, uint32_t)
{
    return withoutSelectionHandler("Vistrel_ActivateSelectionEffect", handle);
}

extern "C" VistrelResult Vistrel_DeactivateSelectionEffect(IVistrel* handle, uint32_t, uint32_t)
{
    return withoutSelectionHandler("Vistrel_DeactivateSelectionEffect", handle);
}

extern "C" VistrelResult Vistrel_DeactivateAllSelectionEffects(IVistrel* handle)
{
    return withoutSelectionHandler("Vistrel_DeactivateAllSelectionEffects", handle);
}

extern "C" VistrelResult Vistrel_RegisterEntitySelectionStatusChangeCallback(IVistrel* handle,
                                                                             EntitySelectionStatusChangeCallback)
{
    return withoutSelectionHandler("Vistrel_RegisterEntitySelectionStatusChangeCallback", handle);
}

extern "C" VistrelResult Vistrel_RegisterContextMenuOpenCallback(IVistrel* handle, ContextMenuOpenCallback)
{
    return withoutSelectionHandler("Vistrel_RegisterContextMenuOpenCallback", handle);
}
