#pragma once

// Format: a "{}" template and arguments in, a String out, with fmt's syntax. A bad template
// never throws: the result then names the error ("<class>:<what>").

#include <exception>
#include <filesystem>
#include <string_view>

#include <fmt/format.h>

#include "base/TypeName.h"
#include "text/String.h"

// Our own text formatters. fmt's own path formatter (fmt/std.h) quotes paths; never include it.
template <>
struct fmt::formatter<Vistrel::String> : fmt::formatter<fmt::string_view> {
    template <class Context>
    auto format(Vistrel::String const& text, Context& context) const
    {
        return fmt::formatter<fmt::string_view>::format(fmt::string_view(text.data(), text.size()), context);
    }
};

template <>
struct fmt::formatter<std::filesystem::path> : fmt::formatter<fmt::string_view> {
    template <class Context>
    auto format(std::filesystem::path const& path, Context& context) const
    {
        std::string const& text = path.native();
        return fmt::formatter<fmt::string_view>::format(fmt::string_view(text.data(), text.size()), context);
    }
};

namespace Vistrel {

// The text a failed formatting gives: the error's class name, ":" and its what() text.
String FormatErrorText(std::exception const& error);

inline String Format()
{
    return String();
}

template <class... Args>
String Format(String const& format, Args&&... args)
{
    try {
        return String(fmt::vformat(fmt::string_view(format.c_str()), fmt::make_format_args(args...)));
    } catch (std::exception const& error) {
        return FormatErrorText(error);
    }
}

} // namespace Vistrel
