#pragma once

// A list of objects that tells when it changes: what a list box shows. Entries are held by
// reference count.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/Delegate.h"

#include <cstddef>
#include <vector>

namespace Noesis {

// The collection as items controls see it, whatever its entries' type.
class BaseObservableCollection : public BaseComponent {
public:
    virtual size_t Count() const noexcept = 0;
    virtual BaseComponent* GetComponent(size_t index) const noexcept = 0;
    // Fired after every change with the collection.
    Delegate<void(BaseComponent*)>& CollectionChanged() { return m_changed; }

protected:
    Delegate<void(BaseComponent*)> m_changed;
};

template <typename T>
class ObservableCollection final : public BaseObservableCollection {
public:
    size_t Count() const noexcept override { return m_items.size(); }
    T* Get(size_t index) const noexcept { return m_items[index].GetPtr(); }
    BaseComponent* GetComponent(size_t index) const noexcept override { return m_items[index].GetPtr(); }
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

private:
    std::vector<Ptr<T>> m_items;
};

} // namespace Noesis
