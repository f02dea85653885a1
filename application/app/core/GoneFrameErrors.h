#pragma once

// The X server's BadWindow answers to Qt asking where one of our windows stands in the frame the
// window manager put around it, when the frame has gone meanwhile: as a window is hidden, openbox
// withdraws the frame's extents and takes the frame down, and Qt, looking for the frame by walking
// up the window tree, may ask after the frame between its query and the frame's end. Such an
// answer is no fault of ours and costs nothing; this filter takes it off the X connection and tells
// it in the trace instead of the terminal. Every other error, and one that names a window of ours,
// takes its usual way. X11 (xcb) only; elsewhere it sees nothing. Main thread.

#include <QAbstractNativeEventFilter>

#include <cstdint>

namespace Vistrel::App {

class GoneFrameErrors final : public QAbstractNativeEventFilter {
public:
    // Installs itself on the application; removes itself when it goes.
    GoneFrameErrors();
    ~GoneFrameErrors() override;
    GoneFrameErrors(GoneFrameErrors const&) = delete;
    GoneFrameErrors& operator=(GoneFrameErrors const&) = delete;

    bool nativeEventFilter(QByteArray const& eventType, void* message, long* result) override;

    // Whether an X error (its code, its request's major code and the resource it names) is the
    // answer about a gone frame: BadWindow to TranslateCoordinates, for a window that none of the
    // application's windows is.
    static bool aboutGoneFrame(std::uint8_t errorCode, std::uint8_t majorCode, std::uint32_t resource);
};

} // namespace Vistrel::App
