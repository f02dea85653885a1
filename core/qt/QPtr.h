#pragma once

// QPtr<T>: a guarded pointer to a Qt object; empty once the object is destroyed, and throwing
// NullDereference "Null Dereference" when dereferenced then. For Qt code only.

#include <QPointer>

#include "base/Exception.h"

namespace Vistrel {

template <class T>
class QPtr {
public:
    QPtr() = default;
    QPtr(T* object)
        : m_object(object)
    {
    }

    explicit operator bool() const { return !m_object.isNull(); }

    T* get() const { return m_object.data(); }

    T* affirm() const
    {
        if (m_object.isNull()) {
            throw NullDereference("Null Dereference");
        }
        return m_object.data();
    }

    T* operator->() const { return affirm(); }
    T& operator*() const { return *affirm(); }

private:
    QPointer<T> m_object;
};

} // namespace Vistrel
