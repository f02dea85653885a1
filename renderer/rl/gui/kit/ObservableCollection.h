#pragma once

// A list of objects that tells when it changes: what a list box shows. Entries are held by
// reference count.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/Delegate.h"

#include <cstddef>
#include <vector>

namespace Noesis {

template <typename T>
class ObservableCollection final : public BaseComponent {
public:
    size_t Count() const noexcept { return m_items.size(); }
    T* Get(size_t index) const noexcept { return m_items[index].GetPtr(); }
    void Add(Ptr<T> item)
    {
        m_items.push_back(std::move(item));
        m_changed(this);
    }
    void Clear()
    {
        if (!m_items.empty()) {
            m_items.clear();
            m_changed(this);
        }
    }
    // Fired after every change with the collection.
    Delegate<void(BaseComponent*)>& CollectionChanged() { return m_changed; }

private:
    std::vector<Ptr<T>> m_items;
    Delegate<void(BaseComponent*)> m_changed;
};

} // namespace Noesis
