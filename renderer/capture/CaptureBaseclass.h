#pragma once

// The base of every capture process: the resolution it renders at (set before it starts, never
// cleared) and the owner of the process's own signal connections.

#include "foundation/signals/SignalContainer.h"

#include <glm/vec2.hpp>

#include <optional>

namespace vistrel::renderer::rhi {
class RenderExecutor;
}

namespace vistrel::renderer::capture {

class CaptureBaseclass : public SignalContainer {
public:
    CaptureBaseclass() = default;
    CaptureBaseclass(const CaptureBaseclass&) = delete;
    CaptureBaseclass& operator=(const CaptureBaseclass&) = delete;
    virtual ~CaptureBaseclass() = default;

    virtual float getProgress() const = 0;
    virtual void stop(rhi::RenderExecutor& executor) = 0;
    virtual bool isActive() const = 0;
    virtual bool isDone() const = 0;

    void setCaptureResolution(std::optional<glm::uvec2> resolution) noexcept { m_captureResolution = resolution; }
    const std::optional<glm::uvec2>& getCaptureResolution() const noexcept { return m_captureResolution; }

private:
    std::optional<glm::uvec2> m_captureResolution;
};

} // namespace vistrel::renderer::capture
