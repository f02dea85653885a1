#pragma once

// The console's bindings: the section key opens and closes the console (also while input is
// blocked, so the key that opened it closes it), and the wheel scrolls the open console.

#include "control/handlers/IConsoleInput.h"
#include "control/handlers/InputHandlerBase.h"

#include <cstdint>

namespace vistrel::renderer::input {

class InputHandlerConsole : public virtual InputHandlerBase {
public:
    // The first five arguments build the shared base when the handler stands alone.
    InputHandlerConsole(CVarRegistry& registry, FrameDurationSource frameSeconds, world::TimeOfDay& timeOfDay,
                        std::shared_ptr<InputMapping> mapping, world::ISpectator& spectator, IConsoleInput& console);

    // Console lines for a wheel delta (120 per notch): less than a notch is one line, further
    // whole notches only; up scrolls back.
    static int WheelLines(std::int32_t delta);

protected:
    IConsoleInput& m_console;

private:
    void registerConsoleInput();
};

} // namespace vistrel::renderer::input
