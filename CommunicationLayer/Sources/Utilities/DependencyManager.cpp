// The process-wide registry of service handles.
#include "services/DependencyManager.h"

#include <map>
#include <mutex>
#include <typeindex>
#include <utility>

namespace Vistrel {

namespace {

class DependencyManagerImpl {
public:
    struct Entry {
        std::type_info const* type = nullptr;
        std::shared_ptr<DependencyBase> handle;
    };

    ~DependencyManagerImpl()
    {
        s_alive = false;
        clear();
    }

    static DependencyManagerImpl* Instance()
    {
        static DependencyManagerImpl instance;
        return s_alive ? &instance : nullptr;
    }

    void add(DependencyBase const& handle)
    {
        std::shared_ptr<DependencyBase> copy = handle.clone();
        std::type_info const& type = handle.baseTypeInfo();
        Entry previous;
        {
            std::lock_guard guard(m_entriesMutex);
            Entry& entry = m_entries[std::type_index(type)];
            previous = std::exchange(entry, Entry{&type, std::move(copy)});
        }
        // The old copy (and perhaps the old service) goes after the lock is released.
    }

    std::shared_ptr<DependencyBase const> lookup(std::type_info const& type)
    {
        std::lock_guard guard(m_entriesMutex);
        auto it = m_entries.find(std::type_index(type));
        if (it == m_entries.end()) {
            return nullptr;
        }
        if (it->second.handle && it->second.handle->isInstantiated()) {
            return it->second.handle;
        }
        // A dead entry holds no living object, so erasing it destroys no service.
        m_entries.erase(it);
        return nullptr;
    }

    // The registry keeps owning the handle, so the pointer stays valid after the copy goes.
    DependencyBase const* find(std::type_info const& type) { return lookup(type).get(); }

    bool remove(std::type_info const& type)
    {
        Entry removed;
        {
            std::lock_guard guard(m_entriesMutex);
            auto it = m_entries.find(std::type_index(type));
            if (it == m_entries.end()) {
                return false;
            }
            removed = std::move(it->second);
            m_entries.erase(it);
        }
        return true;
    }

    void clear()
    {
        std::map<std::type_index, Entry> entries;
        {
            std::lock_guard guard(m_entriesMutex);
            entries.swap(m_entries);
        }
        // The registry is empty before the first released copy is destroyed, so services that
        // are destroyed now may use it.
        entries.clear();
    }

private:
    static inline bool s_alive = true;
    std::mutex m_entriesMutex;
    std::map<std::type_index, Entry> m_entries;
};

} // namespace

void DependencyManager::Register(DependencyBase const& handle)
{
    if (DependencyManagerImpl* registry = DependencyManagerImpl::Instance()) {
        registry->add(handle);
    }
}

DependencyBase const* DependencyManager::Find(std::type_info const& type)
{
    DependencyManagerImpl* registry = DependencyManagerImpl::Instance();
    return registry != nullptr ? registry->find(type) : nullptr;
}

std::shared_ptr<DependencyBase const> DependencyManager::Lookup(std::type_info const& type)
{
    DependencyManagerImpl* registry = DependencyManagerImpl::Instance();
    if (registry == nullptr) {
        return nullptr;
    }
    return registry->lookup(type);
}

bool DependencyManager::Deregister(std::type_info const& type)
{
    DependencyManagerImpl* registry = DependencyManagerImpl::Instance();
    return registry != nullptr && registry->remove(type);
}

void DependencyManager::Reset()
{
    if (DependencyManagerImpl* registry = DependencyManagerImpl::Instance()) {
        registry->clear();
    }
}

void DependencyBase::registerShared() const
{
    DependencyManager::Register(*this);
}

} // namespace Vistrel
