#pragma once

// Event<Args...>: a list of subscriber functions that a sender calls with arguments. Copies of
// an event share its subscribers. Subscribers run on the firing thread while the event's
// recursive lock is held; there is no way to remove one subscriber (only reset()).

#include <cstddef>
#include <functional>
#include <list>
#include <memory>

#include "base/Heap.h"
#include "base/MutexObject.h"

namespace Vistrel {

template <class... Args>
class Event {
public:
    using Subscriber = std::function<void(Args const&...)>;

    Event() = default;

    void addSubscriber(Subscriber const& subscriber) const
    {
        auto guard = m_data->lock();
        m_data->subscribers.push_back(subscriber);
    }

    template <class F>
    void operator()(F const& subscriber) const
    {
        addSubscriber(Subscriber(subscriber));
    }

    // Calls every subscriber in order; one added during the walk by the firing thread is called
    // later in the same walk. A subscriber that throws ends the walk and the exception leaves.
    void fire(Args const&... args) const
    {
        std::shared_ptr<Data> data = m_data.ptr(); // a reset() during the walk leaves it alive
        auto guard = data->lock();
        for (auto it = data->subscribers.begin(); it != data->subscribers.end(); ++it) {
            (*it)(args...);
        }
    }

    // Gives this event a new, empty cell.
    void reset() { m_data = Heap<Data>(); }

    std::size_t subscribers() const
    {
        auto guard = m_data->lock();
        return m_data->subscribers.size();
    }

private:
    struct Data : MutexObject {
        std::list<Subscriber> subscribers;
    };

    Heap<Data> m_data;
};

} // namespace Vistrel
