#pragma once

// One owner's say on the mouse pointer: lock it, hide it or change its shape. Acquired from the
// input mapping and held by shared pointer for as long as the owner wants a say; the mapping
// applies the requests of all live controls, later ones overriding earlier ones.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

namespace vistrel::renderer::input {

class InputMapping;

// Who holds the pointer: none, the camera's navigation (and the console), a placeholder's ring, a
// placeholder's translation, an area selection's handle dragged over the surfaces.
enum class MouseLockUser : std::int32_t {
    None = 0,
    Console = 1,
    Placeholder = 2,
    PlaceholderTranslation = 3,
    SurfaceHandle = 4
};
enum class OsCursor : std::int32_t { Default = 0, Hand = 1, Move = 2, Crosshair = 3 };

// Nothing, an operating-system cursor, or the name of a cursor file.
using CursorRequest = std::variant<std::monostate, OsCursor, std::wstring_view>;

class MousePointerControl {
public:
    MousePointerControl(std::weak_ptr<InputMapping> mapping, std::string_view user);
    ~MousePointerControl();
    MousePointerControl(const MousePointerControl&) = delete;
    MousePointerControl& operator=(const MousePointerControl&) = delete;

    void setMouseLockMode(MouseLockUser mode);
    void setMouseCursorVisible(bool visible);
    void setCursor(const CursorRequest& request);
    // Withdraws the lock, the visibility and the shape requested, each that was made.
    void clearRequests();

    bool active = true;
    std::weak_ptr<InputMapping> mapping;
    std::int32_t priority = 0;
    std::string_view user;
    CursorRequest cursor;
    std::optional<MouseLockUser> lockMode;
    std::optional<bool> cursorVisible;
};

} // namespace vistrel::renderer::input
