#pragma once

// Readable names of types, for log lines and exception texts.

#include <typeinfo>

#include "text/String.h"

namespace Vistrel {

// The demangled, fully qualified name; the raw mangled name when demangling fails.
String GetTypeDisplayName(std::type_info const& type);

template <class T>
String TypeDisplayName()
{
    return GetTypeDisplayName(typeid(T));
}

// The most-derived type of a polymorphic object (T itself otherwise).
template <class T>
String TypeDisplayName(T const& object)
{
    return GetTypeDisplayName(typeid(object));
}

} // namespace Vistrel
