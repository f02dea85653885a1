#pragma once

// One mouse or key event as a light tool passes it to its actions, for the length of one host
// callback; the view is the host's and is not owned.

#include <cstdint>

namespace Vistrel::Sketchup::SketchupApi {
class IView;
}

namespace Vistrel::Sketchup::Plugin::Tools::ToolActions {

struct ViewMouseInteraction {
    SketchupApi::IView& view;
    std::int32_t x;
    std::int32_t y;
    // The host's mouse-event flags, passed through.
    std::uint32_t flags;
};

// Arrow keys arrive as 0xF700 (up), 0xF701 (down), 0xF702 (left), 0xF703 (right).
struct ViewKeyInteraction {
    SketchupApi::IView& view;
    std::uint32_t key;
    std::uint32_t repeat;
    std::uint32_t flags;
};

} // namespace Vistrel::Sketchup::Plugin::Tools::ToolActions
