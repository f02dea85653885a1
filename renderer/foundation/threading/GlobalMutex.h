#pragma once

#include <mutex>

// The one process-wide mutex (created on first use). It guards small hand-overs between the
// physics worker and the render thread; hold it only briefly and call out of nothing under it.
std::mutex& getGlobalMutex() noexcept;
