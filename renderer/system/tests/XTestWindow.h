#pragma once

// A mapped X window on the default display for the render window to present into, and the
// pixels it shows; invalid without a display (run under xvfb-run).

#include "api/public/VistrelExternalWindow.h"

#include <glm/vec3.hpp>

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vistrel::renderer::system::testing {

class XWindow {
public:
    XWindow(uint16_t width, uint16_t height)
    {
        if (std::getenv("DISPLAY") == nullptr) {
            return;
        }
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection) != 0) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // Tests run side by side on one screen: the server keeps what each window shows also
        // where another covers it.
        const uint32_t backingStore = XCB_BACKING_STORE_ALWAYS;
        // Where the server keeps no backing store, a window over another hides it from a read of
        // its pixels: each process places its window in a cell of its own, by its id.
        const int cell = static_cast<int>(getpid());
        const int cellX = std::max(0, std::min((cell % 8) * 240, screen->width_in_pixels - width));
        const int cellY = std::max(0, std::min((cell / 8 % 6) * 180, screen->height_in_pixels - height));
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, static_cast<int16_t>(cellX),
                          static_cast<int16_t>(cellY), width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACKING_STORE, &backingStore);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~XWindow()
    {
        if (m_connection != nullptr) {
            if (m_window != 0) {
                xcb_destroy_window(m_connection, m_window);
            }
            xcb_disconnect(m_connection);
        }
    }
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;
    bool valid() const
    {
        return m_connection != nullptr && xcb_connection_has_error(m_connection) == 0 && m_window != 0;
    }
    VistrelExternalWindow handle() const { return VistrelExternalWindow{m_connection, m_window}; }

    // The window takes a new size, as when a panel beside it opens; done when this returns.
    void resize(uint16_t width, uint16_t height) const
    {
        const uint32_t size[2] = {width, height};
        xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // What the window shows is lost, as when it is uncovered where the server kept nothing: it is
    // cleared to this colour (0xRRGGBB) and the server tells its clients to draw it again.
    void loseImage(uint32_t colour) const
    {
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXEL, &colour);
        xcb_clear_area(m_connection, 1, m_window, 0, 0, 0, 0);
        // A round trip: the server has done both when its answer comes.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // The window's pixels, row by row from the top, as RGB in [0, 1]; empty when they cannot be
    // read (a 24- or 32-bit visual is expected).
    std::vector<glm::vec3> pixels(uint16_t width, uint16_t height) const
    {
        std::vector<glm::vec3> result;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, 0, 0, width, height, ~0u),
            nullptr);
        if (reply == nullptr) {
            return result;
        }
        const uint8_t* data = xcb_get_image_data(reply);
        const size_t length = static_cast<size_t>(xcb_get_image_data_length(reply));
        if (length >= size_t(width) * height * 4) {
            result.reserve(size_t(width) * height);
            for (size_t i = 0; i < size_t(width) * height; ++i) {
                // Blue, green, red, unused.
                result.emplace_back(data[4 * i + 2] / 255.0f, data[4 * i + 1] / 255.0f, data[4 * i] / 255.0f);
            }
        }
        std::free(reply);
        return result;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_window = 0;
};

} // namespace vistrel::renderer::system::testing
