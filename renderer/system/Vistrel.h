#pragma once

// The engine: the one object behind the interface's handle. It builds and owns, in this order,
// the file system, the console variables, the error state, the command queues, the console
// (which runs the pre-start files and start commands at once) and, on request, the render
// thread, which builds the render window and runs the render loop under a frame watchdog.
//
// Threads: the application's thread builds, starts, queries and destroys the engine; the render
// thread owns the render window. The render window slot is guarded: readers get a shared
// reference, and the render thread destroys the window only once nobody else holds it.

#include "system/CommandHandler.h"
#include "system/Console.h"
#include "system/GlobalInitializerHelper.h"
#include "system/IVistrel.h"

#include "api/public/VistrelExternalWindow.h"
#include "api/public/VistrelInitParams.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/Filesystem.h"
#include "foundation/signals/SignalContainer.h"
#include "foundation/window/ExternalWindowArguments.h"
#include "foundation/window/NativeSurfaceHandle.h"
#include "rhi/RendererErrorState.h"
#include "world/WorldDataManager.h"

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class IWatchdog;

namespace vistrel::renderer::system {

class RenderWindow;

namespace detail {
// A new, unstarted watchdog with the time-out of `watchdogTimeout` (whole seconds), handed to
// the error state so that the error callback pauses it.
std::shared_ptr<IWatchdog> createFrameWatchdog(const CVarRegistry& registry, rhi::RendererErrorState& errorState);
// Writes a crash report, logs the window's memory use and reports the renderer frozen.
void setWatchdogHandler(std::shared_ptr<IWatchdog>& watchdog, rhi::RendererErrorState& errorState,
                        RenderWindow& window);
} // namespace detail

class Vistrel final : public IVistrel, public SignalContainer {
public:
    explicit Vistrel(const VistrelInitParams& params);
    ~Vistrel() override;
    Vistrel(const Vistrel&) = delete;
    Vistrel& operator=(const Vistrel&) = delete;

    void showWindow(VistrelCallbackProcRendererError onError, VistrelCallbackProc onClose) override;
    void showWindowAsync(VistrelCallbackProcRendererError onError) override;
    // `window` is a VistrelExternalWindow* (its xcb connection and window; null or empty: a
    // surface without a display).
    void setWindowToBeRenderedIntoAsync(void* context, void* window, const vistrel::api::Vec<2, int>& size,
                                        const float& pixelRatio, const SetMouseLockedFunction& setMouseLocked,
                                        const GetMouseLockedFunction& getMouseLocked, const GetDpiFunction& getDpi,
                                        const SetWindowCaptionFunction& setWindowCaption,
                                        const GetWindowContentPositionFunction& getWindowContentPosition,
                                        VistrelCallbackProcRendererError onError) override;
    void closeWindowAsync() override;
    Filesystem& getFilesystem() override { return m_filesystem; }
    world::World& getWorld() override { return m_world; }
    world::WorldDataManager& getWorldDataManager() override { return m_world; }
    std::shared_ptr<RenderWindow> getRenderWindow() override;
    CommandHandler& getCommandHandler() override { return m_commands; }
    Console& getConsole() override { return m_console; }
    const Console& getConsole() const override { return m_console; }
    void setLastError(std::string text) override;
    std::string getLastError() const override;
    std::string getVersion() override;
    CVarRegistry& getCVarRegistry() override { return m_registry; }
    const CVarRegistry& getCVarRegistry() const override { return m_registry; }
    bool isRunning() const override;
    bool isUsingHardwareAcceleratedRaytracing() const override;
    bool isUsingVulkan() const override;
    void resizeWindow(int width, int height) override;
    void getWindowContentResolutionAndPosition(vistrel::api::Vec<2, int>& resolution,
                                               vistrel::api::Vec<2, int>& position) const override;

private:
    struct Handshake;

    void prepareAsyncWindow(VistrelCallbackProcRendererError onError, ExternalWindowArguments* arguments);
    void initAndRunRenderWindow(const std::shared_ptr<Handshake>& handshake, VistrelCallbackProcRendererError onError,
                                ExternalWindowArguments* arguments, const std::shared_ptr<IWatchdog>& watchdog,
                                const char* threadName);
    void runLoop(const std::shared_ptr<IWatchdog>& watchdog, const char* wrapperName);
    void storeRenderWindow(std::shared_ptr<RenderWindow> window);
    // Empties the slot and destroys the window once no other thread holds it.
    void destroyRenderWindow();
    void connectConsoleVariables();
    void logStartLines();

    GlobalInitializerHelper m_globalInitializer;
    NativeSurfaceHandle m_externalSurface;
    std::unique_ptr<ExternalWindowArguments> m_externalWindow;
    VistrelInitParams m_params;
    Filesystem m_filesystem;
    CVarRegistry m_registry;
    rhi::RendererErrorState m_errorState;
    CommandHandler m_commands;
    Console m_console;
    world::WorldDataManager m_world;
    mutable std::mutex m_windowMutex;
    std::shared_ptr<RenderWindow> m_renderWindow;
    std::exception_ptr m_startException;
    std::shared_ptr<std::thread> m_renderThread;
    mutable std::mutex m_lastErrorMutex;
    std::string m_lastError;
    // The window's capture-finished connection; ended before the last error it writes.
    SignalContainer m_captureSignals;
};

} // namespace vistrel::renderer::system
