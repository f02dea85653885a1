#pragma once

// The process-wide registry of service handles, kept by the link library and shared by every
// handle of the application and of the link library. Its operations are serialised by a lock of
// its own; handles themselves are not locked.

#include <memory>
#include <typeinfo>

#include "services/DependencyBase.h"

namespace Vistrel {

template <class T>
class Dependency;

class DependencyManager {
public:
    // Stores a clone of the handle under its baseTypeInfo(), replacing an earlier entry.
    static void Register(DependencyBase const& handle);
    // The registry's own handle while it holds a living object; a dead entry is dropped and
    // null returned. The pointer is valid until the entry is replaced or removed.
    static DependencyBase const* Find(std::type_info const& type);
    // As Find, but shares ownership of the registry's handle, so it stays valid however the
    // registry changes; safe from any thread.
    static std::shared_ptr<DependencyBase const> Lookup(std::type_info const& type);
    // True when an entry was removed.
    static bool Deregister(std::type_info const& type);
    // Removes every entry; services owned only by the registry are destroyed after the
    // registry is already empty.
    static void Reset();

    template <class T>
    static Dependency<T> const* Find();
    template <class T>
    static bool Deregister();
    // The registry co-owns the object.
    template <class T>
    static Dependency<T> RegisterShared(std::shared_ptr<T> const& object);
    // Only the caller's pointer owns the object; once it dies the entry is dropped.
    template <class T>
    static Dependency<T> RegisterWeak(std::shared_ptr<T> const& object);
    // An object with a lifetime of its own, referred to without ownership.
    template <class T>
    static Dependency<T> RegisterStatic(T& object);
};

} // namespace Vistrel
