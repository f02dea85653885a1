#pragma once

// Reads the XAML the program's documents use: elements of the layer's types and of registered
// components (a prefix whose namespace is "clr-namespace:N" names types "N.Type"), attributes as
// dependency or reflected properties, attached properties ("Grid.Row"), property elements
// ("Grid.RowDefinitions", "X.Resources", and "X.Property" holding one object such as a data
// template), content, x:Name and x:Key, and the markup extensions {Binding ...} (with
// FallbackValue), {StaticResource key}, {x:Null} and the typed constants {x:Int32 n},
// {x:Single f} and {x:Boolean b}. Event attributes name code-behind handlers: the component
// whose own document is being applied connects them (`FrameworkElement::ConnectEvent`). A
// document that is not well-formed, nests deeper than 256 elements, or names an unknown type,
// property or resource, or gives a value that its property cannot take, is refused with the
// line and column of the fault.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/ResourceDictionary.h"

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
// `outer`: resources the document's own {StaticResource} references may also name (found after
// the document's own).
XamlResult ParseXaml(std::string_view text, BaseComponent* existingRoot = nullptr,
                     const ResourceDictionary* outer = nullptr);

} // namespace Noesis
