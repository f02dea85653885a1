#pragma once

// How one setting's value is written to and read from JSON, the same in the general settings
// file and in visual presets: bool as a JSON boolean; float as a number (a 32-bit value widened
// to double); int and unsigned as integers; enumerations as their numbers; strings as strings.
// Reading: bool needs a boolean and a string a string; float, int and unsigned take any number
// and also a boolean (true is 1); enumerations take numbers only; fractions are cut toward zero.
// A number that int, unsigned or the enumeration's type cannot hold (once cut) throws the JSON
// library's out-of-range error; anything else throws its type error.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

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

// Throws when the number, cut toward zero, lies outside the integer type's range (converting it
// would be undefined for a fraction, and would wrap for an integer).
template <class Integer>
void refuseNumberOutsideTheRangeOf(nlohmann::json const& json)
{
    using Limits = std::numeric_limits<Integer>;
    bool fits = true;
    if (json.is_number_unsigned()) {
        fits = json.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
    } else if (json.is_number_integer()) {
        std::int64_t const value = json.get<std::int64_t>();
        fits = value >= static_cast<std::int64_t>(Limits::min())
               && (value < 0 || static_cast<std::uint64_t>(value) <= static_cast<std::uint64_t>(Limits::max()));
    } else if (json.is_number_float()) {
        // The bounds as doubles are exact powers of two: the lowest value and one above the highest.
        double const value = std::trunc(json.get<double>());
        double const above = (static_cast<double>(Limits::max() / 2) + 1.0) * 2.0;
        fits = value >= static_cast<double>(Limits::min()) && value < above;
    }
    if (!fits) {
        throw nlohmann::detail::out_of_range::create(406, "number " + json.dump() + " is out of the setting's range",
                                                     &json);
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
        refuseNumberOutsideTheRangeOf<std::underlying_type_t<T>>(json);
        return static_cast<T>(json.get<std::underlying_type_t<T>>());
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        return json.get<T>();
    } else {
        if (!json.is_number() && !json.is_boolean()) {
            throw type_error::create(302, "type must be number, but is " + std::string(json.type_name()), &json);
        }
        if constexpr (std::is_integral_v<T>) {
            refuseNumberOutsideTheRangeOf<T>(json);
        }
        return json.get<T>();
    }
}

} // namespace Vistrel::Settings
