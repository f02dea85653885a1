#include "GuiTestSupport.h"

#include "rl/gui/kit/AppProviders.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/noesis/VistrelNoesisRenderDevice.h"
#include "rl/gui/noesis/VistrelNoesisRenderTarget.h"

#include "rhi/RenderExecutor.h"

#include "TestEnvironment.h"

#include <filesystem>
#include <iostream>

namespace vistrel::renderer::rl::gui::testing {

void GuiTest::SetUp()
{
    DrawCallTest::SetUp();
    const std::filesystem::path installed = vistrel::testing::binaryDir() / "lib" / "Shaders";
    ASSERT_TRUE(std::filesystem::exists(installed / "Vistrel" / "UI")) << "the build copies the shader folder";
    std::filesystem::copy(installed, context->shaderManager.getShaderFolder(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path fonts = std::filesystem::path(VISTREL_TEST_FONT).parent_path();
    Noesis::GUI::SetFontProvider(Noesis::MakePtr<NoesisApp::LocalFontProvider>(fonts.string().c_str()));
}

void GuiTest::TearDown()
{
    Noesis::GUI::SetFontProvider(nullptr);
    if (HasFailure()) {
        for (const std::string& line : log.lines()) {
            if (line.find("rror") != std::string::npos) {
                std::cerr << "log: " << line << "\n";
            }
        }
    }
    DrawCallTest::TearDown();
}

std::shared_ptr<rhi::GPUResourceAllocator> GuiTest::sharedAllocator()
{
    return std::shared_ptr<rhi::GPUResourceAllocator>(std::shared_ptr<void>(), &allocator());
}

std::vector<uint32_t> GuiTest::drawView(Noesis::IView& view, noesis::VistrelNoesisRenderDevice& device,
                                        const rhi::RenderTarget& target, double time)
{
    const std::unique_ptr<noesis::VistrelNoesisRenderTarget> screen =
        noesis::VistrelNoesisRenderDevice::WrapScreenRenderTarget({target, rhi::RenderTarget()});
    view.Update(time);
    Noesis::IRenderer* renderer = view.GetRenderer();
    renderer->UpdateRenderTree();
    device.SetExternalRenderTarget(screen.get());
    renderer->Render(true);
    device.InvalidateStateCache();
    return readPixels(target);
}

} // namespace vistrel::renderer::rl::gui::testing
