#include "api/EngineHandles.h"

#include "system/IVistrel.h"

namespace vistrel::renderer::api {

std::mutex& EngineHandles::mutex()
{
    static std::mutex instance;
    return instance;
}

std::unordered_set<const IVistrel*>& EngineHandles::handles()
{
    static std::unordered_set<const IVistrel*> instance;
    return instance;
}

void EngineHandles::add(IVistrel* engine)
{
    std::lock_guard lock(mutex());
    handles().insert(engine);
}

bool EngineHandles::remove(IVistrel* engine)
{
    std::lock_guard lock(mutex());
    return handles().erase(engine) == 1;
}

bool EngineHandles::contains(const IVistrel* engine)
{
    std::lock_guard lock(mutex());
    return engine != nullptr && handles().contains(engine);
}

void EngineHandles::setLastErrorOfEvery(const std::string& text)
{
    // Under the lock: an engine is removed here before it is destroyed.
    std::lock_guard lock(mutex());
    for (const IVistrel* engine : handles()) {
        const_cast<IVistrel*>(engine)->setLastError(text);
    }
}

} // namespace vistrel::renderer::api
