#pragma once

// The handles the start functions gave out and Vistrel_Uninitialize has not yet taken back.
// Every export with a handle looks it up here first, so that a stale or made-up handle is
// answered with ENGINE_NOT_INITIALIZED instead of being used.

#include <mutex>
#include <string>
#include <unordered_set>

class IVistrel;

namespace vistrel::renderer::api {

class EngineHandles {
public:
    static void add(IVistrel* engine);
    // True when the handle was live and is now removed.
    static bool remove(IVistrel* engine);
    static bool contains(const IVistrel* engine);
    // Makes the text the last error of every live engine: a failed export without a handle is
    // what Vistrel_GetLastError answers next.
    static void setLastErrorOfEvery(const std::string& text);

private:
    static std::mutex& mutex();
    static std::unordered_set<const IVistrel*>& handles();
};

} // namespace vistrel::renderer::api
