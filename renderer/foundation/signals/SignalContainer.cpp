#include "foundation/signals/SignalContainer.h"

#include "foundation/signals/Signal.h"

SignalContainer::SignalContainer() = default;

SignalContainer::SignalContainer(const SignalContainer&)
    : SignalContainer()
{
}

SignalContainer& SignalContainer::operator=(const SignalContainer&) noexcept
{
    return *this;
}

SignalContainer::~SignalContainer()
{
    clearSlots();
}

lsignal::slot* SignalContainer::obtainSlot()
{
    auto slot = std::make_unique<lsignal::slot>();
    lsignal::slot* result = slot.get();
    std::lock_guard lock(m_slotsMutex);
    m_slots.push_back(std::move(slot));
    return result;
}

void SignalContainer::clearSlots() noexcept
{
    std::vector<std::unique_ptr<lsignal::slot>> slots;
    {
        std::lock_guard lock(m_slotsMutex);
        slots.swap(m_slots);
    }
    // Destroying each slot disconnects its connections.
    slots.clear();
}
