#pragma once

// The renderer's single record of the last thing that went wrong. A part that meets a failure
// it cannot handle calls setLastError(kind, text): the error is logged with its kind's prefix,
// reported to the host through the renderer-error callback (with a recover suggestion), and
// the renderer is ended by throwing RendererErrorInstantCloseException when the kind is
// critical or the host answers true. Code that catches runtime errors on the way must rethrow
// that exception unchanged.
//
// Thread-safety: the state is guarded by a mutex that is not held while the host's callback
// runs, because the frame watchdog records a frozen renderer (kind 10) from its own thread.

#include "cvars/CVarRegistry.h"
#include "rhi/GraphicsApiMode.h"
#include "rhi/RendererErrorInstantCloseException.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

class IWatchdog;
// The host's error record of the C interface (the camera and the date and place beside the
// fields of RendererErrorReport); defined with the C interface.
struct EngineErrorState;

namespace vistrel::control {
class CameraControl;
}

namespace vistrel::renderer::rhi {

class GPUResourceAllocator;

// The GPU family: 1 AMD, 2 NVIDIA, 4 Intel, 5 Apple and unknown vendors, 6 the reduced web
// path, 8 not yet determined.
enum class GpuMode : uint32_t {
    AMD = 1,
    NVIDIA = 2,
    INTEL = 4,
    APPLE = 5,
    WEB = 6,
    UNDETERMINED = 8,
};

enum class ErrorRecoverSuggestion : uint32_t { NO_RECOVER = 0, RESTART = 1 };

// The host's renderer-error callback (the C interface's VistrelCallbackProcRendererError).
using RendererErrorCallback = bool (*)(const EngineErrorState&);

class RendererErrorState {
public:
    enum class ErrorStateType : uint32_t {
        NoError = 0,
        IncompatibleGraphicsCard = 1,
        IncompatibleGraphicsDriver = 2,
        ShaderCompilerError = 3,
        ResourceAllocationError = 4,
        FramebufferError = 5,
        ShaderUniformError = 6,
        ShaderOutputError = 7,
        InvalidValueError = 8,
        ContextLost = 9,
        RendererFrozen = 10,
        OpenGlDebugMessage = 11,
        ResourceAllocationNonFatal = 12,
        GraphicsApiError = 13,
        OpenGlError = 14,
    };

    // What the host's record is built from.
    struct RendererErrorReport {
        GpuMode gpuMode;
        ErrorStateType kind;
        ErrorRecoverSuggestion suggestion;
        const std::string& description;
        // The camera control attached with setCameraControl (may be expired).
        std::weak_ptr<control::CameraControl> cameraControl;
    };

    // Builds the host's EngineErrorState from a report (adding the camera and the date and
    // place) and calls the callback with it; answers the callback's answer. Installed by the
    // engine, which knows the C interface's records.
    using HostErrorReporter = std::function<bool(RendererErrorCallback, const RendererErrorReport&)>;

    RendererErrorState(const CVarRegistry& registry, RendererErrorCallback callback);
    RendererErrorState(const RendererErrorState&) = delete;
    RendererErrorState& operator=(const RendererErrorState&) = delete;

    // Records, logs and reports an error; throws RendererErrorInstantCloseException("Close on
    // RendererError!") for a critical kind or when the host asks to close.
    void setLastError(ErrorStateType kind, const std::string& description);
    // One error line (prefix and description) and one info line with the recover suggestion.
    void logLastError() const;
    // Forgets a pending error unless it is critical.
    void flushErrorState();
    // A kind other than 0 below r_rendererErrorSuppressLevel is pending.
    bool hasError() const;
    bool hasCriticalError() const;
    ErrorStateType getLastErrorType() const;
    std::string getLastErrorDescription() const;

    // Stores the callback only when none is stored and the new one is not null; answers
    // whether none was stored before.
    bool setOnRendererErrorCallback(RendererErrorCallback callback);
    void setHostErrorReporter(HostErrorReporter reporter);
    void setWatchdog(const std::shared_ptr<IWatchdog>& watchdog);
    // A long step of the render thread that still makes progress (a pipeline compiled on a
    // software device can take seconds, and a first frame compiles dozens) restarts the watchdog's
    // countdown; nothing without a watchdog.
    void notifyProgress() const;
    void setCameraControl(std::shared_ptr<control::CameraControl>& cameraControl);
    void setGpuResourceAllocator(std::shared_ptr<GPUResourceAllocator> allocator);

    void setGpuMode(GpuMode mode);
    GpuMode getGpuMode() const;
    // Whether the device runs on the processor (a software device): its shaders are compiled
    // as the frames that first use them run, so that a frame may wait for it far longer than on
    // a graphics card without anything being stuck.
    void setDeviceRunsOnProcessor(bool onProcessor);
    bool deviceRunsOnProcessor() const;
    void setGraphicsApiMode(GraphicsApiMode mode);
    GraphicsApiMode getGraphicsApiMode() const;
    // Set when a lost device (kind 9) is recorded; never cleared.
    bool isContextLost() const noexcept { return m_contextLost.load(); }
    // Set whenever the close exception is thrown, so that a render loop learns of a close
    // requested on another thread (the watchdog's) where the exception cannot reach it.
    bool isCloseRequested() const noexcept { return m_closeRequested.load(); }

    static bool IsCritical(ErrorStateType kind) noexcept;
    static const char* GetLogPrefix(ErrorStateType kind) noexcept;

private:
    void clearLocked() noexcept;

    const CVarRegistry& m_registry;
    mutable std::mutex m_stateMutex;
    ErrorStateType m_lastErrorType = ErrorStateType::NoError;
    std::string m_lastErrorDescription;
    GpuMode m_gpuMode = GpuMode::UNDETERMINED;
    bool m_deviceOnProcessor = false;
    GraphicsApiMode m_apiMode = GraphicsApiMode::NONE;
    RendererErrorCallback m_callback = nullptr;
    HostErrorReporter m_reporter;
    std::weak_ptr<IWatchdog> m_watchdog;
    std::weak_ptr<control::CameraControl> m_cameraControl;
    std::weak_ptr<GPUResourceAllocator> m_allocator;
    std::atomic<bool> m_contextLost{false};
    std::atomic<bool> m_closeRequested{false};
};

namespace detail {
// RESTART for kinds 4, 5, 9, 10 and 12; otherwise RESTART when the allocator still exists and
// its tracker saw failed requests this frame, else NO_RECOVER.
ErrorRecoverSuggestion getApiErrorRecoverSuggestion(RendererErrorState::ErrorStateType kind,
                                                    const std::weak_ptr<GPUResourceAllocator>& allocator);
// "NO_RECOVER", "RESTART", "UNKNOWN".
std::string toString(ErrorRecoverSuggestion suggestion);
} // namespace detail

} // namespace vistrel::renderer::rhi
