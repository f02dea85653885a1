#pragma once

// The one checked read of numbers from JSON that comes from outside (presets, settings, stored
// records, web replies, caches). The JSON library's own conversion of a number that the target
// type cannot hold is undefined (a fraction beyond an integer's range) or wraps (an integer), so
// every reader of outside JSON takes its numbers here instead.
//
// jsonNumber<T>(value) reads the value as the arithmetic type T:
// - bool needs a JSON boolean;
// - the other types take any JSON number and also a boolean (false 0, true 1), as the library
//   does; an integer type cuts a fraction toward zero;
// - a number that T cannot hold (once cut), or one that is not finite, throws the library's
//   out_of_range error (406) naming the number and the type; a value of another kind throws its
//   type_error (302). Both derive from std::exception, as every other failed read does.

#include <cmath>
#include <cstddef>
#include <limits>
#include <list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Vistrel {

namespace jsonNumberDetail {

template <class T>
std::string typeName()
{
    if constexpr (std::is_floating_point_v<T>) {
        return std::to_string(sizeof(T) * 8) + "-bit floating-point number";
    } else {
        return std::string(std::is_signed_v<T> ? "" : "unsigned ") + std::to_string(sizeof(T) * 8) + "-bit integer";
    }
}

template <class T, class Json>
[[noreturn]] void refuse(Json const& value)
{
    throw nlohmann::detail::out_of_range::create(
        406, "number " + value.dump() + " is outside the range of a " + typeName<T>(), &value);
}

template <class Json>
[[noreturn]] void refuseKind(Json const& value, char const* wanted)
{
    throw nlohmann::detail::type_error::create(
        302, std::string("type must be ") + wanted + ", but is " + value.type_name(), &value);
}

template <class T>
struct IsNumberSequence : std::false_type {
};
template <class E, class A>
struct IsNumberSequence<std::vector<E, A>> : std::is_arithmetic<E> {
};
template <class E, class A>
struct IsNumberSequence<std::list<E, A>> : std::is_arithmetic<E> {
};

} // namespace jsonNumberDetail

template <class T, class Json>
T jsonNumber(Json const& value)
{
    static_assert(std::is_arithmetic_v<T>, "a number type");
    using namespace jsonNumberDetail;
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) {
            refuseKind(value, "boolean");
        }
        return value.template get<bool>();
    } else {
        if (value.is_boolean()) {
            return value.template get<bool>() ? T{1} : T{0};
        }
        if (!value.is_number()) {
            refuseKind(value, "number");
        }
        using Unsigned = typename Json::number_unsigned_t;
        using Integer = typename Json::number_integer_t;
        using Float = typename Json::number_float_t;
        if (value.is_number_unsigned()) {
            Unsigned const number = value.template get<Unsigned>();
            if constexpr (std::is_integral_v<T>) {
                if (!std::in_range<T>(number)) {
                    refuse<T>(value);
                }
            }
            return static_cast<T>(number);
        }
        if (value.is_number_integer()) {
            Integer const number = value.template get<Integer>();
            if constexpr (std::is_integral_v<T>) {
                if (!std::in_range<T>(number)) {
                    refuse<T>(value);
                }
            }
            return static_cast<T>(number);
        }
        Float const number = value.template get<Float>();
        if (!std::isfinite(number)) {
            refuse<T>(value);
        }
        if constexpr (std::is_integral_v<T>) {
            // The bounds as floating-point numbers are exact powers of two: the lowest value and
            // one above the highest.
            Float const cut = std::trunc(number);
            Float const above = (static_cast<Float>(std::numeric_limits<T>::max() / 2) + 1) * 2;
            if (!(cut >= static_cast<Float>(std::numeric_limits<T>::lowest()) && cut < above)) {
                refuse<T>(value);
            }
            return static_cast<T>(cut);
        } else {
            if (std::fabs(number) > static_cast<Float>(std::numeric_limits<T>::max())) {
                refuse<T>(value);
            }
            return static_cast<T>(number);
        }
    }
}

// The value as a T: numbers and vectors and lists of numbers through jsonNumber, anything
// else through the JSON library's conversion.
template <class T, class Json>
T jsonValueAs(Json const& value)
{
    using namespace jsonNumberDetail;
    if constexpr (std::is_arithmetic_v<T>) {
        return jsonNumber<T>(value);
    } else if constexpr (IsNumberSequence<T>::value) {
        if (!value.is_array()) {
            refuseKind(value, "array");
        }
        T sequence;
        for (auto const& element : value) {
            sequence.push_back(jsonNumber<typename T::value_type>(element));
        }
        return sequence;
    } else {
        return value.template get<T>();
    }
}

} // namespace Vistrel
