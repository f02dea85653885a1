#include "foundation/threading/ThreadPriority.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include <pthread.h>
#include <sched.h>

namespace {

using Ladder = std::array<int, 5>;

Ladder buildLadder(int policy) noexcept
{
    const int min = sched_get_priority_min(policy);
    const int max = sched_get_priority_max(policy);
    if (min < 0 || max < 0) {
        return Ladder{0, 0, 0, 0, 0};
    }
    const int mid = (min + max) / 2;
    return Ladder{min, (min + mid) / 2, mid, (mid + max) / 2, max};
}

// One ladder per scheduling policy, computed on first use.
std::mutex g_laddersMutex;
std::map<int, Ladder> g_ladders;

} // namespace

int ThreadPriorityForPolicy(int policy, VistrelThreadPriority priority) noexcept
{
    const int step = std::clamp(static_cast<int>(priority), 0, 4);
    std::lock_guard lock(g_laddersMutex);
    auto it = g_ladders.find(policy);
    if (it == g_ladders.end()) {
        it = g_ladders.emplace(policy, buildLadder(policy)).first;
    }
    return it->second[static_cast<std::size_t>(step)];
}

void SetCurrentThreadPriority(VistrelThreadPriority priority) noexcept
{
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(pthread_self(), &policy, &parameters) != 0) {
        return;
    }
    parameters.sched_priority = ThreadPriorityForPolicy(policy, priority);
    pthread_setschedparam(pthread_self(), policy, &parameters);
}
