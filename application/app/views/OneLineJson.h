#pragma once

#include <string>

#include "Include/Shared/CerealSerialisable.h"

namespace Vistrel::ViewModel {

// A record's JSON text on one line, for the log: line breaks and indentation become single spaces.
template <class T>
std::string OneLineJson(T const& value)
{
    std::string line;
    bool gap = false;
    for (char const c : CerealSerialisable<T>(value).json()) {
        if (c == '\n' || c == ' ' || c == '\t') {
            gap = true;
            continue;
        }
        if (gap && !line.empty()) {
            line += ' ';
        }
        gap = false;
        line += c;
    }
    return line;
}

} // namespace Vistrel::ViewModel
