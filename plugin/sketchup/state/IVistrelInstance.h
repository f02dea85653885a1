#pragma once

// The running state of the application behind the link, with its start and stop events. The
// application has an interface of the same name for itself (application/settings/
// IVistrelInstance.h); the two live in different processes.

#include "events/EventArgs.h"
#include "events/EventHandler.h"
#include "state/IVistrelApiScope.h"

#include <memory>

namespace Vistrel::RendererApi {

class IVistrelInstance {
public:
    virtual ~IVistrelInstance() = default;
    virtual bool IsRunning() const = 0;
    virtual bool IsStopped() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool ShouldShowCrashWindow() const = 0;
    // A new scope for one use of the application's interfaces; owned by the caller.
    virtual std::unique_ptr<IVistrelApiScope> BeginApiScope() = 0;

    XSystem::EventHandler<XSystem::EventArgs> Started;
    XSystem::EventHandler<XSystem::EventArgs> Stopped;
};

} // namespace Vistrel::RendererApi
