#pragma once

// How the link library's own code reaches a service from any thread: through the registry on
// every call (so a replaced service is picked up), creating the default when none is registered.
// Resolution is serialised, so two threads never create the same service twice.

#include <memory>
#include <mutex>

#include "services/Dependency.h"

namespace Vistrel::detail {

std::recursive_mutex& ServiceCreationMutex();

template <class T>
std::shared_ptr<T> CurrentService()
{
    Dependency<T> handle;
    if (std::shared_ptr<T> found = handle.lock(true)) {
        return found;
    }
    std::lock_guard guard(ServiceCreationMutex());
    return handle.lock(false);
}

} // namespace Vistrel::detail
