#pragma once

// The saved-views list of the in-viewport user interface, as the keys and controller buttons
// that step through it see it.

namespace vistrel::renderer::input {

class IViewListInput {
public:
    virtual ~IViewListInput() = default;
    virtual void selectNextView() = 0;
    virtual void selectPreviousView() = 0;
};

} // namespace vistrel::renderer::input
