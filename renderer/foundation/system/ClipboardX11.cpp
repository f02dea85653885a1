#include "foundation/system/Clipboard.h"

#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace vistrel::system::clipboard {

namespace detail {

struct ClipboardAtoms {
    Atom clipboard = None;
    Atom utf8String = None;
    Atom targets = None;
    Atom text = None;
    Atom property = None;

    explicit ClipboardAtoms(Display* display)
        : clipboard(XInternAtom(display, "CLIPBOARD", False))
        , utf8String(XInternAtom(display, "UTF8_STRING", False))
        , targets(XInternAtom(display, "TARGETS", False))
        , text(XInternAtom(display, "TEXT", False))
        , property(XInternAtom(display, "VISTREL_CLIPBOARD", False))
    {
    }
};

// A lost X connection must not end the process (Xlib's default): it only ends the use of it.
void clipboardConnectionLost(Display*, void* brokenFlag)
{
    if (brokenFlag != nullptr) {
        static_cast<std::atomic<bool>*>(brokenFlag)->store(true);
    }
}

bool hasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// Owns the CLIPBOARD selection on its own connection and answers other clients' requests
// from a background thread until another client takes the selection or the process ends.
class ClipboardOwner {
public:
    ~ClipboardOwner() { stop(); }

    // Takes the selection with `text`; false when no display can be opened.
    bool own(std::string text)
    {
        std::uint64_t request = 0;
        {
            std::lock_guard lock(m_mutex);
            m_text = std::move(text);
            if (m_broken || (!m_thread.joinable() && !start())) {
                return false;
            }
            m_owning = true;
            request = ++m_ownershipRequested;
        }
        // Wake the thread so that it takes (or keeps) ownership for the new text, and wait
        // until the server knows, so that other clients asking next see this text. The wait
        // holds no lock the thread needs.
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(m_wakeWrite, &byte, 1);
        std::unique_lock wait(m_ownershipMutex);
        m_ownershipTaken.wait_for(wait, std::chrono::seconds(2),
                                  [&] { return m_ownershipConfirmed >= request || m_broken; });
        return !m_broken;
    }

    // The text while this process owns the selection.
    bool ownedText(std::string& text)
    {
        std::lock_guard lock(m_mutex);
        if (!m_owning || m_broken) {
            return false;
        }
        text = m_text;
        return true;
    }

private:
    bool start()
    {
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr) {
            return false;
        }
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            XCloseDisplay(m_display);
            m_display = nullptr;
            return false;
        }
        XSetIOErrorExitHandler(m_display, &clipboardConnectionLost, &m_broken);
        m_wakeRead = pipeEnds[0];
        m_wakeWrite = pipeEnds[1];
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_atoms = std::make_unique<ClipboardAtoms>(m_display);
        m_stop = false;
        m_thread = std::thread([this] { run(); });
        return true;
    }

    void stop()
    {
        if (!m_thread.joinable()) {
            return;
        }
        m_stop = true;
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = ::write(m_wakeWrite, &byte, 1);
        m_thread.join();
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
        ::close(m_wakeRead);
        ::close(m_wakeWrite);
    }

    void run()
    {
        const int connection = ConnectionNumber(m_display);
        while (!m_stop && !m_broken) {
            while (!m_broken && XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                handle(event);
            }
            pollfd fds[2] = {{connection, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                continue;
            }
            if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) {
                m_broken = true;
                break;
            }
            if ((fds[1].revents & POLLIN) != 0) {
                char bytes[16];
                [[maybe_unused]] const ssize_t ignored = ::read(m_wakeRead, bytes, sizeof(bytes));
                if (!m_stop) {
                    const std::uint64_t request = m_ownershipRequested;
                    XSetSelectionOwner(m_display, m_atoms->clipboard, m_window, CurrentTime);
                    XSync(m_display, False);
                    {
                        std::lock_guard confirmed(m_ownershipMutex);
                        m_ownershipConfirmed = request;
                    }
                    m_ownershipTaken.notify_all();
                }
            }
        }
    }

    void handle(const XEvent& event)
    {
        if (event.type == SelectionClear) {
            std::lock_guard lock(m_mutex);
            m_owning = false;
            return;
        }
        if (event.type != SelectionRequest) {
            return;
        }
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = request.display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property != None ? request.property : request.target;
        if (request.target == m_atoms->targets) {
            const Atom offered[] = {m_atoms->targets, m_atoms->utf8String, XA_STRING, m_atoms->text};
            XChangeProperty(m_display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 4);
        } else if (request.target == m_atoms->utf8String || request.target == XA_STRING
                   || request.target == m_atoms->text) {
            std::string text;
            {
                std::lock_guard lock(m_mutex);
                text = m_text;
            }
            XChangeProperty(m_display, request.requestor, reply.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        } else {
            reply.property = None;
        }
        XEvent replyEvent{};
        replyEvent.xselection = reply;
        XSendEvent(m_display, request.requestor, False, NoEventMask, &replyEvent);
        XFlush(m_display);
    }

    std::mutex m_mutex;
    std::string m_text;
    bool m_owning = false;

    Display* m_display = nullptr;
    Window m_window = 0;
    std::unique_ptr<ClipboardAtoms> m_atoms;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::atomic<std::uint64_t> m_ownershipRequested{0};
    std::mutex m_ownershipMutex;
    std::condition_variable m_ownershipTaken;
    std::uint64_t m_ownershipConfirmed = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_broken{false};
    std::thread m_thread;
};

ClipboardOwner& clipboardOwner()
{
    static ClipboardOwner owner;
    return owner;
}

// The clipboard of a process without a display.
struct PrivateClipboard {
    std::mutex mutex;
    std::string text;
};

PrivateClipboard& privateClipboard()
{
    static PrivateClipboard clipboard;
    return clipboard;
}

// Asks the selection's owner for its text as UTF-8 on a connection of this call.
std::string requestClipboardText(std::chrono::milliseconds timeout)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return {};
    }
    std::atomic<bool> broken{false};
    XSetIOErrorExitHandler(display, &clipboardConnectionLost, &broken);
    const ClipboardAtoms atoms(display);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    std::string text;
    if (XGetSelectionOwner(display, atoms.clipboard) != None) {
        XConvertSelection(display, atoms.clipboard, atoms.utf8String, atoms.property, window, CurrentTime);
        XFlush(display);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        bool answered = false;
        while (!answered && !broken) {
            while (!answered && !broken && XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == SelectionNotify && event.xselection.requestor == window) {
                    answered = true;
                    if (event.xselection.property != None) {
                        Atom type = None;
                        int format = 0;
                        unsigned long count = 0;
                        unsigned long remaining = 0;
                        unsigned char* data = nullptr;
                        if (XGetWindowProperty(display, window, atoms.property, 0, 0x1000000, True, AnyPropertyType,
                                               &type, &format, &count, &remaining, &data)
                                == Success
                            && data != nullptr) {
                            if (format == 8 && (type == atoms.utf8String || type == XA_STRING)) {
                                text.assign(reinterpret_cast<const char*>(data), count);
                            }
                            XFree(data);
                        }
                    }
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (answered || broken || left.count() <= 0) {
                break;
            }
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(left.count()));
        }
        if (!answered) {
            PLOG_WARNING << "The clipboard's owner did not answer within " << timeout.count() << " ms";
        }
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return text;
}

} // namespace detail

void putString(const std::wstring& text)
{
    try {
        std::string utf8 = util::WidestringToString(text);
        if (detail::hasDisplay() && detail::clipboardOwner().own(utf8)) {
            return;
        }
        detail::PrivateClipboard& clipboard = detail::privateClipboard();
        std::lock_guard lock(clipboard.mutex);
        clipboard.text = std::move(utf8);
    } catch (const std::exception& exception) {
        PLOG_ERROR << "Could not put text on the clipboard: " << exception.what();
    }
}

std::wstring getString(std::chrono::milliseconds timeout)
{
    try {
        if (detail::hasDisplay()) {
            std::string text;
            if (detail::clipboardOwner().ownedText(text)) {
                return util::StringToWidestring(text);
            }
            if (Display* probe = XOpenDisplay(nullptr)) {
                XCloseDisplay(probe);
                return util::StringToWidestring(detail::requestClipboardText(timeout));
            }
        }
        detail::PrivateClipboard& clipboard = detail::privateClipboard();
        std::lock_guard lock(clipboard.mutex);
        return util::StringToWidestring(clipboard.text);
    } catch (const std::exception& exception) {
        PLOG_ERROR << "Could not read the clipboard: " << exception.what();
        return {};
    }
}

} // namespace vistrel::system::clipboard
