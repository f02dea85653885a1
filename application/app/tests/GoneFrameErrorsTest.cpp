// The X server's BadWindow answer about a window manager's frame that went as one of our windows
// was hidden stays off the terminal; every other error, and one about a window of ours, is Qt's to
// print as before.
#include <gtest/gtest.h>

#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>

#include "core/GoneFrameErrors.h"

namespace {

using Vistrel::App::GoneFrameErrors;

// An error as the X connection hands it to the application's filters.
xcb_generic_error_t XError(std::uint8_t code, std::uint8_t major, std::uint32_t resource)
{
    xcb_generic_error_t error{};
    error.response_type = 0;
    error.error_code = code;
    error.major_code = major;
    error.resource_id = resource;
    return error;
}

TEST(GoneFrameErrors, OnlyABadWindowAboutAFrameThatIsNotOursIsTaken)
{
    QWindow ours;
    ours.create();
    auto const own = static_cast<std::uint32_t>(ours.winId());
    std::uint32_t const frame = own + 0x100000;
    struct Case {
        char const* what;
        xcb_generic_error_t error;
        bool taken;
    };
    GoneFrameErrors filter;
    for (Case c : {Case{"a gone frame", XError(XCB_WINDOW, XCB_TRANSLATE_COORDINATES, frame), true},
                   Case{"a window of ours", XError(XCB_WINDOW, XCB_TRANSLATE_COORDINATES, own), false},
                   Case{"another request", XError(XCB_WINDOW, XCB_GET_GEOMETRY, frame), false},
                   Case{"another error", XError(XCB_MATCH, XCB_TRANSLATE_COORDINATES, frame), false}}) {
        EXPECT_EQ(filter.nativeEventFilter("xcb_generic_event_t", &c.error, nullptr), c.taken) << c.what;
    }
    // An event that is no error, with the same bytes after its type.
    xcb_generic_error_t event = XError(XCB_WINDOW, XCB_TRANSLATE_COORDINATES, frame);
    event.response_type = XCB_CLIENT_MESSAGE;
    EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", &event, nullptr));
}

} // namespace
