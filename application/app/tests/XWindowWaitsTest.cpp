// The tests' waits on another program's X window wake on its events, those that the wait's own
// questions to the server brought in included: a caption that changed right after a look read it
// sends its event while the look goes on asking (whether the window still exists), the answer
// brings that event in with it, and the wait looks again at once. The caption's wait slept
// through such a change until its time ran out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

#include "XWindow.h"

namespace {

using Vistrel::testing::XWindow;

// A window of this test's own on the display in DISPLAY, as another program's: its caption set
// through a connection of its own.
class CaptionedWindow {
public:
    CaptionedWindow()
        : m_connection(xcb_connect(nullptr, nullptr))
        , m_window(xcb_generate_id(m_connection))
    {
        xcb_screen_t const* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        setCaption("Before");
    }
    ~CaptionedWindow() { xcb_disconnect(m_connection); }
    CaptionedWindow(CaptionedWindow const&) = delete;
    CaptionedWindow& operator=(CaptionedWindow const&) = delete;

    // Returns once the server has taken the change (and sent its event to whoever watches).
    void setCaption(std::string const& caption)
    {
        xcb_intern_atom_reply_t* name =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 12, "_NET_WM_NAME"), nullptr);
        xcb_intern_atom_reply_t* utf8 =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 11, "UTF8_STRING"), nullptr);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, name->atom, utf8->atom, 8,
                            static_cast<std::uint32_t>(caption.size()), caption.data());
        std::free(name);
        std::free(utf8);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    std::uint32_t id() const { return m_window; }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
};

} // namespace

TEST(XWindowWaits, WakeOnAnEventThatTheirOwnQuestionsBroughtIn)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    CaptionedWindow window;
    XWindow const view(window.id());
    int looks = 0;
    bool const changed = view.waitUntil([&] {
        ++looks;
        bool const seen = view.caption() == "After";
        if (looks == 1) {
            // The change comes right after the look read the caption, and the look's next question
            // takes its event off the connection with the answer.
            window.setCaption("After");
            EXPECT_TRUE(view.exists());
        }
        return seen;
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(looks, 2) << "the wait looked again at once";
    EXPECT_EQ(view.waitForCaption("After"), "After");
}
