#pragma once

// Number parsing with defaults, time formatting and parsing, and unique identifiers. Exported by
// the link library.

#include <ctime>

#include "text/String.h"

namespace Vistrel {

// A null or empty text gives the default; otherwise atoi / atof (text that is not a number
// reads as 0); a bool is true when atoi is not 0.
template <class T>
T Parse(char const* text, T defaultValue);

template <>
int Parse<int>(char const* text, int defaultValue);
template <>
double Parse<double>(char const* text, double defaultValue);
template <>
bool Parse<bool>(char const* text, bool defaultValue);

// strftime of the time broken down as local time or UTC; at most 127 characters (a longer
// result gives the empty text).
String FormatTime(std::time_t seconds, String const& format, bool local);

// std::get_time with the format, converted by mktime (local) or timegm (UTC); 0 on failure.
std::time_t ParseTime(String const& text, String const& format, bool local);

// A new random identifier: 36 lower-case characters, 8-4-4-4-12 hexadecimal digits.
String CreateGuid();

} // namespace Vistrel
