#pragma once

#include <optional>
#include <string>

// True when the text is absent or empty.
inline bool IsNullOrEmpty(std::optional<std::string> const& text)
{
    return !text || text->empty();
}

// True when the text is absent, empty, or only white space (space, tab, line feed, vertical tab,
// form feed, carriage return).
inline bool IsNullOrWhiteSpace(std::optional<std::string> const& text)
{
    return !text || text->find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}
