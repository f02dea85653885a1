/*
 * Keeps the last renderer error behind one mutex and carries it from the log to the host and, if
 * needed, to the exception that ends the renderer. setLastError stores the error, lets
 * logLastError print it, then uses the suppress level and the installed callback and reporter to
 * decide whether the host hears of it. The mutex is released around logging and around the host
 * call, so the record can change in between and is compared again before it is cleared. The
 * watchdog, camera control and allocator are held weakly and may be gone when an error arrives.
 */
#include "rhi/RendererErrorState.h"

#include "foundation/Log.h"
#include "foundation/threading/IWatchdog.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/GpuMemoryTrackerBase.h"

namespace vistrel::renderer::rhi {

namespace detail {

constexpr const char* RendererCloseText = "Close on RendererError!";

// Resumes a paused watchdog also when the host's callback throws.
class WatchdogPause {
public:
    // The strong reference keeps the watchdog alive until it is resumed; a null pointer, from a
    // watchdog unset or expired, makes both steps do nothing.
    explicit WatchdogPause(std::shared_ptr<IWatchdog> watchdog)
        : m_watchdog(std::move(watchdog))
    {
        if (m_watchdog) {
            m_watchdog->pause();
        }
    }
    ~WatchdogPause()
    {
        if (m_watchdog) {
            m_watchdog->resume();
        }
    }
    // A copy would resume the same watchdog a second time.
    WatchdogPause(const WatchdogPause&) = delete;
    WatchdogPause& operator=(const WatchdogPause&) = delete;

private:
    std::shared_ptr<IWatchdog> m_watchdog;
};

// Both callers run this without holding the state mutex, on a copied weak pointer. The suggestion
// is independent of IsCritical: kind 5 suggests a restart without being critical, while kind 1 is
// critical and by itself gives NO_RECOVER.
ErrorRecoverSuggestion getApiErrorRecoverSuggestion(RendererErrorState::ErrorStateType kind,
                                                    const std::weak_ptr<GPUResourceAllocator>& allocator)
{
    using Kind = RendererErrorState::ErrorStateType;
    switch (kind) {
    case Kind::ResourceAllocationError:
    case Kind::FramebufferError:
    case Kind::ContextLost:
    case Kind::RendererFrozen:
    case Kind::ResourceAllocationNonFatal:
        return ErrorRecoverSuggestion::RESTART;
    default:
        break;
    }
    // For the remaining kinds a failed allocation may be the real cause: a shader compiler error
    // in a frame with failed requests suggests RESTART. With no live allocator the answer stays
    // NO_RECOVER.
    if (std::shared_ptr<GPUResourceAllocator> alive = allocator.lock()) {
        if (alive->getMemoryTracker().hasFailedRequestsThisFrame()) {
            return ErrorRecoverSuggestion::RESTART;
        }
    }
    return ErrorRecoverSuggestion::NO_RECOVER;
}

std::string toString(ErrorRecoverSuggestion suggestion)
{
    switch (suggestion) {
    case ErrorRecoverSuggestion::NO_RECOVER:
        return "NO_RECOVER";
    case ErrorRecoverSuggestion::RESTART:
        return "RESTART";
    }
    return "UNKNOWN";
}

} // namespace detail

// The callback alone is not enough to reach the host; until setHostErrorReporter is called too,
// errors are logged and only critical ones throw.
RendererErrorState::RendererErrorState(const CVarRegistry& registry, RendererErrorCallback callback)
    : m_registry(registry)
    , m_callback(callback)
{
}

// RendererFrozen is absent, so a frozen renderer closes only when the host asks for it.
bool RendererErrorState::IsCritical(ErrorStateType kind) noexcept
{
    return kind == ErrorStateType::IncompatibleGraphicsCard || kind == ErrorStateType::IncompatibleGraphicsDriver
           || kind == ErrorStateType::ResourceAllocationError || kind == ErrorStateType::ContextLost;
}

const char* RendererErrorState::GetLogPrefix(ErrorStateType kind) noexcept
{
    switch (kind) {
    case ErrorStateType::NoError:
        return "";
    case ErrorStateType::IncompatibleGraphicsCard:
    case ErrorStateType::IncompatibleGraphicsDriver:
        return "Incompatible graphics card or driver: ";
    case ErrorStateType::ShaderCompilerError:
        return "Shader Compiler Error: ";
    case ErrorStateType::ResourceAllocationError:
    case ErrorStateType::ResourceAllocationNonFatal:
        return "Resource Allocation Error: ";
    case ErrorStateType::FramebufferError:
        return "Framebuffer Error: ";
    case ErrorStateType::ShaderUniformError:
        return "Shader Uniform Error: ";
    case ErrorStateType::ShaderOutputError:
        return "Shader Output Error: ";
    case ErrorStateType::InvalidValueError:
        return "Invalid Value Error: ";
    case ErrorStateType::ContextLost:
        return "OpenGL/Vulkan context lost: ";
    case ErrorStateType::RendererFrozen:
        return "Renderer frozen: ";
    case ErrorStateType::OpenGlDebugMessage:
        return "OpenGL debug message: ";
    case ErrorStateType::GraphicsApiError:
        return "Graphics API error: ";
    case ErrorStateType::OpenGlError:
        return "OpenGL error: ";
    }
    return "";
}

void RendererErrorState::setLastError(ErrorStateType kind, const std::string& description)
{
    std::unique_lock lock(m_stateMutex);
    m_lastErrorType = kind;
    m_lastErrorDescription = description;
    // Set before the suppress check, so a lost device stays visible even when its report is
    // suppressed.
    if (kind == ErrorStateType::ContextLost) {
        m_contextLost = true;
    }
    // logLastError takes the same non-recursive mutex, so holding it here would deadlock.
    lock.unlock();
    logLastError();
    lock.lock();

    // Recording NoError acts as a reset: nothing is logged or reported.
    if (kind == ErrorStateType::NoError) {
        clearLocked();
        return;
    }
    const bool critical = IsCritical(kind);
    // Suppressed errors are logged but neither reported nor thrown. With a level of 4, kind 5 is
    // forgotten at once, while kind 9 stays recorded for hasCriticalError.
    if (static_cast<int64_t>(kind) >= m_registry.r_rendererErrorSuppressLevel.value) {
        if (!critical) {
            clearLocked();
        }
        return;
    }
    // With no way to ask the host, a non-critical error stays pending until it is flushed or
    // overwritten.
    if (m_callback == nullptr || !m_reporter) {
        if (critical) {
            m_closeRequested = true;
            throw RendererErrorInstantCloseException(detail::RendererCloseText);
        }
        return;
    }

    // Everything the host call needs is copied while the mutex is held. The report refers to its
    // description by reference, so it must point at this local copy and not at the member, which
    // another thread may overwrite.
    const RendererErrorCallback callback = m_callback;
    const HostErrorReporter reporter = m_reporter;
    const std::string recordedDescription = m_lastErrorDescription;
    const GpuMode gpuMode = m_gpuMode;
    std::shared_ptr<IWatchdog> watchdog = m_watchdog.lock();
    std::weak_ptr<control::CameraControl> cameraControl = m_cameraControl;
    std::weak_ptr<GPUResourceAllocator> allocator = m_allocator;
    lock.unlock();

    const RendererErrorReport report{gpuMode, kind, detail::getApiErrorRecoverSuggestion(kind, allocator),
                                     recordedDescription, cameraControl};
    bool closeRequested = false;
    {
        // The pause ends with this block, before the mutex is taken again, so time the host spends
        // in its callback does not count as a freeze.
        detail::WatchdogPause pause(std::move(watchdog));
        closeRequested = reporter(callback, report);
    }

    lock.lock();
    // Another thread may have recorded a different error during the callback, such as kind 10
    // while the host handled kind 5; that newer record must not be erased.
    if (!critical && m_lastErrorType == kind && m_lastErrorDescription == recordedDescription) {
        clearLocked();
    }
    if (closeRequested || critical) {
        // Set before the throw, because for a non-critical kind the record may already be cleared
        // and this flag is then what remains of the close request.
        m_closeRequested = true;
        throw RendererErrorInstantCloseException(detail::RendererCloseText);
    }
}

// Copies the record under the mutex and writes the log without it, so callers must not hold the
// mutex.
void RendererErrorState::logLastError() const
{
    ErrorStateType kind;
    std::string description;
    std::weak_ptr<GPUResourceAllocator> allocator;
    {
        std::lock_guard lock(m_stateMutex);
        kind = m_lastErrorType;
        description = m_lastErrorDescription;
        allocator = m_allocator;
    }
    if (kind == ErrorStateType::NoError) {
        return;
    }
    PLOG_ERROR << GetLogPrefix(kind) << description;
    PLOG_INFO << "Error kind: " << detail::toString(detail::getApiErrorRecoverSuggestion(kind, allocator));
}

// A critical error survives this and is replaced only by the next setLastError.
void RendererErrorState::flushErrorState()
{
    std::lock_guard lock(m_stateMutex);
    if (!IsCritical(m_lastErrorType)) {
        clearLocked();
    }
}

bool RendererErrorState::hasError() const
{
    std::lock_guard lock(m_stateMutex);
    // The level is read at each call, and critical kinds get no exception: with a level of 4, a
    // pending kind 9 gives false here but true from hasCriticalError.
    return m_lastErrorType != ErrorStateType::NoError
           && static_cast<int64_t>(m_lastErrorType) < m_registry.r_rendererErrorSuppressLevel.value;
}

bool RendererErrorState::hasCriticalError() const
{
    std::lock_guard lock(m_stateMutex);
    return IsCritical(m_lastErrorType);
}

RendererErrorState::ErrorStateType RendererErrorState::getLastErrorType() const
{
    std::lock_guard lock(m_stateMutex);
    return m_lastErrorType;
}

std::string RendererErrorState::getLastErrorDescription() const
{
    std::lock_guard lock(m_stateMutex);
    return m_lastErrorDescription;
}

// A stored callback cannot be replaced or removed. Passing null while none is stored changes
// nothing, yet still returns true.
bool RendererErrorState::setOnRendererErrorCallback(RendererErrorCallback callback)
{
    std::lock_guard lock(m_stateMutex);
    const bool noneBefore = m_callback == nullptr;
    if (noneBefore && callback != nullptr) {
        m_callback = callback;
    }
    return noneBefore;
}

void RendererErrorState::setHostErrorReporter(HostErrorReporter reporter)
{
    std::lock_guard lock(m_stateMutex);
    m_reporter = std::move(reporter);
}

void RendererErrorState::setWatchdog(const std::shared_ptr<IWatchdog>& watchdog)
{
    std::lock_guard lock(m_stateMutex);
    m_watchdog = watchdog;
}

void RendererErrorState::notifyProgress() const
{
    std::shared_ptr<IWatchdog> watchdog;
    {
        std::lock_guard lock(m_stateMutex);
        watchdog = m_watchdog.lock();
    }
    // Notified outside the mutex, so a watchdog thread recording an error at that moment is not
    // blocked by this call.
    if (watchdog) {
        watchdog->notify();
    }
}

void RendererErrorState::setCameraControl(std::shared_ptr<control::CameraControl>& cameraControl)
{
    std::lock_guard lock(m_stateMutex);
    m_cameraControl = cameraControl;
}

// Only a weak reference is kept, so the caller must own the allocator for failed requests to
// influence the suggestion.
void RendererErrorState::setGpuResourceAllocator(std::shared_ptr<GPUResourceAllocator> allocator)
{
    std::lock_guard lock(m_stateMutex);
    m_allocator = allocator;
}

void RendererErrorState::setGpuMode(GpuMode mode)
{
    std::lock_guard lock(m_stateMutex);
    m_gpuMode = mode;
}

GpuMode RendererErrorState::getGpuMode() const
{
    std::lock_guard lock(m_stateMutex);
    return m_gpuMode;
}

void RendererErrorState::setDeviceRunsOnProcessor(bool onProcessor)
{
    std::lock_guard lock(m_stateMutex);
    m_deviceOnProcessor = onProcessor;
}

bool RendererErrorState::deviceRunsOnProcessor() const
{
    std::lock_guard lock(m_stateMutex);
    return m_deviceOnProcessor;
}

void RendererErrorState::setGraphicsApiMode(GraphicsApiMode mode)
{
    std::lock_guard lock(m_stateMutex);
    m_apiMode = mode;
}

GraphicsApiMode RendererErrorState::getGraphicsApiMode() const
{
    std::lock_guard lock(m_stateMutex);
    return m_apiMode;
}

// The caller must hold the state mutex. The context-lost and close-requested flags are left as
// they are.
void RendererErrorState::clearLocked() noexcept
{
    m_lastErrorType = ErrorStateType::NoError;
    m_lastErrorDescription.clear();
}

} // namespace vistrel::renderer::rhi
