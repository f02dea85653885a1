#pragma once

// The in-viewport UI: initialises the XAML layer once per process, installs the XAML, texture
// and font providers on the installation's "UI" folder, registers the program's components,
// builds the menus' view models, loads "main.xaml" into the main view and each frame advances
// and draws it over the window's image through the render device. It is also the UI the input
// routing offers mouse events to first: an event over a drawn element (or while a control holds
// the mouse) is the UI's, every other one reaches the scene. Render thread only.

#include "rl/gui/kit/Symbol.h"
#include "rl/gui/kit/Types.h"
#include "rl/gui/kit/View.h"

#include "input/UiInputLogic.h"

#include "rhi/GPUResourceAllocator.h"
#include "rhi/RenderTarget.h"

#include <glm/vec2.hpp>

#include <memory>

class FilesystemBase;

namespace vistrel::ui {
class Localization;
}
namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::rhi {
class RenderExecutor;
}
namespace vistrel::renderer::input {
class InputBase;
}
namespace vistrel::renderer::world {
class ISpectator;
class ViewDataManager;
} // namespace vistrel::renderer::world
namespace vistrel::renderer::rl::overlay {
class MiniMapBase;
}

extern "C" void NsRegisterReflection(void* factory, bool registerComponents);

namespace vistrel::renderer::rl::gui::noesis {

class GuiCaptureState;
class GuiCommandQueue;
class MainViewModel;
class VistrelNoesisRenderDevice;
class VistrelNoesisRenderTarget;

void RegisterComponents();
void UnregisterComponents();
// The error handler given to the XAML layer: logs every error but the known harmless one.
void NoesisErrorHandler(const char* file, uint32_t line, const char* message, bool fatal);
void NoesisLogHandler(const char* file, uint32_t line, uint32_t level, const char* channel, const char* message);

Noesis::Vector2 ToNoesis(const glm::vec2& v);
glm::vec2 ToGlm(const Noesis::Vector2& v);
bool EpsilonEqual(const Noesis::Vector3& a, const Noesis::Vector3& b, float epsilon);
// The kit's symbol of a property name, looked up once per name.
Noesis::Symbol PropertySymbol(const char* name);
Noesis::Point Rotate(const Noesis::Point& point, float angle);

class NoesisGuiLayer final : public input::IUiInputLayer {
public:
    NoesisGuiLayer();
    ~NoesisGuiLayer() override;

    // Builds everything; throws std::runtime_error "Error loading main xaml file" when
    // "main.xaml" is missing or its root is no element, and what the render device throws.
    void init(CVarRegistry& registry, const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
              const ui::Localization& localization, overlay::MiniMapBase* miniMap,
              world::ViewDataManager* viewDataManager, world::ISpectator* spectator, const FilesystemBase& filesystem,
              std::shared_ptr<input::InputBase> input, GuiCaptureState& captureController,
              GuiCommandQueue& commandHandler);
    void setSize(const glm::ivec2& size) const;
    // Advances the main view to the time (seconds) and draws it; nothing before init.
    void update(double time, rhi::RenderExecutor& executor) const;
    const Noesis::Ptr<Noesis::IView>& getMainView() const noexcept { return m_mainView; }
    bool hitTest(const Noesis::Ptr<Noesis::IView>& view, const glm::vec2& position) const;
    void uninitialize();
    // Where the main pass draws: the window's frame buffer unless replaced (offscreen tests).
    void setScreenRenderTarget(const rhi::RenderTarget& target);
    MainViewModel* getMainViewModel() const;
    // The view list's selection stepped (the two input actions).
    void selectNextView() const;
    void selectPreviousView() const;
    // Whether the UI changed since it was last drawn.
    bool needsRedraw() const;

    // input::IUiInputLayer
    void movePointer(const glm::ivec2& pixelPosition) override;
    bool offerEvent(const input::InputEvent& event, const glm::ivec2& pixelPosition) override;
    bool hasMouseFocus() const override;
    bool isPositionOverUi(const glm::ivec2& pixelPosition) const override;

    static bool s_wasInitalized;

private:
    Noesis::Ptr<VistrelNoesisRenderDevice> m_renderDevice;
    Noesis::Ptr<Noesis::IView> m_mainView;
    Noesis::Ptr<MainViewModel> m_mainViewModel;
    world::ViewDataManager* m_viewDataManager = nullptr;
    std::unique_ptr<VistrelNoesisRenderTarget> m_screenRenderTarget;
};

} // namespace vistrel::renderer::rl::gui::noesis
