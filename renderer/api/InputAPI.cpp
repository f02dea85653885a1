// Mouse and key events of the application's window, handed to the render window's input object
// under its gui mutex; the render loop takes them in its next frame. While the render window
// has no input object every event is answered with GENERIC_ERROR and the last error
// "RenderWindow.Input is NULL".

#include "api/ApiBoundary.h"

#include "api/public/Vistrel.h"
#include "input/InputBase.h"

#include <glm/vec2.hpp>

#include <mutex>

using namespace vistrel::renderer;

namespace vistrel::renderer::api {

// The standard check of the mouse and keyboard exports (6 without a running engine, 18 without
// a render window, 2 without an input object); then the event, given the input object, under
// the window's gui mutex.
template <typename Event>
VistrelResult withInput(const char* name, IVistrel* handle, Event&& event) noexcept
{
    return withWindow(name, handle, [&](system::RenderWindow& window) -> VistrelResult {
        // The window lets its input go under the same mutex when it shuts down.
        std::lock_guard lock(window.getGuiMutex());
        const std::shared_ptr<input::InputBase> input = window.getInput();
        if (!input) {
            return fail(handle, GENERIC_ERROR, "RenderWindow.Input is NULL");
        }
        event(*input);
        return OK;
    });
}

} // namespace vistrel::renderer::api

extern "C" VistrelResult Vistrel_AddMouseDelta(IVistrel* handle, int dx, int dy, bool left, bool right, bool middle,
                                               float nx, float ny, float px, float py, bool moveView)
{
    return api::withInput("Vistrel_AddMouseDelta", handle, [&](input::InputBase& input) {
        input.addMouseDelta(dx, dy, left, right, middle, {nx, ny}, {px, py}, moveView);
    });
}

extern "C" VistrelResult Vistrel_AddWheelDelta(IVistrel* handle, int delta, bool left, bool right, bool middle,
                                               float nx, float ny, float px, float py)
{
    return api::withInput("Vistrel_AddWheelDelta", handle, [&](input::InputBase& input) {
        input.addWheelDelta(delta, left, right, middle, {nx, ny}, {px, py});
    });
}

extern "C" VistrelResult Vistrel_HandleMouseDown(IVistrel* handle, unsigned short button, bool left, bool right,
                                                 bool middle, float nx, float ny, float px, float py)
{
    return api::withInput("Vistrel_HandleMouseDown", handle, [&](input::InputBase& input) {
        input.handleMouseDown(button, left, right, middle, {nx, ny}, {px, py});
    });
}

extern "C" VistrelResult Vistrel_HandleMouseClick(IVistrel* handle, unsigned short button, bool left, bool right,
                                                  bool middle, float nx, float ny, float px, float py)
{
    return api::withInput("Vistrel_HandleMouseClick", handle, [&](input::InputBase& input) {
        input.handleMouseClick(button, left, right, middle, {nx, ny}, {px, py});
    });
}

extern "C" VistrelResult Vistrel_HandleMouseDoubleclick(IVistrel* handle, unsigned short button, bool left, bool right,
                                                        bool middle, float nx, float ny, float px, float py)
{
    return api::withInput("Vistrel_HandleMouseDoubleclick", handle, [&](input::InputBase& input) {
        input.handleMouseDoubleclick(button, left, right, middle, {nx, ny}, {px, py});
    });
}

extern "C" VistrelResult Vistrel_HandleMouseRelease(IVistrel* handle, unsigned short button, bool left, bool right,
                                                    bool middle, float nx, float ny, float px, float py)
{
    return api::withInput("Vistrel_HandleMouseRelease", handle, [&](input::InputBase& input) {
        input.handleMouseRelease(button, left, right, middle, {nx, ny}, {px, py});
    });
}

extern "C" VistrelResult Vistrel_HandleKeyDown(IVistrel* handle, unsigned short key, bool hasCharacter,
                                               wchar_t character)
{
    return api::withInput("Vistrel_HandleKeyDown", handle, [&](input::InputBase& input) {
        input.handleKeyDown(key);
        if (hasCharacter) {
            input.handleCharInput(character);
        }
    });
}

extern "C" VistrelResult Vistrel_HandleKeyUp(IVistrel* handle, unsigned short key)
{
    return api::withInput("Vistrel_HandleKeyUp", handle, [&](input::InputBase& input) { input.handleKeyUp(key); });
}
