/*
 * Hands out one function-local static mutex, whose first-use initialisation is thread-safe.
 */
#include "foundation/threading/GlobalMutex.h"

std::mutex& getGlobalMutex() noexcept
{
    static std::mutex mutex;
    return mutex;
}
