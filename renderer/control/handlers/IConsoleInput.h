#pragma once

// What the input handlers do with the render window's console: open and close it, ask whether
// it is open, scroll it by lines.

namespace vistrel::renderer::input {

class IConsoleInput {
public:
    virtual ~IConsoleInput() = default;
    virtual void toggle() = 0;
    virtual bool isActive() const = 0;
    virtual void processScroll(int rows) = 0;
};

} // namespace vistrel::renderer::input
