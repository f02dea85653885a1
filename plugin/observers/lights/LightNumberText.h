#pragma once

// The text forms of numbers in stored lights: 17 significant digits in the general format
// (1000 gives "1000", so every double survives the round trip), read back by stream extraction
// (leading blanks skipped; a text that does not start with a number reads 0).

#include <sstream>
#include <string>

namespace Vistrel::Sketchup::Plugin::Export::LightNumberText {

inline std::string ToString(double value)
{
    std::ostringstream stream;
    stream.precision(17);
    stream << value;
    return stream.str();
}

// A missing, empty or blank text leaves the value as it was.
inline void Read(const std::string& text, double& value)
{
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        return;
    }
    std::istringstream stream(text);
    double read = 0.0;
    stream >> read;
    value = read;
}

} // namespace Vistrel::Sketchup::Plugin::Export::LightNumberText
