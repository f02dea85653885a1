#pragma once

// The distances the pointer moves while the render view holds it locked, each counted once. The
// view takes the hidden cursor back to where the lock began (the anchor) once it has strayed
// from there; the window system reports the motions made before that warp reached the pointer
// after the warp was asked for, and the first one after it near the anchor. A motion reported
// before the warp is measured from the motion before it, the first one after it from the anchor
// (measured from the anchor alone, every late motion counted again what the pointer had moved
// before it, which turned a drag far further than it went). Application thread; no Qt objects.

#include <QPoint>

class LockedPointerDeltas {
public:
    // How far (in pixels, along x plus along y) the pointer may stray before it is taken back.
    static constexpr int WarpDistance = 64;

    // The lock begins with the pointer at the anchor.
    void begin(QPoint anchor);
    // The distance moved to the reported position; `warp` is set when the cursor is to be taken
    // back to the anchor now.
    QPoint move(QPoint position, bool& warp);

private:
    QPoint m_anchor;
    QPoint m_last;
    bool m_warpPending = false;
};
