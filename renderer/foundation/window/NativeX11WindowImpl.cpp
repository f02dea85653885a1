/*
 * Keeps one Xlib window for the process in g_window and turns its event queue into plain Events
 * values. PrepareWindow() opens the connection and the window; GetWindow() hands out shared
 * ownership, so the window closes when the last holder lets go, which may be after
 * DestroyWindow(). processEvents() updates the cached size that getSize() returns, while
 * getPosition() asks the server. g_windowMutex covers the global pointer, not the window's own
 * state.
 */
#include "foundation/window/NativeX11WindowImpl.h"

#include "foundation/Log.h"
#include "foundation/window/WindowPlacement.h"

#include <mutex>
#include <stdexcept>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Holds the Xlib types that the header leaves out. size starts as the requested size and then
// follows the ConfigureNotify events.
struct NativeX11WindowImpl::Native {
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    glm::ivec2 size{0, 0};
};

namespace {

// Guards g_window.
std::mutex g_windowMutex;
std::shared_ptr<NativeX11WindowImpl> g_window;

// XInitThreads() has to precede the other Xlib calls; the static local runs it once even with
// concurrent callers.
void initThreadsOnce()
{
    static const bool initialised = XInitThreads() != 0;
    (void)initialised;
}

} // namespace

NativeX11WindowImpl::NativeX11WindowImpl(std::unique_ptr<Native> native)
    : m_native(std::move(native))
{
}

NativeX11WindowImpl::~NativeX11WindowImpl()
{
    if (m_native->display != nullptr) {
        // The window goes first, as destroying it needs the open connection. Handles given out by
        // getSurface() end here too.
        if (m_native->window != 0) {
            XDestroyWindow(m_native->display, m_native->window);
        }
        XCloseDisplay(m_native->display);
    }
}

void NativeX11WindowImpl::PrepareWindow(const FilesystemBase& filesystem)
{
    const WindowPlacement placement = WindowPlacement::Load(filesystem);
    PrepareWindow(placement.size, placement.position);
}

void NativeX11WindowImpl::PrepareWindow(const glm::ivec2& size, const glm::ivec2& position)
{
    // Held through the whole creation, so that two callers cannot both find g_window empty and
    // open a window each.
    std::lock_guard lock(g_windowMutex);
    if (g_window) {
        return;
    }
    initThreadsOnce();
    auto native = std::make_unique<Native>();
    native->display = XOpenDisplay(nullptr);
    if (native->display == nullptr) {
        throw std::runtime_error("Could not open X display");
    }
    const int screen = DefaultScreen(native->display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(native->display, screen);
    // These masks select the ConfigureNotify, FocusIn, FocusOut and Expose events that
    // processEvents() handles; ClientMessage arrives without a mask.
    attributes.event_mask = StructureNotifyMask | FocusChangeMask | ExposureMask;
    native->window = XCreateWindow(native->display, RootWindow(native->display, screen), position.x, position.y,
                                   static_cast<unsigned>(size.x), static_cast<unsigned>(size.y), 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    native->size = size;
    native->deleteWindow = XInternAtom(native->display, "WM_DELETE_WINDOW", False);
    // With this protocol registered, the window manager asks for closing by a ClientMessage
    // instead of cutting the connection.
    XSetWMProtocols(native->display, native->window, &native->deleteWindow, 1);
    XMapWindow(native->display, native->window);
    // Waits until the server has processed the requests so far; False keeps the events already
    // queued for processEvents().
    XSync(native->display, False);
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    g_window = std::shared_ptr<NativeX11WindowImpl>(new NativeX11WindowImpl(std::move(native)));
    g_window->processEvents();
}

void NativeX11WindowImpl::DestroyWindow(const FilesystemBase* filesystem)
{
    std::shared_ptr<NativeX11WindowImpl> window;
    {
        std::lock_guard lock(g_windowMutex);
        // From here GetWindow() returns null, while the local reference keeps the window alive for
        // the queries below. Saving and closing then run without the lock.
        window = std::move(g_window);
    }
    if (window && filesystem != nullptr) {
        WindowPlacement placement;
        placement.size = window->getSize();
        placement.position = window->getPosition();
        placement.save(*filesystem);
    }
}

std::shared_ptr<NativeX11WindowImpl> NativeX11WindowImpl::GetWindow()
{
    std::lock_guard lock(g_windowMutex);
    return g_window;
}

NativeSurfaceHandle NativeX11WindowImpl::getSurface() const noexcept
{
    NativeSurfaceHandle surface;
    surface.kind = NativeSurfaceHandle::Kind::Xlib;
    surface.connection = m_native->display;
    surface.window = static_cast<std::uint32_t>(m_native->window);
    return surface;
}

glm::ivec2 NativeX11WindowImpl::getSize() const noexcept
{
    return m_native->size;
}

glm::ivec2 NativeX11WindowImpl::getPosition() const
{
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translates the window's own origin to root coordinates, which gives the content position
    // even when a window manager has placed the window inside a frame.
    XTranslateCoordinates(m_native->display, m_native->window, DefaultRootWindow(m_native->display), 0, 0, &x, &y,
                          &child);
    return glm::ivec2(x, y);
}

NativeX11WindowImpl::Events NativeX11WindowImpl::processEvents()
{
    Events events;
    // XPending() does not wait, and XNextEvent() is reached with an event queued, so the loop does
    // not block.
    while (XPending(m_native->display) > 0) {
        XEvent event;
        XNextEvent(m_native->display, &event);
        switch (event.type) {
        case ConfigureNotify:
            // ConfigureNotify also reports moves and restacking, so the size is compared before
            // resized is set.
            if (event.xconfigure.width != m_native->size.x || event.xconfigure.height != m_native->size.y) {
                m_native->size = glm::ivec2(event.xconfigure.width, event.xconfigure.height);
                events.resized = true;
            }
            break;
        case Expose:
            events.exposed = true;
            break;
        case FocusIn:
            events.focusChanges.push_back(true);
            break;
        case FocusOut:
            events.focusChanges.push_back(false);
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == m_native->deleteWindow) {
                events.closeRequested = true;
            }
            break;
        default:
            break;
        }
    }
    events.size = m_native->size;
    return events;
}

void NativeX11WindowImpl::setCaption(const std::string& utf8Caption)
{
    const Atom utf8 = XInternAtom(m_native->display, "UTF8_STRING", False);
    const Atom netWmName = XInternAtom(m_native->display, "_NET_WM_NAME", False);
    // The 8 is the element width in bits, so the length counts bytes. Window managers that know
    // _NET_WM_NAME read the UTF-8 title; XStoreName() sets the older WM_NAME for the rest.
    XChangeProperty(m_native->display, m_native->window, netWmName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8Caption.data()), static_cast<int>(utf8Caption.size()));
    XStoreName(m_native->display, m_native->window, utf8Caption.c_str());
    XFlush(m_native->display);
}

void NativeX11WindowImpl::resize(const glm::ivec2& size)
{
    // X refuses a zero side, and a negative one would become huge in the unsigned cast. The cached
    // size stays as it is until the server's ConfigureNotify is processed.
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    XResizeWindow(m_native->display, m_native->window, static_cast<unsigned>(size.x), static_cast<unsigned>(size.y));
    XFlush(m_native->display);
}
