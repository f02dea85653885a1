#pragma once

// The input object when the renderer draws into the application's window: the pointer lock is
// the application's (through the window arguments' callbacks).

#include "input/InputBase.h"

struct ExternalWindowArguments;

namespace vistrel::renderer::input {

class InputExternalMouseKeyboard : public InputBase {
public:
    // The window arguments are not owned and must outlive the input object.
    InputExternalMouseKeyboard(CVarRegistry& registry, const ExternalWindowArguments* windowArguments);
    ~InputExternalMouseKeyboard() override;

    MouseLockUser getMouseLockMode() const override;
    void updatePointerState(bool visible, const CursorRequest& cursor, MouseLockUser lockUser) override;
    void initialize() override {}
    bool getHasFocus() const override { return true; }

private:
    const ExternalWindowArguments* m_windowArguments;
};

} // namespace vistrel::renderer::input
