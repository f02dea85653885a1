// Start and stop, the last error, the version and data folder, and the status callbacks.

#include "api/ApiBoundary.h"

#include "rl/renderer/Renderer.h"
#include "system/GlobalInitializerHelper.h"
#include "system/RenderWindow.h"
#include "system/Vistrel.h"

#include "standalone/StandaloneExport.h"

#include "api/public/Vistrel.h"
#include "foundation/filesystem/Filesystem.h"
#include "rhi/RendererErrorInstantCloseException.h"

#include <memory>
#include <string>
#include <vector>

using namespace vistrel::renderer;
using vistrel::renderer::api::copyOut;
using vistrel::renderer::api::EngineHandles;
using vistrel::renderer::api::fail;
using vistrel::renderer::api::guarded;
using vistrel::renderer::api::running;
using vistrel::renderer::api::windowOf;

namespace {

std::vector<std::wstring> commandList(const wchar_t** commands, int count)
{
    std::vector<std::wstring> list;
    for (int i = 0; commands != nullptr && i < count; ++i) {
        if (commands[i] != nullptr) {
            list.emplace_back(commands[i]);
        }
    }
    return list;
}

// Builds an engine and records its handle.
IVistrel* buildEngine(const VistrelInitParams& params)
{
    auto engine = std::make_unique<system::Vistrel>(params);
    standalone::ConnectStandaloneConsoleVariables(*engine, *engine);
    EngineHandles::add(engine.get());
    return engine.release();
}

} // namespace

extern "C" VistrelResult Vistrel_Initialize(const VistrelInitParams& params, IVistrel** out,
                                            VistrelCallbackProcRendererError onError, bool showWindow)
{
    if (out == nullptr) {
        return INVALID_PARAMETER;
    }
    IVistrel* engine = nullptr;
    try {
        engine = buildEngine(params);
        *out = engine;
        if (showWindow) {
            engine->showWindowAsync(onError);
            if (std::shared_ptr<system::RenderWindow> window = engine->getRenderWindow()) {
                window->waitForNumFramesRendered(1);
            }
        }
        return OK;
    } catch (const rhi::RendererErrorInstantCloseException& error) {
        PLOG_ERROR << "Vistrel_Initialize: " << error.what();
        return CANCELLED;
    } catch (const std::exception& error) {
        if (engine != nullptr) {
            engine->setLastError(error.what());
        }
        PLOG_ERROR << "Vistrel_Initialize: " << error.what();
        return ENGINE_NOT_INITIALIZED;
    } catch (...) {
        PLOG_FATAL << "Uncaught startup exception propagated to Vistrel_Initialize().";
        return ENGINE_NOT_INITIALIZED;
    }
}

extern "C" VistrelResult Vistrel_Initialize_With_Working_Directory(const wchar_t* workingDirectory, IVistrel** out,
                                                                   VistrelCallbackProc onClose,
                                                                   VistrelCallbackProcRendererError onError,
                                                                   bool showWindow, VistrelInitParams* params)
{
    return guarded("Vistrel_Initialize_With_Working_Directory", nullptr, [&]() -> VistrelResult {
        if (onClose != nullptr && params != nullptr && onClose != params->onClose) {
            PLOG_FATAL << "onClose provided via initParams is not equal to onClose provided as an argument!";
            return INVALID_PARAMETER;
        }
        std::unique_ptr<VistrelInitParams> defaults;
        try {
            defaults = std::make_unique<VistrelInitParams>(VistrelInitParams::GetDefaultParams(
                1, workingDirectory != nullptr ? std::filesystem::path(workingDirectory) : std::filesystem::path(), {},
                {}, L""));
        } catch (const std::exception&) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (params == nullptr) {
            defaults->onClose = onClose;
            return Vistrel_Initialize(*defaults, out, onError, showWindow);
        }
        return Vistrel_Initialize(*params, out, onError, showWindow);
    });
}

extern "C" VistrelResult Vistrel_Initialize_From_Plugin(const wchar_t* workingDirectory, IVistrel** out,
                                                        VistrelCallbackProc onClose,
                                                        VistrelCallbackProcRendererError onError, int configIndex,
                                                        bool flag, int value, const wchar_t** commands,
                                                        int commandCount)
{
    return guarded("Vistrel_Initialize_From_Plugin", nullptr, [&]() -> VistrelResult {
        if (commandCount < 0 || (commandCount > 0 && commands == nullptr)) {
            return INVALID_PARAMETER;
        }
        VistrelInitParams params = VistrelInitParams::GetDefaultParams(
            configIndex + 1,
            workingDirectory != nullptr ? std::filesystem::path(workingDirectory) : std::filesystem::path(),
            commandList(commands, commandCount), {}, L"");
        params.onClose = onClose;
        params.flag = flag ? 1 : 0;
        params.window.value = value;
        return Vistrel_Initialize_With_Working_Directory(workingDirectory, out, onClose, onError, true, &params);
    });
}

extern "C" VistrelResult Vistrel_Initialize_WithRawInitParams(IVistrel** out, int configIndex, const wchar_t* directory,
                                                              const wchar_t** commands, int commandCount)
{
    if (out == nullptr || commandCount < 0 || (commandCount > 0 && commands == nullptr)) {
        return INVALID_PARAMETER;
    }
    try {
        const std::filesystem::path folder =
            directory != nullptr ? std::filesystem::path(directory) : std::filesystem::path();
        const VistrelInitParams params = VistrelInitParams::GetDefaultParams(
            configIndex + 1, folder, commandList(commands, commandCount), folder, L"");
        *out = buildEngine(params);
        return OK;
    } catch (const std::exception& error) {
        PLOG_ERROR << "Vistrel_Initialize_WithRawInitParams: " << error.what();
        return ENGINE_NOT_INITIALIZED;
    } catch (...) {
        PLOG_ERROR << "Vistrel_Initialize_WithRawInitParams: unknown exception";
        return ENGINE_NOT_INITIALIZED;
    }
}

extern "C" VistrelResult Vistrel_StartAsyncRendering_IntoExternalWindow(
    IVistrel* handle, VistrelCallbackProcRendererError onError, void* context, void* window, const int* width,
    const int* height, const float* pixelRatio, void (*const* setMouseLocked)(void*, bool),
    bool (*const* getMouseLocked)(void*), float (*const* getDpi)(void*),
    void (*const* setWindowCaption)(void*, const wchar_t*, unsigned long long),
    void (*const* getWindowContentPosition)(void*, int&, int&))
{
    return guarded("Vistrel_StartAsyncRendering_IntoExternalWindow", handle, [&]() -> VistrelResult {
        if (!EngineHandles::contains(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (width == nullptr || height == nullptr || pixelRatio == nullptr) {
            return fail(handle, INVALID_PARAMETER, "width, height and pixelRatio must not be NULL");
        }
        if (*width < 0 || *height < 0 || !(*pixelRatio > 0.0f)) {
            return fail(handle, INVALID_PARAMETER, "window size or pixel ratio out of range");
        }
        if (setMouseLocked == nullptr || getMouseLocked == nullptr || getDpi == nullptr || setWindowCaption == nullptr
            || getWindowContentPosition == nullptr) {
            return fail(handle, INVALID_PARAMETER, "window callback addresses must not be NULL");
        }
        try {
            handle->setWindowToBeRenderedIntoAsync(context, window, vistrel::api::Vec<2, int>{{*width, *height}},
                                                   *pixelRatio, *setMouseLocked, *getMouseLocked, *getDpi,
                                                   *setWindowCaption, *getWindowContentPosition, onError);
        } catch (const std::exception& error) {
            return fail(handle, GENERIC_ERROR, std::string("Rendering into the window did not start: ") + error.what());
        }
        if (std::shared_ptr<system::RenderWindow> renderWindow = handle->getRenderWindow()) {
            renderWindow->waitForNumFramesRendered(1);
        }
        return OK;
    });
}

extern "C" VistrelResult Vistrel_Uninitialize(IVistrel** handle)
{
    return guarded("Vistrel_Uninitialize", nullptr, [&]() -> VistrelResult {
        if (handle == nullptr || *handle == nullptr || !EngineHandles::remove(*handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        delete *handle;
        *handle = nullptr;
        return OK;
    });
}

extern "C" VistrelResult Vistrel_GetLastError(IVistrel* handle, char* message, size_t maxLength)
{
    return guarded("Vistrel_GetLastError", handle, [&]() -> VistrelResult {
        if (!EngineHandles::contains(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (message == nullptr) {
            handle->setLastError("message parameter is NULL");
            return INVALID_PARAMETER;
        }
        if (maxLength == 0) {
            handle->setLastError("maxLength is 0");
            return INVALID_PARAMETER;
        }
        copyOut(handle->getLastError(), message, maxLength);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_GetVersion(IVistrel* handle, char* version, size_t maxLength)
{
    return guarded("Vistrel_GetVersion", handle, [&]() -> VistrelResult {
        if (!running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (version == nullptr) {
            return fail(handle, INVALID_PARAMETER, "version parameter is NULL");
        }
        if (maxLength == 0) {
            return fail(handle, INVALID_PARAMETER, "maxLength is 0");
        }
        copyOut(handle->getVersion(), version, maxLength);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_GetDataDirectory(IVistrel* handle, wchar_t* path, size_t maxLength)
{
    return guarded("Vistrel_GetDataDirectory", handle, [&]() -> VistrelResult {
        if (!running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (path == nullptr) {
            return fail(handle, INVALID_PARAMETER, "path parameter is NULL");
        }
        if (maxLength == 0) {
            return fail(handle, INVALID_PARAMETER, "maxLength is 0");
        }
        copyOut(handle->getFilesystem().getDirectory(FileType::Data, DirType::Writable, true).wstring(), path,
                maxLength);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_GetRenderWindowHandle(IVistrel* handle, void** out)
{
    return guarded("Vistrel_GetRenderWindowHandle", handle, [&]() -> VistrelResult {
        VistrelResult result = OK;
        std::shared_ptr<system::RenderWindow> window = windowOf(handle, result);
        if (result == ENGINE_NOT_INITIALIZED) {
            return result;
        }
        if (out == nullptr) {
            return INVALID_PARAMETER;
        }
        if (!window) {
            return NO_RENDER_WINDOW;
        }
        *out = const_cast<void*>(window->getNativeWindowHandleRef());
        return OK;
    });
}

extern "C" VistrelResult Vistrel_RegisterOnHmdUsageChanged(IVistrel* handle, void (*callback)(int, bool))
{
    return api::withWindow("Vistrel_RegisterOnHmdUsageChanged", handle,
                           [&](system::RenderWindow& window) -> VistrelResult {
                               return window.setOnHmdActivationCallback(callback) ? OK : INVALID_OPERATION;
                           });
}

extern "C" VistrelResult
Vistrel_RegisterOnRayTracedSunShadowsStatusChange(IVistrel* handle, void (*callback)(RayTracedSunShadowStatusChange))
{
    return api::withWindow("Vistrel_RegisterOnRayTracedSunShadowsStatusChange", handle,
                           [&](system::RenderWindow& window) -> VistrelResult {
                               // Only the desktop scene renderer reports ray-traced sun shadows; it keeps
                               // the first callback given.
                               rl::Renderer* renderer = window.findRenderer();
                               return renderer != nullptr
                                              && renderer->setOnRayTracedSunShadowsStatusChangeCallback(callback)
                                          ? OK
                                          : INVALID_OPERATION;
                           });
}

extern "C" const char* Vistrel_ResultName(VistrelResult result)
{
    static const char* const Names[] = {"OK",
                                        "NOT_IMPLEMENTED",
                                        "GENERIC_ERROR",
                                        "INVALID_PARAMETER",
                                        "INVALID_FILE",
                                        "INVALID_OPERATION",
                                        "ENGINE_NOT_INITIALIZED",
                                        "MODEL_DOES_NOT_EXIST",
                                        "MODEL_ALREADY_EXISTS",
                                        "MODEL_STILL_IN_USE",
                                        "INSTANCE_DOES_NOT_EXIST",
                                        "INSTANCE_ALREADY_EXISTS",
                                        "MATERIAL_DOES_NOT_EXIST",
                                        "MATERIAL_ALREADY_EXISTS",
                                        "LIGHT_DOES_NOT_EXIST",
                                        "LIGHT_ALREADY_EXISTS",
                                        "VIEW_DOES_NOT_EXIST",
                                        "VIEW_ALREADY_EXISTS",
                                        "NO_RENDER_WINDOW",
                                        "SOUND_SOURCE_DOES_NOT_EXIST",
                                        "INVALID_TEXTURE",
                                        "IO_ERROR",
                                        "CANCELLED",
                                        "INVALID_ID",
                                        "GROUP_ALREADY_EXISTS",
                                        "GROUP_DOES_NOT_EXIST",
                                        "INVALID_STATE",
                                        "INTERNAL_TIMEOUT",
                                        "GROUP_EMPTY",
                                        "GROUP_INVALID"};
    const auto index = static_cast<int32_t>(result);
    return index >= 0 && index < static_cast<int32_t>(std::size(Names)) ? Names[index] : "UNKNOWN";
}
