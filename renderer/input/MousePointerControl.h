#pragma once

// One owner's say on the mouse pointer: lock it, hide it or change its shape. Acquired from the
// input mapping and held by shared pointer for as long as the owner wants a say; the mapping
// applies the requests of all live controls, later ones overriding earlier ones.
//
// Owners change their requests on whichever thread runs them while the mapping reads every
// control's requests on another: the requests have a lock of their own, taken only inside the
// calls below (never while the mapping is asked for a pointer update, which takes the mapping's
// lock and then each control's).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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

// One control's requests as they stood at one moment.
struct PointerRequests {
    CursorRequest cursor;
    std::optional<MouseLockUser> lockMode;
    std::optional<bool> cursorVisible;
};

class MousePointerControl {
public:
    MousePointerControl(std::weak_ptr<InputMapping> mapping, std::string_view user);
    ~MousePointerControl();
    MousePointerControl(const MousePointerControl&) = delete;
    MousePointerControl& operator=(const MousePointerControl&) = delete;

    // Each request that changes asks the mapping, when it still exists, for a pointer update; one
    // that is already as asked does nothing.
    void setMouseLockMode(MouseLockUser mode);
    void setMouseCursorVisible(bool visible);
    void setCursor(const CursorRequest& request);
    void clearMouseLockMode();
    void clearMouseCursorVisible();
    // Withdraws the lock, the visibility and the shape requested, each that was made.
    void clearRequests();

    PointerRequests requests() const;

    std::atomic<bool> active = true;
    const std::weak_ptr<InputMapping> mapping;
    const std::int32_t priority = 0;
    const std::string_view user;

private:
    // Applies the change to the requests under their lock; asks for the update after, when the
    // change returned true.
    template <typename Change>
    void change(Change&& apply);

    mutable std::mutex m_requestsMutex;
    PointerRequests m_requests;
};

} // namespace vistrel::renderer::input
