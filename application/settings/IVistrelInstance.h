#pragma once

#include <memory>

#include "IVistrelApiScope.h"
#include "system/System.EventHandler.h"

namespace Vistrel::RendererApi {

// The running application as the settings see it: its started event triggers the first push of
// every setting to the renderer. The plug-in's interface of the same name
// (plugin/sketchup/state/IVistrelInstance.h) is the application's running state as the plug-in
// sees it; the two live in different processes.
class IVistrelInstance {
public:
    virtual bool IsRunning() = 0;
    // A new scope over the application's interfaces, owned by the caller.
    virtual std::unique_ptr<IVistrelApiScope> BeginApiScope() = 0;
    System::EventHandler<> OnVistrelStarted;
    System::EventHandler<> OnVistrelStopped;
    System::EventHandler<> OnVistrelCrashed;

protected:
    ~IVistrelInstance() = default;
};

} // namespace Vistrel::RendererApi
