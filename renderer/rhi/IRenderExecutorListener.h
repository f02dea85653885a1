#pragma once

// Observer of a render executor's frames and draw calls. No part of the system registers one
// of its own; tools and tests do.

#include "rhi/GraphicsApiMode.h"

#include <string_view>

namespace vistrel::renderer::rhi {

class DrawCall;

class IRenderExecutorListener {
public:
    virtual ~IRenderExecutorListener() = default;
    virtual void beforeDrawCall(const DrawCall& drawCall, GraphicsApiMode mode) = 0;
    virtual void onStartFrame(unsigned int frameIndex) = 0;
    virtual void afterDrawCall(const DrawCall& drawCall, GraphicsApiMode mode) = 0;
    virtual void onEndFrame() = 0;
    // A named section of the frame (one of its passes) begins or ends; sections nest.
    virtual void onSectionBegin(std::string_view) {}
    virtual void onSectionEnd() {}
};

} // namespace vistrel::renderer::rhi
