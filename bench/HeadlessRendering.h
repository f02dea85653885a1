#pragma once

// What the renderer benchmarks share: starting a renderer's frames into a headless surface of a
// given size, without a display and without any window callback; running the console lines of
// VISTREL_BENCH_COMMANDS; reading the process's memory figures.

#include "Vistrel.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

inline VistrelResult startHeadlessRendering(IVistrel* handle, int width, int height)
{
    VistrelExternalWindow headless;
    float const ratio = 1.0f;
    void (*const noLock)(void*, bool) = nullptr;
    bool (*const noLockQuery)(void*) = nullptr;
    float (*const noDpi)(void*) = nullptr;
    void (*const noCaption)(void*, const wchar_t*, unsigned long long) = nullptr;
    void (*const noPosition)(void*, int&, int&) = nullptr;
    return Vistrel_StartAsyncRendering_IntoExternalWindow(handle, nullptr, nullptr, &headless, &width, &height, &ratio,
                                                          &noLock, &noLockQuery, &noDpi, &noCaption, &noPosition);
}

// Runs the console lines of VISTREL_BENCH_COMMANDS (separated by ';'), to try a setting.
inline void runBenchCommands(IVistrel* handle)
{
    char const* commands = std::getenv("VISTREL_BENCH_COMMANDS");
    std::string const all = commands != nullptr ? commands : "";
    for (size_t start = 0; start < all.size();) {
        size_t const end = std::min(all.find(';', start), all.size());
        std::wstring const line(all.begin() + long(start), all.begin() + long(end));
        Vistrel_ExecuteConsoleCommand(handle, line.c_str(), true);
        start = end + 1;
    }
}

// One value of /proc/self/status in bytes ("VmRSS:", "VmHWM:", "RssShmem:"), 0 when missing.
inline double processStatusBytes(std::string const& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stod(line.substr(key.size())) * 1024.0;
        }
    }
    return 0.0;
}
