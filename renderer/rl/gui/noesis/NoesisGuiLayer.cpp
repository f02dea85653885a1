/*
 * Brings the Noesis kit up on the renderer's device, loads main.xaml over the view models, draws
 * it frame by frame and feeds it mouse input. init() has to come first: until it has made the
 * view, drawing and input calls do nothing or answer false. update() then advances the view and
 * draws it into the target last set, while movePointer() and offerEvent() carry the mouse in and
 * tell the caller whether the UI took an event. uninitialize() undoes the registration and
 * releases the view and device, but leaves the kit itself initialised, so init() may follow again.
 * The free functions supply the kit's message handlers and the conversions shared with the view
 * models.
 */
#include "rl/gui/noesis/NoesisGuiLayer.h"

#include "rl/gui/kit/AppProviders.h"
#include "rl/gui/kit/FontCache.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/TypeClass.h"
#include "rl/gui/noesis/MainViewModel.h"
#include "rl/gui/noesis/ComboBoxFixed.h"
#include "rl/gui/noesis/HidingExpander.h"
#include "rl/gui/noesis/ListBoxScrollOffsetMediator.h"
#include "rl/gui/noesis/LoopScroll.h"
#include "rl/gui/noesis/MiniMapControl.h"
#include "rl/gui/noesis/MiniMapViewModel.h"
#include "rl/gui/noesis/NoSizeDecorator.h"
#include "rl/gui/noesis/ResizerControl.h"
#include "rl/gui/noesis/SettingsMenuControl.h"
#include "rl/gui/noesis/ViewExpander.h"
#include "rl/gui/noesis/VrMenuControl.h"
#include "rl/gui/noesis/VrViewScroller.h"
#include "rl/gui/noesis/ViewExpanderViewModel.h"
#include "rl/gui/noesis/SettingsMenuViewModel.h"
#include "rl/gui/noesis/TimeTape.h"
#include "rl/gui/noesis/ValueConverters.h"
#include "rl/gui/noesis/VistrelNoesisRenderDevice.h"
#include "rl/gui/noesis/VistrelNoesisRenderTarget.h"
#include "rl/gui/noesis/VistrelProviders.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/log/Logging.h"
#include "input/InputEvent.h"
#include "rhi/RenderExecutor.h"

#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

namespace {
// Builds T through its default constructor. ViewListEntry is made with arguments and so brings its
// own lambda below.
template <typename T>
Noesis::ComponentCreator creatorOf()
{
    return [] { return Noesis::Ptr<Noesis::BaseComponent>(new T()); };
}

// The program's components, in registration order.
template <typename Each>
void forEachComponent(Each each)
{
    using namespace vistrel::renderer::rl::gui::noesis;
    each(MiniMapControl::StaticGetClassType(), creatorOf<MiniMapControl>());
    each(ViewExpander::StaticGetClassType(), creatorOf<ViewExpander>());
    each(SettingsMenuControl::StaticGetClassType(), creatorOf<SettingsMenuControl>());
    each(ListBoxScrollOffsetMediator::StaticGetClassType(), creatorOf<ListBoxScrollOffsetMediator>());
    // A view entry made from a document: the first view's id, named "DefaultView", no picture.
    each(ViewListEntry::StaticGetClassType(), [] {
        return Noesis::Ptr<Noesis::BaseComponent>(
            new ViewListEntry(vistrel::renderer::world::EntityId(vistrel::renderer::world::EntityIDType::Api, 0, 0),
                              "DefaultView", nullptr));
    });
    each(MultiplyConverter::StaticGetClassType(), creatorOf<MultiplyConverter>());
    each(RadToDegreeConverter::StaticGetClassType(), creatorOf<RadToDegreeConverter>());
    each(TimeToStringConverter::StaticGetClassType(), creatorOf<TimeToStringConverter>());
    each(InverseBooleanConverter::StaticGetClassType(), creatorOf<InverseBooleanConverter>());
    each(InverseBooleanToVisibilityConverter::StaticGetClassType(), creatorOf<InverseBooleanToVisibilityConverter>());
    each(VrMenuControl::StaticGetClassType(), creatorOf<VrMenuControl>());
    each(LogarithmicConverter::StaticGetClassType(), creatorOf<LogarithmicConverter>());
    each(LoopScroll::StaticGetClassType(), creatorOf<LoopScroll>());
    each(ComboBoxFixed::StaticGetClassType(), creatorOf<ComboBoxFixed>());
    each(VrViewScroller::StaticGetClassType(), creatorOf<VrViewScroller>());
    each(ResizerControl::StaticGetClassType(), creatorOf<ResizerControl>());
    each(HidingExpander::StaticGetClassType(), creatorOf<HidingExpander>());
    each(NoSizeDecorator::StaticGetClassType(), creatorOf<NoSizeDecorator>());
    each(FancyBorderGroupBox::StaticGetClassType(), creatorOf<FancyBorderGroupBox>());
    each(RadioButtonCheckedConverter::StaticGetClassType(), creatorOf<RadioButtonCheckedConverter>());
    each(TimeTape::StaticGetClassType(), creatorOf<TimeTape>());
    using HelpVariantConverter = Noesis::EnumConverter<MainViewModel::ControlsHelpVariant>;
    each(HelpVariantConverter::StaticGetClassType(), creatorOf<HelpVariantConverter>());
    each(BooleanToFloatConverter::StaticGetClassType(), creatorOf<BooleanToFloatConverter>());
    using TapeModeConverter = Noesis::EnumConverter<TimeTape::Mode>;
    each(TapeModeConverter::StaticGetClassType(), creatorOf<TapeModeConverter>());
}
} // namespace

// C linkage and default visibility let this be looked up by its plain name in a built library.
// Registering and unregistering walk the same list, so a component added to forEachComponent is
// covered both ways.
extern "C" __attribute__((visibility("default"))) void NsRegisterReflection(void*, bool registerComponents)
{
    forEachComponent([registerComponents](const Noesis::TypeClass* type, Noesis::ComponentCreator creator) {
        if (registerComponents) {
            Noesis::RegisterComponent(type, std::move(creator));
        } else {
            Noesis::UnregisterComponent(type);
        }
    });
}

namespace vistrel::renderer::rl::gui::noesis {

// Shared by all layers in the process, because the kit is to be initialised once. uninitialize()
// leaves it set, so a later init() skips GUI::Init but sets the providers and registers the
// components again.
bool NoesisGuiLayer::s_wasInitalized = false;

void RegisterComponents()
{
    NsRegisterReflection(nullptr, true);
}

void UnregisterComponents()
{
    NsRegisterReflection(nullptr, false);
}

// A fatal message is logged like the others and control returns to the kit; only the exact
// non-fatal complaint below is swallowed.
void NoesisErrorHandler(const char* file, uint32_t line, const char* message, bool fatal)
{
    // The kit's known harmless complaint from line 51 of its dispatcher-object source.
    static constexpr const char* Harmless[] = {"Gui/DependencySystem/Src/DispatcherObject.cpp",
                                               "Gui\\DependencySystem\\Src\\DispatcherObject.cpp"};
    if (!fatal && line == 51 && file != nullptr) {
        const std::string path(file);
        for (const char* harmless : Harmless) {
            const size_t length = std::strlen(harmless);
            // Only the end of the path is compared, so the directory the kit was built in does not
            // matter. The length check comes first because the subtraction would wrap around for a
            // shorter path.
            if (path.size() >= length && path.compare(path.size() - length, length, harmless) == 0) {
                return;
            }
        }
    }
    PLOG_ERROR << "Noesis error: " << (message != nullptr ? message : "(null)")
               << " - file: " << (file != nullptr ? file : "(null)") << ":" << line;
}

// Level 3 on channel "Binding" gives a text starting "[NOESIS/WARNING/Binding]". A level above 4
// has no name and is logged as an error, and null strings become empty ones, since a std::string
// cannot be built from null.
void NoesisLogHandler(const char* file, uint32_t line, uint32_t level, const char* channel, const char* message)
{
    if (level == 0) {
        return;
    }
    static constexpr const char* names[] = {"", "DEBUG", "INFO", "WARNING", "ERROR"};
    const std::string text = std::string("[NOESIS/") + (level <= 4 ? names[level] : " ") + "/"
                             + (channel != nullptr ? channel : "") + "] " + (message != nullptr ? message : "")
                             + " - file: " + (file != nullptr ? file : "") + ":" + std::to_string(line);
    switch (level) {
    case 1:
        PLOG_DEBUG << text;
        break;
    case 2:
        PLOG_INFO << text;
        break;
    case 3:
        PLOG_WARNING << text;
        break;
    default:
        PLOG_ERROR << text;
        break;
    }
}

Noesis::Vector2 ToNoesis(const glm::vec2& v)
{
    return Noesis::Vector2{v.x, v.y};
}

glm::vec2 ToGlm(const Noesis::Vector2& v)
{
    return glm::vec2(v.x, v.y);
}

// Each name is turned into a symbol once and then found by its content, so equal literals at
// different addresses share an entry. The map has no lock, so calls must stay on one thread, and
// the name must not be null.
Noesis::Symbol PropertySymbol(const char* name)
{
    static std::map<std::string, Noesis::Symbol> symbols;
    const auto it = symbols.find(name);
    if (it != symbols.end()) {
        return it->second;
    }
    return symbols.emplace(name, Noesis::Symbol::IdOfStaticString(name)).first->second;
}

// Each axis is compared on its own: points 0.009 apart on all three axes are equal at 0.01,
// although their distance is about 0.0156. A difference equal to epsilon, or a NaN, counts as
// unequal.
bool EpsilonEqual(const Noesis::Vector3& a, const Noesis::Vector3& b, float epsilon)
{
    return std::abs(a.x - b.x) < epsilon && std::abs(a.y - b.y) < epsilon && std::abs(a.z - b.z) < epsilon;
}

// Turns about the origin by radians: (1, 0) by pi/2 becomes (0, 1), which looks clockwise where y
// runs down the screen.
Noesis::Point Rotate(const Noesis::Point& point, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Noesis::Point(c * point.x - s * point.y, c * point.y + s * point.x);
}

NoesisGuiLayer::NoesisGuiLayer() = default;

// The view goes before the device its renderer draws with. After uninitialize() most of these are
// already empty and resetting them again does nothing; shutting the renderer down and
// unregistering are left to that call.
NoesisGuiLayer::~NoesisGuiLayer()
{
    PLOG_DEBUG << "~NoesisGuiLayer";
    m_screenRenderTarget.reset();
    m_mainViewModel.Reset();
    m_mainView.Reset();
    m_renderDevice.Reset();
}

void NoesisGuiLayer::init(CVarRegistry& registry, const rhi::GPUResourceAllocatorPtr& allocator,
                          rhi::RenderExecutor& executor, const ui::Localization& localization,
                          overlay::MiniMapBase* miniMap, world::ViewDataManager* viewDataManager,
                          world::ISpectator* spectator, const FilesystemBase& filesystem,
                          std::shared_ptr<input::InputBase> input, GuiCaptureState& captureController,
                          GuiCommandQueue& commandHandler)
{
    if (!s_wasInitalized) {
        Noesis::GUI::Init(NoesisErrorHandler, nullptr, nullptr);
        s_wasInitalized = true;
    }
    const std::string folder = filesystem.getDirectory(FileType::UI, DirType::ReadOnly).string();
    // The providers and the component registration must be in place before LoadXaml below, because
    // the document's files, fonts and classes are resolved through them.
    Noesis::GUI::SetXamlProvider(Noesis::MakePtr<NoesisApp::LocalXamlProvider>(folder.c_str()));
    Noesis::GUI::SetTextureProvider(Noesis::MakePtr<VistrelTextureProvider>(folder));
    Noesis::GUI::SetFontProvider(
        Noesis::MakePtr<VistrelFontProvider>(&registry, Noesis::MakePtr<NoesisApp::LocalFontProvider>(folder.c_str())));
    NsRegisterReflection(nullptr, true);
    m_viewDataManager = viewDataManager;

    const Noesis::Ptr<SettingsMenuViewModel> settings =
        Noesis::MakePtr<SettingsMenuViewModel>(registry, localization, commandHandler);
    m_mainViewModel = Noesis::MakePtr<MainViewModel>(registry, filesystem, localization, std::move(input),
                                                     captureController, spectator, settings);
    // Both view models hold references, so they are made only when their sources exist. Without
    // them the main view model simply has none, which selectNextView() and selectPreviousView()
    // check for.
    if (miniMap != nullptr && spectator != nullptr) {
        m_mainViewModel->setMinimapViewModel(Noesis::MakePtr<MiniMapViewModel>(registry, *miniMap, *spectator));
    }
    if (spectator != nullptr) {
        m_mainViewModel->setViewExpanderViewModel(
            Noesis::MakePtr<ViewExpanderViewModel>(registry, localization, viewDataManager, *spectator));
    }

    // Drawing goes to the window until setScreenRenderTarget() says otherwise. A target set before
    // init() is replaced here.
    m_screenRenderTarget =
        VistrelNoesisRenderDevice::WrapScreenRenderTarget({rhi::RenderTarget(rhi::ScreenRenderTarget{}), {}});
    m_renderDevice = Noesis::MakePtr<VistrelNoesisRenderDevice>(allocator, executor);
    if (executor.apiMode() != rhi::GraphicsApiMode::VULKAN) {
        executor.resetRendererState();
    }
    const Noesis::Ptr<Noesis::FrameworkElement> root = Noesis::GUI::LoadXaml<Noesis::FrameworkElement>("main.xaml");
    if (!root) {
        PLOG_ERROR << "Could not load main xaml file";
        // m_mainView has not been created at this point. What was set up above stays until
        // uninitialize() or destruction.
        throw std::runtime_error("Error loading main xaml file");
    }
    m_mainView = Noesis::GUI::CreateView(root);
    // Set on the root, the context is inherited by the elements below it, which lets their
    // bindings find the view models.
    m_mainView->GetContent()->SetDataContext(m_mainViewModel);
    // Per-primitive antialiasing smooths edges without needing a multisampled target.
    m_mainView->SetFlags(Noesis::RenderFlags_PPAA);
    m_mainView->GetRenderer()->Init(m_renderDevice);
    const glm::ivec2 size = registry.r_renderingResolution.value;
    // Negative sizes are raised to 0 first, since -1 cast to an unsigned value would ask for
    // 4294967295 pixels.
    m_mainView->SetSize(static_cast<uint32_t>(std::max(0, size.x)), static_cast<uint32_t>(std::max(0, size.y)));
}

void NoesisGuiLayer::setSize(const glm::ivec2& size) const
{
    if (m_mainView) {
        m_mainView->SetSize(static_cast<uint32_t>(std::max(0, size.x)), static_cast<uint32_t>(std::max(0, size.y)));
    }
}

void NoesisGuiLayer::setScreenRenderTarget(const rhi::RenderTarget& target)
{
    m_screenRenderTarget = VistrelNoesisRenderDevice::WrapScreenRenderTarget({target, {}});
}

// The order matters: the view is advanced, its changes are handed to the render tree, offscreen
// parts are drawn, and only then the screen. Before init() or after uninitialize() the call does
// nothing.
void NoesisGuiLayer::update(double time, rhi::RenderExecutor& executor) const
{
    if (!m_renderDevice || !m_mainView) {
        return;
    }
    m_mainView->Update(time);
    Noesis::IRenderer* renderer = m_mainView->GetRenderer();
    renderer->UpdateRenderTree();
    executor.resetBoundSamplers();
    // Offscreen parts are textures that the final pass reads, so they have to be finished before
    // Render.
    if (renderer->NeedsOffscreen()) {
        renderer->RenderOffscreen();
    }
    // The offscreen pass may have changed the state and framebuffer behind the executor's back, so
    // its cached view of both is dropped before the screen target is bound.
    executor.resetRendererState();
    executor.clearCachedFBOState();
    // Handed over each frame as a plain pointer, because setScreenRenderTarget() may have replaced
    // the wrapper since the last one.
    m_renderDevice->SetExternalRenderTarget(m_screenRenderTarget.get());
    // The argument flips the picture vertically for Vulkan, where clip space has y pointing down,
    // unlike OpenGL.
    renderer->Render(executor.apiMode() == rhi::GraphicsApiMode::VULKAN);
    // Other passes will change the graphics state before the next frame, so the device must not
    // rely on what it remembers having set.
    m_renderDevice->InvalidateStateCache();
}

bool NoesisGuiLayer::hitTest(const Noesis::Ptr<Noesis::IView>& view, const glm::vec2& position) const
{
    if (!view || view->GetContent() == nullptr) {
        return false;
    }
    Noesis::FrameworkElement* content = view->GetContent();
    // The position is in window pixels, while the hit test works in the content's own coordinates.
    const Noesis::Point point = content->PointFromScreen(Noesis::Point(position.x, position.y));
    return Noesis::VisualTreeHelper::HitTest(content, point).visualHit != nullptr;
}

void NoesisGuiLayer::uninitialize()
{
    if (m_mainView) {
        // The renderer has to release what it made on the device while the device still exists, so
        // this comes before the resets below.
        m_mainView->GetRenderer()->Shutdown();
    }
    NsRegisterReflection(nullptr, false);
    m_mainViewModel.Reset();
    m_mainView.Reset();
    m_renderDevice.Reset();
    // The glyph atlas lives on the device that goes now.
    Noesis::GetFontCache().Reset();
    PLOG_DEBUG << "Noesis uninitialized";
}

void NoesisGuiLayer::selectNextView() const
{
    if (m_mainViewModel && m_mainViewModel->getViewExpanderViewModel() != nullptr) {
        m_mainViewModel->getViewExpanderViewModel()->selectNextView();
    }
}

void NoesisGuiLayer::selectPreviousView() const
{
    if (m_mainViewModel && m_mainViewModel->getViewExpanderViewModel() != nullptr) {
        m_mainViewModel->getViewExpanderViewModel()->selectPreviousView();
    }
}

// The layer keeps ownership; the pointer is null before init() and after uninitialize().
MainViewModel* NoesisGuiLayer::getMainViewModel() const
{
    return m_mainViewModel;
}

// The question is put to the concrete View class; without a view there is nothing to redraw and
// the answer is false.
bool NoesisGuiLayer::needsRedraw() const
{
    const auto* view = dynamic_cast<const Noesis::View*>(m_mainView.GetPtr());
    return view != nullptr && view->NeedsRender();
}

// Pointer moves come in here only, since offerEvent() acts on no pointer action except leaving.
// They are sent whether or not the UI is under the pointer, so that an element can notice that it
// has been left.
void NoesisGuiLayer::movePointer(const glm::ivec2& pixelPosition)
{
    if (m_mainView) {
        m_mainView->MouseMove(pixelPosition.x, pixelPosition.y);
    }
}

// Answers true when the UI takes the event, so that the caller can keep it from the scene. Other
// devices, and a pointer leaving the window, are answered false.
bool NoesisGuiLayer::offerEvent(const input::InputEvent& event, const glm::ivec2& pixelPosition)
{
    if (!m_mainView || event.device != input::InputDevice::Mouse) {
        return false;
    }
    if (event.code == input::MouseCode::Pointer && event.action == input::InputAction::Leave) {
        // The pointer left the window: nothing is under it any more (a tool tip goes); a drag
        // that holds the pointer keeps it.
        if (!hasMouseFocus()) {
            m_mainView->MouseMove(-1, -1);
        }
        return false;
    }
    // A held pointer counts as taken wherever it is: a slider dragged off its panel onto the scene
    // still gets the release that ends the drag.
    const bool taken = hasMouseFocus() || isPositionOverUi(pixelPosition);
    const int x = pixelPosition.x;
    const int y = pixelPosition.y;
    if (event.code == input::MouseCode::Wheel) {
        if (taken) {
            // An event without wheel data is passed as a turn of 0 but is still reported as taken.
            const auto* wheel = event.getData<input::MouseWheelEventData>();
            m_mainView->MouseWheel(x, y, wheel != nullptr ? wheel->delta : 0);
        }
        return taken;
    }
    // Buttons other than these three are left to the caller even over the UI.
    if (event.code != input::MouseCode::Left && event.code != input::MouseCode::Right
        && event.code != input::MouseCode::Middle) {
        return false;
    }
    const Noesis::MouseButton button = event.code == input::MouseCode::Left    ? Noesis::MouseButton::Left
                                       : event.code == input::MouseCode::Right ? Noesis::MouseButton::Right
                                                                               : Noesis::MouseButton::Middle;
    switch (event.action) {
    case input::InputAction::Pressed:
        if (taken) {
            m_mainView->MouseButtonDown(x, y, button);
        }
        return taken;
    case input::InputAction::Released:
    // A release outside the window is passed on as an ordinary one; otherwise the kit would go on
    // believing the button is down.
    case input::InputAction::ReleasedOutside:
        if (taken) {
            m_mainView->MouseButtonUp(x, y, button);
        }
        return taken;
    case input::InputAction::DoubleClick:
        if (taken) {
            m_mainView->MouseDoubleClick(x, y, button);
        }
        return taken;
    default:
        // Other actions are not passed to the kit, yet over the UI they still count as taken and
        // so stay away from the scene.
        return taken;
    }
}

// True while an element has captured the mouse, as during a drag, and false without a view.
bool NoesisGuiLayer::hasMouseFocus() const
{
    const auto* view = dynamic_cast<const Noesis::View*>(m_mainView.GetPtr());
    return view != nullptr && view->GetMouseCaptured() != nullptr;
}

bool NoesisGuiLayer::isPositionOverUi(const glm::ivec2& pixelPosition) const
{
    return hitTest(m_mainView, glm::vec2(pixelPosition));
}

} // namespace vistrel::renderer::rl::gui::noesis
