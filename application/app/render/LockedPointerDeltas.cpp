#include "render/LockedPointerDeltas.h"

void LockedPointerDeltas::begin(QPoint anchor)
{
    m_anchor = anchor;
    m_last = anchor;
    m_warpPending = false;
}

QPoint LockedPointerDeltas::move(QPoint position, bool& warp)
{
    warp = false;
    QPoint delta = position - m_last;
    // The warp has reached the pointer once a motion lies nearer the anchor than the last one.
    if (m_warpPending && (position - m_anchor).manhattanLength() < delta.manhattanLength()) {
        delta = position - m_anchor;
        m_warpPending = false;
    }
    m_last = position;
    if (!m_warpPending && (position - m_anchor).manhattanLength() > WarpDistance) {
        warp = true;
        m_warpPending = true;
    }
    return delta;
}
