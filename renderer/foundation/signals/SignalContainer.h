#pragma once

// Owner of an object's signal connections. `obtainSlot()` hands out a slot to pass to a
// signal's `create_connection`; destroying (or clearing) the container ends every connection
// made with its slots, so an observer's connections live exactly as long as the observer.
//
//     registry.r_vsync.getChangedSignal().create_connection([this] { ... }, obtainSlot());
//
// A copy of a container starts empty: the connections stay with the original.

#include <memory>
#include <mutex>
#include <vector>

namespace lsignal {
class slot;
}

class SignalContainer {
public:
    SignalContainer();
    SignalContainer(const SignalContainer&);
    SignalContainer& operator=(const SignalContainer&) noexcept;
    virtual ~SignalContainer();

    // A new slot owned by the container; valid until the container is destroyed or cleared.
    lsignal::slot* obtainSlot();

    // Ends every connection made with the container's slots and drops the slots.
    void clearSlots() noexcept;

private:
    std::mutex m_slotsMutex;
    std::vector<std::unique_ptr<lsignal::slot>> m_slots;
};
