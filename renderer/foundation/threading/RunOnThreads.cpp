#include "foundation/threading/RunOnThreads.h"

#include "foundation/system/SystemInfo.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace vistrel::system {

void runOnThreads(std::size_t helpers, const std::function<void()>& worker)
{
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

std::size_t helperThreadsFor(std::size_t items, std::size_t limit)
{
    // The processors this process may use (its affinity and thread limit), not the machine's.
    const std::size_t hardware = std::max(1u, getAvailableHardwareThreads());
    return std::min({items / 4, hardware - 1, limit});
}

} // namespace vistrel::system
