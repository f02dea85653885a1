#pragma once

// The render window's in-viewport UI while `showGui` is on: the GUI layer with the UI text
// table, and the layer's view of the command handler and the capture controller. A layer that
// cannot start (no "main.xaml", no stencil format) is logged and the window runs without a UI.
// The window offers the layer to its input first and draws it over each shown frame. Render
// thread only (the window holds its GUI lock around input and drawing).

#include "rl/gui/noesis/GuiServices.h"
#include "rl/gui/noesis/Localization.h"

#include "foundation/signals/SignalContainer.h"

#include "rhi/GPUResourceAllocator.h"

#include <glm/vec2.hpp>

#include <memory>

class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::capture {
class CaptureController;
}
namespace vistrel::renderer::input {
class InputBase;
}
namespace vistrel::renderer::rhi {
class RenderExecutor;
}
namespace vistrel::renderer::world {
class ISpectator;
class ViewDataManager;
} // namespace vistrel::renderer::world
namespace vistrel::renderer::rl::overlay {
class MiniMapBase;
}
namespace vistrel::renderer::rl::gui::noesis {
class NoesisGuiLayer;
}

namespace vistrel::renderer::system {

class CommandHandler;

class RenderWindowGui final : private rl::gui::noesis::GuiCommandQueue, private rl::gui::noesis::GuiCaptureState {
public:
    RenderWindowGui(CVarRegistry& registry, CommandHandler& commands, capture::CaptureController& capture);
    ~RenderWindowGui() override;

    // Builds the layer and hands it to the input; without success there is no layer. The mini
    // map, when given, is shown while r_miniMap is on.
    void initialize(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                    const FilesystemBase& filesystem, world::ViewDataManager* views, world::ISpectator* spectator,
                    const std::shared_ptr<input::InputBase>& input, rl::overlay::MiniMapBase* miniMap = nullptr);
    void uninitialize();
    bool exists() const noexcept { return m_layer != nullptr; }
    void update(double time, rhi::RenderExecutor& executor);
    void setSize(glm::ivec2 size);
    bool needsRedraw() const;
    rl::gui::noesis::NoesisGuiLayer* layer() const noexcept { return m_layer.get(); }

private:
    void enqueueLambda(const std::function<void()>& function) override;
    bool isCaptureActive() const override;
    lsignal::signal<void()>& getOnCaptureStarted() override { return m_captureStarted; }
    lsignal::signal<void()>& getOnCaptureFinished() override { return m_captureFinished; }

    CVarRegistry& m_registry;
    CommandHandler& m_commands;
    capture::CaptureController& m_capture;
    ui::Localization m_localization;
    lsignal::signal<void()> m_captureStarted;
    lsignal::signal<void()> m_captureFinished;
    SignalContainer m_signals;
    std::shared_ptr<input::InputBase> m_input;
    std::unique_ptr<rl::gui::noesis::NoesisGuiLayer> m_layer;
};

} // namespace vistrel::renderer::system
