#pragma once

// The recursive lock that self-locking shared states derive from.

#include <mutex>

namespace Vistrel {

class MutexObject {
public:
    MutexObject() = default;
    MutexObject(MutexObject const&) = delete;
    MutexObject& operator=(MutexObject const&) = delete;

    // Locks until the guard goes; the holding thread may lock again.
    [[nodiscard]] std::lock_guard<std::recursive_mutex> lock() const
    {
        return std::lock_guard<std::recursive_mutex>(m_lock.mutex);
    }

private:
    struct {
        mutable std::recursive_mutex mutex;
    } m_lock;
};

} // namespace Vistrel
