#pragma once

// Reads the XAML the program's documents use: elements of the layer's types and of registered
// components (a prefix whose namespace is "clr-namespace:N" names types "N.Type"), attributes as
// dependency or reflected properties, attached properties ("Grid.Row"), property elements
// ("Grid.RowDefinitions", "X.Resources"), content, x:Name and x:Key, and the markup extensions
// {Binding ...}, {StaticResource key}, {x:Null} and the typed constants {x:Int32 n}, {x:Single f}
// and {x:Boolean b}. A document that is not well-formed or names
// an unknown type, property or resource, or gives a value that its property cannot take, is
// refused with the line and column of the fault.

#include "rl/gui/kit/BaseComponent.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Noesis {

struct XamlResult {
    Ptr<BaseComponent> root;
    // Empty on success.
    std::string error;
    uint32_t line = 0;
    uint32_t column = 0;
};

// With `existingRoot`, the root element is applied to that object instead of a new one.
XamlResult ParseXaml(std::string_view text, BaseComponent* existingRoot = nullptr);

} // namespace Noesis
