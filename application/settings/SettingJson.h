#pragma once

// How one setting's value is written to and read from JSON, the same in the general settings
// file and in visual presets: bool as a JSON boolean; float as a number (a 32-bit value widened
// to double); int and unsigned as integers; enumerations as their numbers; strings as strings.
// Reading: bool needs a boolean and a string a string; float, int and unsigned take any number
// and also a boolean (true is 1); enumerations take numbers only; fractions are cut toward zero.
// Numbers are read through jsonNumber: one that the setting's type cannot hold (once cut), or
// that is not finite, throws the JSON library's out-of-range error; anything else throws its
// type error.

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "json/JsonNumber.h"

namespace Vistrel::Settings {

template <class T>
nlohmann::json settingValueToJson(T const& value)
{
    if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return static_cast<double>(value);
    } else {
        return value;
    }
}

// A value that JSON cannot carry and read back: a NaN or infinite float.
template <class T>
bool settingValueIsWritable(T const& value)
{
    if constexpr (std::is_same_v<T, float>) {
        return std::isfinite(value);
    } else {
        return true;
    }
}

template <class T>
T settingValueFromJson(nlohmann::json const& json)
{
    using nlohmann::detail::type_error;
    if constexpr (std::is_enum_v<T>) {
        if (!json.is_number()) {
            throw type_error::create(302, "type must be number, but is " + std::string(json.type_name()), &json);
        }
        return static_cast<T>(jsonNumber<std::underlying_type_t<T>>(json));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return json.get<T>();
    } else {
        return jsonNumber<T>(json);
    }
}

} // namespace Vistrel::Settings
