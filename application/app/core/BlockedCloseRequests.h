#pragma once

// The close button of a window that a modal window blocks, such as the main window under the
// progress window of a capture: Qt drops a window manager's request to close a blocked window
// unseen, so the button would do nothing without a word. While `wanted` says so, this filter
// takes that request (WM_DELETE_WINDOW) off the X connection and closes the window the ordinary
// way, whose close event then decides (the main window asks what becomes of the capture). Other
// requests, and every request where `wanted` says no, take their usual way. X11 (xcb) only;
// elsewhere it sees nothing. Main thread.

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace Vistrel::App {

class BlockedCloseRequests final : public QAbstractNativeEventFilter {
public:
    // Installs itself on the application for the window; removes itself when it goes.
    BlockedCloseRequests(QWidget& window, std::function<bool()> wanted);
    ~BlockedCloseRequests() override;
    BlockedCloseRequests(BlockedCloseRequests const&) = delete;
    BlockedCloseRequests& operator=(BlockedCloseRequests const&) = delete;

    bool nativeEventFilter(QByteArray const& eventType, void* message, long* result) override;

private:
    QPointer<QWidget> m_window;
    std::function<bool()> m_wanted;
    std::uint32_t m_protocols = 0;
    std::uint32_t m_deleteWindow = 0;
};

} // namespace Vistrel::App
