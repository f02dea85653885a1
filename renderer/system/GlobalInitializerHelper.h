#pragma once

// Process-wide set-up shared by all engines: the first engine initialises the renderer log and
// the process's translation of unhandled exceptions; `TemporaryGlobalInitializerHelper` does the
// same for the few exports that work without an engine, only while no engine is alive.
//
// The first engine also names the FFmpeg libraries' folder, to be opened at their first use, and
// the last one unloads them; a temporary helper asked for FFmpeg loads them for its scope while no
// engine is alive.
//
// The count is guarded by a mutex: exports without a handle may run on any thread.

#include "foundation/crash/UnhandledExceptionTranslator.h"

#include <cstdint>
#include <memory>

namespace vistrel::renderer::system {

class GlobalInitializerHelper {
public:
    explicit GlobalInitializerHelper(bool interceptLog);
    ~GlobalInitializerHelper();
    GlobalInitializerHelper(const GlobalInitializerHelper&) = delete;
    GlobalInitializerHelper& operator=(const GlobalInitializerHelper&) = delete;

    // Number of live engines' initialisers.
    static int GetCount();

private:
    std::unique_ptr<UnhandledExceptionTranslator> m_translator;
};

class TemporaryGlobalInitializerHelper {
public:
    enum Type : uint32_t {
        FreeImage = 1,
        FFmpeg = 2,
    };
    explicit TemporaryGlobalInitializerHelper(const uint32_t& parts);
    ~TemporaryGlobalInitializerHelper();
    TemporaryGlobalInitializerHelper(const TemporaryGlobalInitializerHelper&) = delete;
    TemporaryGlobalInitializerHelper& operator=(const TemporaryGlobalInitializerHelper&) = delete;

    bool didInitialize() const noexcept { return m_initialized; }

private:
    uint32_t m_parts;
    bool m_initialized = false;
    bool m_loadedFFmpeg = false;
};

} // namespace vistrel::renderer::system
