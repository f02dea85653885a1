#pragma once

// The one exception class of the core: its message is built from a "{}" template and arguments,
// and any standard exception converts into it keeping its text and the type it came from.

#include <exception>
#include <typeinfo>

#include "text/Format.h"
#include "text/String.h"

namespace Vistrel {

class Exception : public std::exception {
public:
    // The message is Format(format, args...); with no arguments "{{" and "}}" still halve.
    template <class... Args>
    explicit Exception(String const& format, Args&&... args)
        : m_record{nullptr, Format(format, std::forward<Args>(args)...)}
    {
    }

    // Copies an Exception's record; any other standard exception gives its what() text and the
    // type of its most-derived class.
    Exception(std::exception const& error);

    Exception(Exception const&) = default;
    Exception& operator=(Exception const&) = default;
    ~Exception() override = default;

    // A message taken as it stands, for outside text that may hold braces.
    static Exception FromText(String text);

    char const* what() const noexcept override { return m_record.message.c_str(); }
    String const& message() const noexcept { return m_record.message; }
    // The standard exception this one was converted from; null for one made from a message.
    std::type_info const* type() const noexcept { return m_record.type; }

private:
    struct {
        std::type_info const* type = nullptr;
        String message;
    } m_record;
};

// A missing item.
class NotFound : public Exception {
public:
    using Exception::Exception;
};

// An empty pointer was dereferenced.
class NullDereference : public Exception {
public:
    using Exception::Exception;
};

} // namespace Vistrel
