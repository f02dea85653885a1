#pragma once

// The input object when no external window is given: pointer requests go nowhere and the
// pointer is never locked. No headset or game controller is driven on this platform, so the
// headset controller update has nothing to read.

#include "input/InputBase.h"

namespace vistrel::renderer::input {

class InputInternalMacOS_EmptyStub : public InputBase {
public:
    explicit InputInternalMacOS_EmptyStub(CVarRegistry& registry);

    MouseLockUser getMouseLockMode() const override { return MouseLockUser::None; }
    void updatePointerState(bool, const CursorRequest&, MouseLockUser) override {}
    void initialize() override {}
    bool getHasFocus() const override { return true; }
    void updateImpl() override {}
    void updateVRController() {}
};

} // namespace vistrel::renderer::input
