#pragma once

// Test aid of the in-viewport UI: a draw-call test on this machine's device (validation layer
// on) whose shader folder holds the installation's shaders, with the UI's fonts read from the
// packaged test font's folder, and a view drawn through the render device into a small target.

#include "rl/gui/kit/View.h"

#include "vulkan/tests/DrawCallTestSupport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer::rl::gui::noesis {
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

} // namespace vistrel::renderer::rl::gui::testing
