/*
 * Watches and drives a window of another program over an X connection of its own. Questions about
 * the window are round trips whose replies are freed here, and a missing reply is taken as a
 * window that cannot be read. Waits for the caption and for mapping sleep on the events selected
 * in the constructor and then ask the server again, while waits for pixels look at fixed
 * intervals. The static functions open a connection for the one call and close it before they
 * return.
 */
#include "XWindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <poll.h>
#include <xcb/xcb.h>

namespace Vistrel::testing {

namespace {

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only when
// the request itself fails. The protocol takes the name by its length, without a terminator.
xcb_atom_t atom(xcb_connection_t* connection, char const* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t const found = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

XWindow::XWindow(std::uint32_t window)
    : m_window(window)
    , m_connection(xcb_connect(nullptr, nullptr))
{
    // Caption and mapping changes wake the waits.
    std::uint32_t const mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Each client has its own event mask on a window, so this selection leaves the one of the
    // program that owns the window as it is.
    xcb_change_window_attributes(m_connection, m_window, XCB_CW_EVENT_MASK, &mask);
    // Requests are buffered: without the flush, changes made before the next round trip would
    // raise no event here.
    xcb_flush(m_connection);
}

XWindow::~XWindow()
{
    // Ends only this connection; the window belongs to the other program and stays.
    xcb_disconnect(m_connection);
}

// On failure width and height keep the values they had.
bool XWindow::size(int& width, int& height) const
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_window), nullptr);
    if (geometry == nullptr) {
        return false;
    }
    width = geometry->width;
    height = geometry->height;
    std::free(geometry);
    return true;
}

std::vector<XWindow::Pixel> XWindow::pixels(int& width, int& height) const
{
    if (!size(width, height)) {
        return {};
    }
    return imageOf(m_window, Area{0, 0, width, height});
}

std::vector<XWindow::Pixel> XWindow::imageOf(std::uint32_t drawable, Area area) const
{
    std::vector<Pixel> pixels;
    // Refused before the casts to 16 bits below, where a width of -1 would turn into 65535.
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0) {
        return pixels;
    }
    // The plane mask ~0u asks for all planes. The server refuses the request for a window that is
    // not viewable or an area off the screen; the reply is then null and the result stays empty.
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(area.x),
                      static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                      static_cast<std::uint16_t>(area.height), ~0u),
        nullptr);
    if (image != nullptr) {
        std::uint8_t const* data = xcb_get_image_data(image);
        int const length = xcb_get_image_data_length(image);
        pixels.reserve(static_cast<std::size_t>(length / 4));
        for (int i = 0; i + 3 < length; i += 4) {
            // Four bytes make a pixel, in the order blue, green, red and one unused, so red is at
            // i + 2. Eight bytes give two pixels.
            pixels.push_back(Pixel{data[i + 2], data[i + 1], data[i]});
        }
        std::free(image);
    }
    return pixels;
}

std::vector<XWindow::Pixel> XWindow::pixelsWithin(Area area, bool onScreen) const
{
    int width = 0, height = 0;
    if (!size(width, height)) {
        return {};
    }
    if (area.width == 0 || area.height == 0) {
        area = Area{0, 0, width, height};
    }
    // An area at x 60 with width 50 ends at 110 and is refused in a window 100 wide; it is not cut
    // to fit.
    if (area.x + area.width > width || area.y + area.height > height) {
        return {};
    }
    if (!onScreen) {
        return imageOf(m_window, area);
    }
    int x = 0, y = 0;
    if (!screenPosition(x, y)) {
        return {};
    }
    xcb_screen_t const* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    // The area moves from window to screen coordinates: with the window at (100, 50), an area at
    // (10, 5) is read at (110, 55).
    Area const shown{x + area.x, y + area.y, area.width, area.height};
    // Covers the right and bottom edges; an area beyond the left or top edge has a negative x or
    // y, which imageOf refuses.
    if (shown.x + shown.width > screen->width_in_pixels || shown.y + shown.height > screen->height_in_pixels) {
        return {};
    }
    // The root window's image includes the windows that lie over it, so whatever covers this
    // window is in the result.
    return imageOf(screen->root, shown);
}

std::vector<XWindow::Pixel> XWindow::shownPixels(int& width, int& height) const
{
    if (!size(width, height)) {
        return {};
    }
    // pixelsWithin asks for the size again: if the window shrank in between, the area no longer
    // fits and the result is empty.
    return pixelsWithin(Area{0, 0, width, height}, true);
}

bool XWindow::waitUntilInSight(Area area, std::chrono::milliseconds timeout) const
{
    // The mean difference of red, green and blue summed (0 to 765); 765 when the sizes differ.
    auto const difference = [](std::vector<Pixel> const& one, std::vector<Pixel> const& other) {
        // An empty look counts as fully different. As `last` starts empty, the first round cannot
        // succeed, and success takes at least two looks.
        if (one.empty() || one.size() != other.size()) {
            return 765.0;
        }
        double sum = 0.0;
        for (std::size_t i = 0; i < one.size(); ++i) {
            sum += std::abs(one[i].r - other[i].r) + std::abs(one[i].g - other[i].g) + std::abs(one[i].b - other[i].b);
        }
        return sum / static_cast<double>(one.size());
    };
    auto const until = std::chrono::steady_clock::now() + timeout;
    std::vector<Pixel> last;
    for (;;) {
        std::vector<Pixel> own = pixelsWithin(area, false);
        std::vector<Pixel> const shown = pixelsWithin(area, true);
        // The bounds allow for slight noise: one pixel in 1000 turning from black to white gives a
        // mean of 0.765 and passes both, one in 100 gives 7.65 and fails both.
        if (difference(own, last) < 2.0 && difference(own, shown) < 4.0) {
            return true;
        }
        // An empty look alone does not end the wait, since a window that is only unmapped may be
        // shown again; it has to be gone as well.
        if (std::chrono::steady_clock::now() >= until || (own.empty() && !exists())) {
            return false;
        }
        last = std::move(own);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string XWindow::caption() const
{
    // The length counts units of four bytes, so up to 4096 bytes of the caption are read. A window
    // without the property gives an empty text, as one that is gone does.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, m_window, atom(m_connection, "_NET_WM_NAME"),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr);
    std::string text;
    if (reply != nullptr) {
        text.assign(static_cast<char const*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return text;
}

// A failed connection gives no reply either and counts as a missing window, which also ends the
// waits that ask this.
bool XWindow::exists() const
{
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, m_window), nullptr);
    std::free(reply);
    return reply != nullptr;
}

bool XWindow::viewable() const
{
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, m_window), nullptr);
    // Viewable means that the window and all its ancestors are mapped; a mapped window inside an
    // unmapped one counts as hidden.
    bool const shown = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return shown;
}

// Empties the queue without looking at the events: they only signal a change, and the callers ask
// the server for the new state.
bool XWindow::takeEvents() const
{
    bool taken = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        std::free(event);
        taken = true;
    }
    return taken;
}

// True means "ask again", not that an event came: it is also returned when the poll runs out of
// time. The caller thus gets one more look after the last sleep, and only the next call reports
// that the time is up.
bool XWindow::waitForEvent(std::chrono::steady_clock::time_point until) const
{
    // An event that an answer read off the connection meanwhile (the caption's, the window's
    // attributes') waits in the queue, no longer on the socket: it wakes the wait at once. The
    // caption's wait slept through a change that came so, until its time ran out.
    if (takeEvents()) {
        return true;
    }
    // Rounded down to whole milliseconds, so less than one left counts as none.
    auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        return false;
    }
    pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    ::poll(&descriptor, 1, static_cast<int>(left.count()));
    return true;
}

bool XWindow::waitUntil(std::function<bool()> const& holds, std::chrono::milliseconds timeout) const
{
    auto const until = std::chrono::steady_clock::now() + timeout;
    // The condition is asked before the first wait, so one that already holds succeeds even with a
    // time-out of zero.
    while (!holds()) {
        if (!waitForEvent(until)) {
            return false;
        }
    }
    return true;
}

std::string XWindow::waitForCaption(std::string const& expected, std::chrono::milliseconds timeout) const
{
    std::string seen;
    waitUntil(
        [&] {
            seen = caption();
            // A window that is gone ends the wait early. The caller learns of success only by
            // comparing the returned text with the expected one.
            return seen == expected || !exists();
        },
        timeout);
    return seen;
}

bool XWindow::waitForViewable(bool shown, std::chrono::milliseconds timeout) const
{
    // A window becomes viewable also when an ancestor is mapped (the main window around a render
    // window, a window manager's frame), which sends it no event: look at least every 50 ms.
    auto const until = std::chrono::steady_clock::now() + timeout;
    bool seen = viewable();
    // Only the wait for showing has to ask whether the window still exists: a window that is gone
    // is not viewable, which already satisfies the wait for hiding.
    while (seen != shown && (!shown || exists())
           && waitForEvent(std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)))) {
        seen = viewable();
    }
    return seen == shown;
}

std::uint32_t XWindow::parent() const
{
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_window), nullptr);
    // A failed query gives 0 too, the same value as for a window without a parent.
    std::uint32_t const found = reply != nullptr ? reply->parent : 0;
    std::free(reply);
    return found;
}

std::uint32_t XWindow::root() const
{
    // Comes from the data received on connecting, so it costs no round trip.
    return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

bool XWindow::screenPosition(int& x, int& y) const
{
    // Translating the window's own corner (0, 0) counts in every ancestor. Without borders, a
    // window at (4, 20) in a frame at (100, 50) gives (104, 70), where its geometry would name
    // only (4, 20).
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, m_window, root(), 0, 0), nullptr);
    if (reply == nullptr) {
        return false;
    }
    x = reply->dst_x;
    y = reply->dst_y;
    std::free(reply);
    return true;
}

bool XWindow::displayIsManaged()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool managed = false;
    // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
    // object is released below in both cases.
    if (xcb_connection_has_error(connection) == 0) {
        xcb_window_t const root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, root, atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        // One window id is four bytes. A property that is missing or of another type has a value
        // of length 0 and counts as unmanaged.
        managed = reply != nullptr && xcb_get_property_value_length(reply) == 4;
        std::free(reply);
    }
    xcb_disconnect(connection);
    return managed;
}

bool XWindow::requestClose() const
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = m_window;
    message.type = atom(m_connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(m_connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With no event mask the message goes to the client that created the window. The checked form
    // waits for the server's verdict, so a destroyed window shows as an error; whether the program
    // then closes is not part of the result.
    xcb_generic_error_t* error =
        xcb_request_check(m_connection, xcb_send_event_checked(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT,
                                                               reinterpret_cast<char const*>(&message)));
    // A broken connection yields no error object, hence the second test.
    bool const sent = error == nullptr && xcb_connection_has_error(m_connection) == 0;
    std::free(error);
    return sent;
}

void XWindow::pressKey(std::uint8_t keyCode) const
{
    // sendKey ends with a round trip, so the server has the press before the release is sent.
    sendKey(keyCode, true);
    sendKey(keyCode, false);
}

void XWindow::sendKey(std::uint8_t keyCode, bool down) const
{
    xcb_screen_t const* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    xcb_key_press_event_t key{};
    key.response_type = down ? std::uint8_t(XCB_KEY_PRESS) : std::uint8_t(XCB_KEY_RELEASE);
    key.detail = keyCode;
    key.time = XCB_CURRENT_TIME;
    key.root = screen->root;
    key.event = m_window;
    key.child = XCB_NONE;
    key.event_x = 10;
    key.event_y = 10;
    key.same_screen = 1;
    // The 1 lets the event pass on to the window's ancestors when no client has selected such key
    // events on the window itself.
    xcb_send_event(m_connection, 1, m_window, down ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                   reinterpret_cast<char const*>(&key));
    // A round trip: the server has taken the key before this returns.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool XWindow::waitForPointerReleased(std::chrono::milliseconds timeout)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_window_t const root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto const until = std::chrono::steady_clock::now() + timeout;
    bool released = false;
    for (;;) {
        // A grab of our own succeeds only while nobody else holds one; it is let go at once.
        xcb_grab_pointer_reply_t* grab =
            xcb_grab_pointer_reply(connection,
                                   xcb_grab_pointer(connection, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                    XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                   nullptr);
        // A reply also comes when the grab is refused, so the status has to be checked as well as
        // the pointer.
        released = grab != nullptr && grab->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(grab);
        if (released) {
            xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
            // The round trip makes sure that the server has processed the ungrab before this
            // returns.
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
        // The time is checked after the attempt, so even a time-out of zero tries once.
        if (released || std::chrono::steady_clock::now() >= until) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    xcb_disconnect(connection);
    return released;
}

std::vector<std::uint32_t> XWindow::shownPopups()
{
    std::vector<std::uint32_t> popups;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_screen_t const* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr)) {
        xcb_window_t const* children = xcb_query_tree_children(tree);
        // The server lists children from bottom to top, so walking backwards puts the topmost
        // first: A, B, C gives C, B, A.
        for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            // A window can vanish between the listing and this question; it then has no attributes
            // and is skipped. The override-redirect flag marks the windows that a window manager
            // leaves alone.
            if (attributes != nullptr && attributes->override_redirect != 0
                && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
                popups.push_back(children[i]);
            }
            std::free(attributes);
        }
        std::free(tree);
    }
    xcb_disconnect(connection);
    return popups;
}

} // namespace Vistrel::testing
