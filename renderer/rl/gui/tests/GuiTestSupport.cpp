#include "GuiTestSupport.h"

#include "rl/gui/kit/AppProviders.h"
#include "rl/gui/kit/FrameworkElement.h"
#include "rl/gui/kit/GUI.h"
#include "vulkan/shader/ShaderManager.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/VistrelNoesisRenderDevice.h"
#include "rl/gui/noesis/VistrelNoesisRenderTarget.h"

#include "foundation/filesystem/FilesystemBase.h"
#include "input/InputEvent.h"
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

void LayerTest::SetUp()
{
    GuiTest::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    filesystem =
        std::make_unique<FilesystemBase>(vistrel::testing::binaryDir() / "lib", vistrel::testing::runRoot() / "rw", 0);
    ASSERT_TRUE(localization.loadFile(filesystem->getDirectory(FileType::UI, DirType::ReadOnly) / "displayText.csv"));
}

void LayerTest::TearDown()
{
    if (layer) {
        layer->uninitialize();
        layer.reset();
    }
    target = rhi::RenderTarget();
    GuiTest::TearDown();
}

void LayerTest::startLayer(CVarRegistry& registry, noesis::GuiCommandQueue& commands, glm::uvec2 size,
                           overlay::MiniMapBase* miniMap, world::ISpectator* spectator, world::ViewDataManager* views)
{
    layer = std::make_unique<noesis::NoesisGuiLayer>();
    layer->init(registry, sharedAllocator(), executor(), localization, miniMap, views, spectator, *filesystem, nullptr,
                capture, commands);
    target = makeTarget(size);
    layer->setScreenRenderTarget(target);
    layer->setSize(glm::ivec2(size));
}

std::vector<uint32_t> LayerTest::drawLayer()
{
    executor().clearRenderTargets(target);
    layer->update(0.0, executor());
    return readPixels(target);
}

Noesis::FrameworkElement* LayerTest::element(const char* name) const
{
    return layer->getMainView()->GetContent()->FindName(name);
}

bool LayerTest::click(glm::ivec2 at)
{
    input::MouseEventData data;
    data.leftButton = true;
    data.pixelPosition = glm::vec2(at);
    layer->movePointer(at);
    const bool pressed = layer->offerEvent(
        input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Left, input::InputAction::Pressed, data), at);
    data.leftButton = false;
    const bool released = layer->offerEvent(
        input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Left, input::InputAction::Released, data), at);
    return pressed && released;
}

} // namespace vistrel::renderer::rl::gui::testing
