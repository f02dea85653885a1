#pragma once

#include "foundation/crash/CloseException.h"

#include <string>

namespace vistrel::renderer::rhi {

// Ends the renderer at once: thrown by the error state with the text "Close on RendererError!"
// for a critical error or when the host asks to close. Code that catches runtime errors on the
// way rethrows it unchanged; the render loop ends on it, and the thread wrappers log it as an
// orderly close without a crash report.
class RendererErrorInstantCloseException : public CloseException {
public:
    explicit RendererErrorInstantCloseException(const std::string& text)
        : CloseException(text)
    {
    }
};

} // namespace vistrel::renderer::rhi
