// Native window functions on X11 (xcb with EWMH properties). Linux has no window levels: a
// "normal layer" window here is a viewable, managed window of the normal type that is not
// kept above others.
#include "Utilities/NativeWindow.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>
#include <xcb/xcb.h>

namespace Vistrel::Gui {

namespace {

struct X11ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

using X11Connection = std::unique_ptr<xcb_connection_t, X11ConnectionCloser>;

template <class Reply>
using X11Reply = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
X11Reply<Reply> OwnX11Reply(Reply* reply)
{
    return X11Reply<Reply>(reply, &std::free);
}

class X11Display {
public:
    static std::optional<X11Display> Open()
    {
        if (std::getenv("DISPLAY") == nullptr) {
            return std::nullopt;
        }
        int screenNumber = 0;
        X11Connection connection(xcb_connect(nullptr, &screenNumber));
        if (!connection || xcb_connection_has_error(connection.get()) != 0) {
            return std::nullopt;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
            xcb_screen_next(&screens);
        }
        if (screens.rem == 0) {
            return std::nullopt;
        }
        return X11Display(std::move(connection), screens.data);
    }

    xcb_connection_t* connection() const { return m_connection.get(); }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }

    xcb_atom_t atom(char const* name) const
    {
        auto reply = OwnX11Reply(xcb_intern_atom_reply(
            connection(), xcb_intern_atom(connection(), 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // The 32-bit values of a property; empty when it is missing.
    std::vector<uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        auto reply = OwnX11Reply(xcb_get_property_reply(
            connection(), xcb_get_property(connection(), 0, window, name, type, 0, 4096), nullptr));
        std::vector<uint32_t> values;
        if (!reply || reply->format != 32) {
            return values;
        }
        auto const* data = static_cast<uint32_t const*>(xcb_get_property_value(reply.get()));
        int const count = xcb_get_property_value_length(reply.get()) / 4;
        values.assign(data, data + count);
        return values;
    }

    // Top-level windows from back to front.
    std::vector<xcb_window_t> stackedWindows() const
    {
        std::vector<uint32_t> managed = property(root(), atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
        if (!managed.empty()) {
            return {managed.begin(), managed.end()};
        }
        auto tree = OwnX11Reply(xcb_query_tree_reply(connection(), xcb_query_tree(connection(), root()), nullptr));
        if (!tree) {
            return {};
        }
        xcb_window_t const* children = xcb_query_tree_children(tree.get());
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }

    std::uint64_t processOf(xcb_window_t window) const
    {
        std::vector<uint32_t> pid = property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
        return pid.empty() ? 0 : pid.front();
    }

    bool isNormalLayer(xcb_window_t window) const
    {
        auto attributes = OwnX11Reply(
            xcb_get_window_attributes_reply(connection(), xcb_get_window_attributes(connection(), window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->override_redirect != 0) {
            return false;
        }
        std::vector<uint32_t> types = property(window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
        if (!types.empty() && types.front() != atom("_NET_WM_WINDOW_TYPE_NORMAL")) {
            return false;
        }
        xcb_atom_t const above = atom("_NET_WM_STATE_ABOVE");
        for (uint32_t state : property(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM)) {
            if (state == above) {
                return false;
            }
        }
        return true;
    }

    xcb_window_t windowOf(std::uint64_t processId) const
    {
        std::vector<xcb_window_t> windows = stackedWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (processOf(*it) == processId && isNormalLayer(*it)) {
                return *it;
            }
        }
        return XCB_WINDOW_NONE;
    }

private:
    X11Display(X11Connection connection, xcb_screen_t* screen)
        : m_connection(std::move(connection))
        , m_screen(screen)
    {
    }

    X11Connection m_connection;
    xcb_screen_t* m_screen;
};

std::uint64_t ProcessOrSelf(std::uint64_t processId)
{
    return processId != 0 ? processId : CurrentProcessId();
}

} // namespace

std::uint64_t CurrentProcessId()
{
    return static_cast<std::uint64_t>(::getpid());
}

int WindowIdFromProcessId(std::uint64_t processId)
{
    std::optional<X11Display> display = X11Display::Open();
    if (!display) {
        return 0;
    }
    return static_cast<int>(display->windowOf(ProcessOrSelf(processId)));
}

std::uint64_t ActivateProcess(std::uint64_t processId)
{
    std::uint64_t const target = ProcessOrSelf(processId);
    std::optional<X11Display> display = X11Display::Open();
    if (!display) {
        return 0;
    }
    xcb_window_t const window = display->windowOf(target);
    if (window == XCB_WINDOW_NONE) {
        return 0;
    }
    xcb_atom_t const activeAtom = display->atom("_NET_ACTIVE_WINDOW");
    std::vector<uint32_t> active = display->property(display->root(), activeAtom, XCB_ATOM_WINDOW);
    if (active.empty() || active.front() == XCB_WINDOW_NONE) {
        return 0;
    }
    std::uint64_t const previous = display->processOf(active.front());
    if (previous == 0 || previous == target) {
        return 0;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = activeAtom;
    message.data.data32[0] = 2; // from a pager: activate whatever the focus rules say
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(display->connection(), 0, display->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<char const*>(&message));
    xcb_flush(display->connection());
    return previous;
}

namespace detail {

bool IsChoosable(MenuItem const& item)
{
    return static_cast<bool>(item) && (item.id != -1 || item.action);
}

std::int32_t ChooseMenuEntry(std::list<MenuItem> const& items, std::size_t index)
{
    if (index >= items.size()) {
        return -1;
    }
    MenuItem const& item = *std::next(items.begin(), static_cast<std::ptrdiff_t>(index));
    if (!IsChoosable(item)) {
        return -1;
    }
    if (item.action) {
        item.action();
    }
    return item.id;
}

} // namespace detail

namespace {

constexpr int MenuRowHeight = 18;
constexpr int MenuSeparatorHeight = 7;
constexpr int PopupMenuWidth = 220;

int MenuRowHeightOf(MenuItem const& item)
{
    return item ? MenuRowHeight : MenuSeparatorHeight;
}

// The index of the row at a height inside the menu, or none.
std::optional<std::size_t> MenuRowAt(std::list<MenuItem> const& items, int y)
{
    int top = 0;
    std::size_t index = 0;
    for (MenuItem const& item : items) {
        int const height = MenuRowHeightOf(item);
        if (y >= top && y < top + height) {
            return index;
        }
        top += height;
        ++index;
    }
    return std::nullopt;
}

void DrawPopupMenu(X11Display const& display, xcb_window_t window, xcb_gcontext_t gc, std::list<MenuItem> const& items)
{
    xcb_connection_t* c = display.connection();
    int top = 0;
    for (MenuItem const& item : items) {
        if (!item) {
            xcb_segment_t line{4, static_cast<int16_t>(top + MenuSeparatorHeight / 2), PopupMenuWidth - 4,
                               static_cast<int16_t>(top + MenuSeparatorHeight / 2)};
            xcb_poly_segment(c, window, gc, 1, &line);
        } else {
            std::string label = (item.checked ? "* " : "  ") + item.text;
            if (!detail::IsChoosable(item)) {
                label += " (disabled)";
            }
            label.resize(std::min<std::size_t>(label.size(), 255));
            xcb_image_text_8(c, static_cast<uint8_t>(label.size()), window, gc, 6,
                             static_cast<int16_t>(top + MenuRowHeight - 5), label.c_str());
        }
        top += MenuRowHeightOf(item);
    }
    xcb_flush(c);
}

} // namespace

std::int32_t PopupMenu(std::list<MenuItem> const& items)
{
    std::optional<X11Display> display = X11Display::Open();
    if (!display || items.empty()) {
        return -1;
    }
    xcb_connection_t* c = display->connection();
    auto pointer = OwnX11Reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, display->root()), nullptr));
    int16_t const x = pointer ? pointer->root_x : 0;
    int16_t const y = pointer ? pointer->root_y : 0;

    int height = 0;
    for (MenuItem const& item : items) {
        height += MenuRowHeightOf(item);
    }
    xcb_window_t const window = xcb_generate_id(c);
    uint32_t const windowValues[] = {display->screen()->white_pixel, 1,
                                     XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS
                                         | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, display->root(), x, y, PopupMenuWidth,
                      static_cast<uint16_t>(height), 1, XCB_WINDOW_CLASS_INPUT_OUTPUT, display->screen()->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, windowValues);
    xcb_font_t const font = xcb_generate_id(c);
    xcb_open_font(c, font, 5, "fixed");
    xcb_gcontext_t const gc = xcb_generate_id(c);
    uint32_t const gcValues[] = {display->screen()->black_pixel, display->screen()->white_pixel, font};
    xcb_create_gc(c, gc, window, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT, gcValues);
    xcb_map_window(c, window);
    xcb_grab_pointer(c, 0, window, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME);
    xcb_grab_keyboard(c, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_flush(c);

    std::optional<std::size_t> chosen;
    bool open = true;
    while (open) {
        auto event = OwnX11Reply(xcb_wait_for_event(c));
        if (!event) {
            break; // the connection was lost
        }
        switch (event->response_type & 0x7F) {
        case XCB_EXPOSE:
            DrawPopupMenu(*display, window, gc, items);
            break;
        case XCB_BUTTON_RELEASE: {
            auto const* release = reinterpret_cast<xcb_button_release_event_t const*>(event.get());
            if (release->event == window && release->event_x >= 0 && release->event_x < PopupMenuWidth) {
                chosen = MenuRowAt(items, release->event_y);
            }
            open = false;
            break;
        }
        case XCB_KEY_PRESS:
            open = false; // any key dismisses the menu
            break;
        default:
            break;
        }
    }
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_free_gc(c, gc);
    xcb_close_font(c, font);
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return chosen ? detail::ChooseMenuEntry(items, *chosen) : -1;
}

} // namespace Vistrel::Gui
