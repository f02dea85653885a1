#pragma once

// Runs `worker` on the calling thread and on `helpers` threads more at the same time, and returns
// once every run has returned. The workers share their work themselves (an atomic counter of the
// next item, say); `worker` must not throw.

#include <cstddef>
#include <functional>

namespace vistrel::system {

void runOnThreads(std::size_t helpers, const std::function<void()>& worker);

// Helpers for work split into `items` independent items: one per four items, at most `limit` and
// one less than the processors the process may use.
std::size_t helperThreadsFor(std::size_t items, std::size_t limit = 7);

} // namespace vistrel::system
