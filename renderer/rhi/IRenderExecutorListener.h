#pragma once

// Observer of a render executor's frames and draw calls. No part of the system registers one
// of its own; tools and tests do.

#include "rhi/GraphicsApiMode.h"

namespace vistrel::renderer::rhi {

class DrawCall;

class IRenderExecutorListener {
public:
    virtual ~IRenderExecutorListener() = default;
    virtual void beforeDrawCall(const DrawCall& drawCall, GraphicsApiMode mode) = 0;
    virtual void onStartFrame(unsigned int frameIndex) = 0;
    virtual void afterDrawCall(const DrawCall& drawCall, GraphicsApiMode mode) = 0;
    virtual void onEndFrame() = 0;
};

} // namespace vistrel::renderer::rhi
