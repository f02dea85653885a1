// Selection: the render window's selection mode (the console variable sel_mode, changed through
// the window's command queue), and the hover and selection effects and callbacks of its
// selection handler, which the calls reach directly (it keeps its own lock).

#include "api/ApiBoundary.h"

#include "api/public/Vistrel.h"
#include "capture/CaptureController.h"
#include "cvars/CVarRegistry.h"
#include "editing/selection/SelectionHandler.h"

using namespace vistrel::renderer;

namespace {

constexpr int SelectionOfModels = 1;

using editing::selection::SelectionHandler;

// 6 without a running engine, 18 without a render window, 2 once the window's selection handler
// is gone; then the body with the handler.
template <typename Body>
VistrelResult withSelection(const char* name, IVistrel* handle, Body&& body) noexcept
{
    return api::withWindow(name, handle, [&](system::RenderWindow& window) -> VistrelResult {
        const std::shared_ptr<SelectionHandler> selection = window.getSelectionHandler();
        if (!selection) {
            return api::fail(handle, GENERIC_ERROR, std::string(name) + ": the render window has no selection handler");
        }
        return static_cast<VistrelResult>(body(*selection));
    });
}

world::EntityId instance(uint32_t modelId, uint32_t instanceId)
{
    return world::EntityId(world::EntityIDType::Api, modelId, instanceId);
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
        // Not while the video path editor is open.
        const capture::VideoPathEditor& editor = window.getCaptureController().getVideoPathEditor();
        if (editor.isVisible() || editor.isEditingKeyframe()) {
            return api::fail(handle, INVALID_OPERATION, "Vistrel_SetSelectionModeEnabled: the video editor is open");
        }
        if (!enabled && handle->getCVarRegistry().sel_mode.value != SelectionOfModels) {
            return api::fail(handle, INVALID_OPERATION, "the selection mode is not enabled");
        }
        window.enqueueConsoleCommand(enabled ? "sel_mode 1" : "sel_mode 0", nullptr);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_ActivateHoverEffect(IVistrel* handle, uint32_t modelId, uint32_t instanceId)
{
    return withSelection("Vistrel_ActivateHoverEffect", handle, [&](SelectionHandler& selection) {
        return selection.activateModelHoverEffect(instance(modelId, instanceId));
    });
}

extern "C" VistrelResult Vistrel_DeactivateHoverEffect(IVistrel* handle, uint32_t modelId, uint32_t instanceId)
{
    return withSelection("Vistrel_DeactivateHoverEffect", handle, [&](SelectionHandler& selection) {
        return selection.deactivateModelHoverEffect(instance(modelId, instanceId));
    });
}

extern "C" VistrelResult Vistrel_DeactivateAllHoverEffects(IVistrel* handle)
{
    return withSelection("Vistrel_DeactivateAllHoverEffects", handle, [&](SelectionHandler& selection) {
        selection.deactivateAllHoverEffects();
        return 0;
    });
}

extern "C" VistrelResult Vistrel_ActivateSelectionEffect(IVistrel* handle, uint32_t modelId, uint32_t instanceId)
{
    return withSelection("Vistrel_ActivateSelectionEffect", handle, [&](SelectionHandler& selection) {
        return selection.activateModelSelectionEffect(instance(modelId, instanceId));
    });
}

extern "C" VistrelResult Vistrel_DeactivateSelectionEffect(IVistrel* handle, uint32_t modelId, uint32_t instanceId)
{
    return withSelection("Vistrel_DeactivateSelectionEffect", handle, [&](SelectionHandler& selection) {
        return selection.deactivateModelSelectionEffect(instance(modelId, instanceId));
    });
}

extern "C" VistrelResult Vistrel_DeactivateAllSelectionEffects(IVistrel* handle)
{
    return withSelection("Vistrel_DeactivateAllSelectionEffects", handle, [&](SelectionHandler& selection) {
        selection.deactivateAllSelectionEffects();
        return 0;
    });
}

extern "C" VistrelResult
Vistrel_RegisterEntitySelectionStatusChangeCallback(IVistrel* handle, EntitySelectionStatusChangeCallback callback)
{
    return withSelection("Vistrel_RegisterEntitySelectionStatusChangeCallback", handle,
                         [&](SelectionHandler& selection) {
                             selection.registerModelSelectionStatusChangeCallback(callback);
                             return 0;
                         });
}

extern "C" VistrelResult Vistrel_RegisterContextMenuOpenCallback(IVistrel* handle, ContextMenuOpenCallback callback)
{
    return withSelection("Vistrel_RegisterContextMenuOpenCallback", handle, [&](SelectionHandler& selection) {
        selection.registerContextMenuOpenCallback(callback);
        return 0;
    });
}
