#pragma once

// Tolerant reading of JSON from outside (web replies, cache and state files). Walking to members
// never throws, and every typed read either succeeds and overwrites its target or fails and
// leaves it as it was: a missing member quietly, a member of the wrong kind with one error line.
// A record's reader sets its defaults first and then reads each member through [] and >>.
// Numbers are read through jsonNumber: one that the target's type cannot hold, or that is not
// finite, is a member of the wrong kind like any other.

#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "base/Ptr.h"
#include "json/JsonNumber.h"
#include "logging/Log.h"
#include "text/String.h"

namespace Vistrel {

// The one JSON null that every failed lookup views (defined by the link library; never
// modified, shared by all threads).
extern nlohmann::json const json_undefined;

// Reads the value as a T into target: true when it was overwritten. A failed conversion of a
// value that is not null writes one error line naming the exception; of null, nothing. Other
// than std::exception, exceptions pass.
template <class T>
bool operator>>(nlohmann::json const& value, T& target)
{
    try {
        T converted = jsonValueAs<T>(value);
        target = std::move(converted);
        return true;
    } catch (std::exception const& error) {
        if (!value.is_null()) {
            Log::LogLine(Log::Level::Error) << error;
        }
        return false;
    }
}

// Replaces the value by the source's JSON (a null value indexed by key becomes an object with
// that member); always true.
template <class T>
bool operator<<(nlohmann::json& value, T const& source)
{
    value = source;
    return true;
}

// The member of an object, or json_undefined for a missing member or a value that is no
// object. Never throws.
inline nlohmann::json const& operator%(nlohmann::json const& value, char const* key)
{
    if (key != nullptr && value.is_object()) {
        auto const member = value.find(key);
        if (member != value.end()) {
            return *member;
        }
    }
    return json_undefined;
}

// A view of a JSON value (or of json_undefined); the value must outlive the view.
class SafeJsonRead {
public:
    // Not explicit: a continuation of a JSON task may take a SafeJsonRead instead.
    SafeJsonRead(nlohmann::json const& value)
        : m_value(&value)
    {
    }

    // The member, or a view of json_undefined. Safe along a chain: once undefined, always
    // undefined.
    template <std::size_t N>
    SafeJsonRead operator[](char const (&key)[N]) const
    {
        return SafeJsonRead(*m_value % key);
    }

    // The member of the first key the value holds; else, when position is below the value's
    // size (elements of an array or members of an object, 1 for another non-null value), the
    // element there, read with the library's at, which throws its type error for a value that
    // is no array; else json_undefined. Example: value("x", "X", 0).
    template <class... Arguments>
    SafeJsonRead operator()(Arguments const&... arguments) const
    {
        if constexpr (sizeof...(Arguments) == 0) {
            return SafeJsonRead(json_undefined);
        } else {
            constexpr std::size_t keyCount = sizeof...(Arguments) - 1;
            auto const all = std::tie(arguments...);
            static_assert(std::is_convertible_v<std::tuple_element_t<keyCount, std::tuple<Arguments...>>, int>,
                          "the last argument is a position");
            std::array<char const*, keyCount> keys{};
            fillKeys(keys, all, std::make_index_sequence<keyCount>());
            for (char const* key : keys) {
                nlohmann::json const& member = *m_value % key;
                if (&member != &json_undefined) {
                    return SafeJsonRead(member);
                }
            }
            int const position = std::get<keyCount>(all);
            if (position >= 0 && static_cast<std::size_t>(position) < m_value->size()) {
                return SafeJsonRead(m_value->at(static_cast<std::size_t>(position)));
            }
            return SafeJsonRead(json_undefined);
        }
    }

    // The free >> on the viewed value.
    template <class T>
    bool operator>>(T& target) const
    {
        return *m_value >> target;
    }

    // The value as a T, or a value-initialised T when that fails for any reason; never logs.
    template <class T>
    T get() const
    {
        try {
            return jsonValueAs<T>(*m_value);
        } catch (...) {
            return T{};
        }
    }

    template <class T>
    requires(!std::is_same_v<T, nlohmann::json>) operator T() const { return get<T>(); }

    operator nlohmann::json const&() const noexcept { return *m_value; }

    nlohmann::json const& value() const noexcept { return *m_value; }
    // Whether the view is of json_undefined (nothing was found).
    bool isUndefined() const noexcept { return m_value == &json_undefined; }

private:
    template <std::size_t Count, class Tuple, std::size_t... I>
    static void fillKeys(std::array<char const*, Count>& keys, Tuple const& all, std::index_sequence<I...>)
    {
        ((keys[I] = static_cast<char const*>(std::get<I>(all))), ...);
    }

    nlohmann::json const* m_value;
};

// Reads a record into a new object held by a Ptr, through the record's own from_json; lets the
// JSON library read containers of Ptr records.
template <class X>
void from_json(nlohmann::json const& json, Ptr<X>& pointer)
{
    auto object = std::make_shared<X>();
    json.get_to(*object);
    pointer = Ptr<X>(std::move(object));
}

} // namespace Vistrel
