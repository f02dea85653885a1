#pragma once

// The abstract base of every service handle, through which the registry keeps handles of all
// service types in one table.

#include <memory>
#include <typeinfo>

namespace Vistrel {

class DependencyBase {
public:
    virtual ~DependencyBase() = default;

    virtual std::shared_ptr<DependencyBase> clone() const = 0;
    virtual void reset() = 0;
    virtual bool deregister() = 0;
    virtual bool isInstantiated() const = 0;
    virtual bool isWeak() const = 0;
    virtual void makeWeak() = 0;
    virtual std::type_info const& baseTypeInfo() const = 0;
    virtual std::type_info const& typeInfo() const = 0;
    virtual bool check() const = 0;
    virtual int users() const = 0;

    // Registers this handle, strong or weak as it is; the registry keeps a clone.
    void registerShared() const;

    explicit operator bool() const { return isInstantiated(); }

protected:
    DependencyBase() = default;
    DependencyBase(DependencyBase const&) = default;
    DependencyBase& operator=(DependencyBase const&) = default;
};

} // namespace Vistrel
