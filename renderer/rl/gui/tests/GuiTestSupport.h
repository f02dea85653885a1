#pragma once

// Test aid of the in-viewport UI: a draw-call test on this machine's device (validation layer
// on) whose shader folder holds the installation's shaders, with the UI's fonts read from the
// packaged test font's folder, and a view drawn through the render device into a small target.

#include "rl/gui/kit/View.h"
#include "rl/gui/noesis/GuiServices.h"
#include "rl/gui/noesis/Localization.h"

#include "vulkan/tests/DrawCallTestSupport.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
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
class VistrelNoesisRenderDevice;
class VistrelNoesisRenderTarget;
} // namespace vistrel::renderer::rl::gui::noesis

namespace vistrel::renderer::rl::gui::testing {

class GuiTest : public vulkan::testing::DrawCallTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<rhi::GPUResourceAllocator> sharedAllocator();
    // Updates and draws the view into the target (cleared to `clear` first) as the GUI layer
    // does each frame, then reads the pixels back (0xAABBGGRR words, rows top first).
    std::vector<uint32_t> drawView(Noesis::IView& view, noesis::VistrelNoesisRenderDevice& device,
                                   const rhi::RenderTarget& target, double time = 0.0);
};

// No capture runs unless a test says so.
class IdleCapture : public noesis::GuiCaptureState {
public:
    bool isCaptureActive() const override { return active; }
    lsignal::signal<void()>& getOnCaptureStarted() override { return started; }
    lsignal::signal<void()>& getOnCaptureFinished() override { return finished; }
    bool active = false;
    lsignal::signal<void()> started;
    lsignal::signal<void()> finished;
};

// The GUI layer with the installation's "main.xaml", drawn into a small target and clicked
// through the entry point the window's input routing uses.
class LayerTest : public GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void startLayer(CVarRegistry& registry, noesis::GuiCommandQueue& commands, glm::uvec2 size,
                    overlay::MiniMapBase* miniMap = nullptr, world::ISpectator* spectator = nullptr,
                    world::ViewDataManager* views = nullptr);
    // The target cleared, the layer drawn over it, its pixels read back.
    std::vector<uint32_t> drawLayer();
    Noesis::FrameworkElement* element(const char* name) const;
    // A left click at the window pixel: whether the UI took both its press and its release.
    bool click(glm::ivec2 at);

    ui::Localization localization;
    IdleCapture capture;
    std::unique_ptr<FilesystemBase> filesystem;
    std::unique_ptr<noesis::NoesisGuiLayer> layer;
    rhi::RenderTarget target;
};

} // namespace vistrel::renderer::rl::gui::testing
