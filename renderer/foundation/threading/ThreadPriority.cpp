#include "foundation/threading/ThreadPriority.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <mutex>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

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

// The nicest value a thread can take.
constexpr int NicestValue = 19;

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

int NiceValueFor(int processNice, VistrelThreadPriority priority) noexcept
{
    const int base = std::clamp(processNice, -20, NicestValue);
    switch (std::clamp(static_cast<int>(priority), 0, 4)) {
    case 0:
        return NicestValue;
    case 1:
        return (base + NicestValue) / 2;
    default:
        return base;
    }
}

void SetCurrentThreadPriority(VistrelThreadPriority priority) noexcept
{
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(pthread_self(), &policy, &parameters) != 0) {
        return;
    }
    if (sched_get_priority_min(policy) == sched_get_priority_max(policy)) {
        // A time-shared policy has one static priority: a thread's share of the processor follows
        // its nice value instead, which Linux keeps per thread. The process's own value (its main
        // thread's) is the normal step.
        errno = 0;
        const int processNice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
        if (errno == 0) {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), NiceValueFor(processNice, priority));
        }
        return;
    }
    parameters.sched_priority = ThreadPriorityForPolicy(policy, priority);
    pthread_setschedparam(pthread_self(), policy, &parameters);
}
