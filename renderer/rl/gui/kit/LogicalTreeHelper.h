#pragma once

// Searches below an element: the element of a name within its own tree, the element itself
// included, and the first element of a type, depth first in child order.

#include "rl/gui/kit/FrameworkElement.h"

namespace Noesis {

namespace LogicalTreeHelper {
// The element itself or one below it with that name, else null.
FrameworkElement* FindLogicalNode(UIElement* element, const char* name);
} // namespace LogicalTreeHelper

// The first element of type T below the element (each child checked before its own children
// are searched), else null.
template <typename T>
T* FindFirstChild(UIElement* element)
{
    if (element == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < element->GetVisualChildrenCount(); ++i) {
        UIElement* child = element->GetVisualChild(i);
        if (auto* typed = dynamic_cast<T*>(child)) {
            return typed;
        }
        if (T* found = FindFirstChild<T>(child)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace Noesis
