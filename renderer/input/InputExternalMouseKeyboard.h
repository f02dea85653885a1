#pragma once

// The input object when the renderer draws into the application's window: the pointer lock is
// the application's (through the window arguments' callbacks). The application only knows
// whether the pointer is locked; while it is, the lock is reported as held by the user that
// asked for it last (camera navigation when none of ours did). Any thread.

#include "input/InputBase.h"

#include <atomic>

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
    std::atomic<MouseLockUser> m_requestedLock{MouseLockUser::None};
};

} // namespace vistrel::renderer::input
