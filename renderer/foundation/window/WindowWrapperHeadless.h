#pragma once

// A render window without a display surface, of a fixed content size: the Vulkan initialiser
// gives it the headless surface. For the renderer's own tools and benchmarks, which need a
// device but show nothing.

#include "foundation/window/WindowWrapper.h"

class WindowWrapperHeadless final : public WindowWrapper {
public:
    WindowWrapperHeadless(CVarRegistry* registry, int width, int height)
        : WindowWrapper(registry, nullptr)
    {
        setContentSize(width, height);
    }
    void setWindowCaption(const std::wstring&) override {}
    void processWindowMessages() override {}
    // Nothing shown, nothing lost.
    bool reportsLostImage() const noexcept override { return true; }
    void setCloseButtonState(bool) override {}
    void updateWindowSizeForRenderResolution(const glm::ivec2&) override {}
};
