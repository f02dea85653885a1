#pragma once

// The boundary of every exported function: no exception crosses it. `guarded` runs the body and
// turns anything it throws into GENERIC_ERROR, with the text as the engine's last error (when a
// live handle is given) and an ERROR line in the renderer log naming the export. `fail` stores a
// message and answers a code; `running` makes the standard first checks.

#include "api/EngineHandles.h"

#include "system/IVistrel.h"
#include "system/RenderWindow.h"

#include "api/public/VistrelResult.h"
#include "foundation/Log.h"

#include <exception>
#include <memory>
#include <new>
#include <string>

namespace vistrel::renderer::api {

inline VistrelResult fail(IVistrel* handle, VistrelResult code, const std::string& message)
{
    if (EngineHandles::contains(handle)) {
        handle->setLastError(message);
    }
    PLOG_WARNING << message;
    return code;
}

template <typename Body>
VistrelResult guarded(const char* name, IVistrel* handle, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& error) {
        try {
            return fail(handle, GENERIC_ERROR, std::string(name) + " failed: " + error.what());
        } catch (...) {
            return GENERIC_ERROR;
        }
    } catch (...) {
        try {
            return fail(handle, GENERIC_ERROR, std::string(name) + " failed with an unknown exception");
        } catch (...) {
            return GENERIC_ERROR;
        }
    }
}

// The handle is live and its engine renders.
inline bool running(IVistrel* handle)
{
    return EngineHandles::contains(handle) && handle->isRunning();
}

// The render window of a running engine, or the code to answer (6 or 18) in `result`.
inline std::shared_ptr<system::RenderWindow> windowOf(IVistrel* handle, VistrelResult& result)
{
    if (!running(handle)) {
        result = ENGINE_NOT_INITIALIZED;
        return nullptr;
    }
    std::shared_ptr<system::RenderWindow> window = handle->getRenderWindow();
    result = window ? OK : NO_RENDER_WINDOW;
    return window;
}

// The standard checks of an export that needs the render window (6, 18), inside the boundary;
// then the body with the window.
template <typename Body>
VistrelResult withWindow(const char* name, IVistrel* handle, Body&& body) noexcept
{
    return guarded(name, handle, [&]() -> VistrelResult {
        VistrelResult result = OK;
        std::shared_ptr<system::RenderWindow> window = windowOf(handle, result);
        return window ? body(*window) : result;
    });
}

// The standard checks, then the body with the render window's placeholder layer.
template <typename Body>
VistrelResult withPlaceholderLayer(const char* name, IVistrel* handle, Body&& body) noexcept
{
    return withWindow(name, handle, [&](system::RenderWindow& window) -> VistrelResult {
        return body(window.getPlaceholderManagerApiLayer());
    });
}

// Copies at most capacity - 1 units of `text` and a terminating zero.
template <typename Char, typename Text>
void copyOut(const Text& text, Char* buffer, size_t capacity)
{
    const size_t count = std::min(text.size() + 1, capacity) - 1;
    for (size_t i = 0; i < count; ++i) {
        buffer[i] = static_cast<Char>(text[i]);
    }
    buffer[count] = Char(0);
}

} // namespace vistrel::renderer::api
