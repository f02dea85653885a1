#pragma once

// Function templates in place of hand-written loops over containers. Each reads its arguments,
// calls the given function once per element in the container's order (stopping early only
// where said) and builds a new result.

#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <type_traits>

#include "text/String.h"

namespace Vistrel {

// The elements for which the predicate is true, in order, in a new container of the same type.
template <class Container, class Predicate>
Container Filter(Container const& container, Predicate const& predicate)
{
    Container result;
    for (auto const& element : container) {
        if (predicate(element)) {
            result.push_back(element);
        }
    }
    return result;
}

template <class T, class Compare, class Allocator, class Predicate>
std::set<T, Compare, Allocator> Filter(std::set<T, Compare, Allocator> const& set, Predicate const& predicate)
{
    std::set<T, Compare, Allocator> result;
    for (auto const& element : set) {
        if (predicate(element)) {
            result.insert(element);
        }
    }
    return result;
}

// The function's results, one per element, in a list (or the given output container).
template <
    class Container, class Function,
    class Result = std::remove_cvref_t<std::invoke_result_t<Function const&, typename Container::value_type const&>>,
    class Output = std::list<Result>>
Output Map(Container const& container, Function const& function)
{
    Output result;
    for (auto const& element : container) {
        result.push_back(function(element));
    }
    return result;
}

// True at the first element that satisfies the predicate (later ones are not visited).
template <class Container, class Predicate>
bool Any(Container const& container, Predicate const& predicate)
{
    for (auto const& element : container) {
        if (predicate(element)) {
            return true;
        }
    }
    return false;
}

// A map from each element's key to the element; of elements sharing a key the last one stays.
template <
    class Container, class KeyFunction,
    class Key = std::remove_cvref_t<std::invoke_result_t<KeyFunction const&, typename Container::value_type const&>>,
    class Map = std::map<Key, typename Container::value_type>>
Map Index(Container const& container, KeyFunction const& key)
{
    Map result;
    for (auto const& element : container) {
        result[key(element)] = element;
    }
    return result;
}

// A new shared copy of the value.
template <class T>
std::shared_ptr<T> SharedCopy(T const& value)
{
    return std::make_shared<T>(value);
}

// The elements as Strings with the separator between neighbours; empty for no elements. For
// containers of any text type (String::Join takes lists and vectors of String only).
template <class Container>
String Join(Container const& container, String const& separator)
{
    std::ostringstream stream;
    bool first = true;
    for (auto const& element : container) {
        if (!first) {
            stream << separator;
        }
        stream << String(element);
        first = false;
    }
    return String(stream.str());
}

} // namespace Vistrel
