#pragma once

// The arguments of the layer's routed mouse events. A routed event starts at the element under
// the pointer (or at the element that holds the mouse capture) and bubbles up the element tree
// until a handler marks it handled.

#include "rl/gui/kit/Types.h"

#include <cstdint>

namespace Noesis {

class UIElement;

struct RoutedEventArgs {
    UIElement* source = nullptr;
    bool handled = false;
};

struct MouseEventArgs : RoutedEventArgs {
    // The pointer in window pixels.
    Point position;
};

struct MouseButtonEventArgs : MouseEventArgs {
    MouseButton changedButton = MouseButton::Left;
    int32_t clickCount = 1;
};

struct MouseWheelEventArgs : MouseEventArgs {
    // 120 per notch, positive away from the user.
    int32_t wheelRotation = 0;
};

} // namespace Noesis
