#pragma once

// A text (in practice a web link) as a QR code image: one dark or light module per place, a
// quiet border of one light module, scaled without smoothing so the modules stay sharp.
// Immutable once made. GUI thread (the image).

#include <QImage>

#include "base/Ptr.h"
#include "text/String.h"

namespace Vistrel::Gui {

class QrCode {
public:
    // The text's UTF-8 bytes at the lowest error correction; a text too long for any QR
    // version throws the encoder's "Data too long".
    static Ptr<QrCode> Create(String const& text);

    // Whether the module at column x, row y is dark.
    virtual bool operator()(int x, int y) const = 0;
    // Modules per side, without the border.
    virtual int width() const = 0;
    // scale > 0: the whole image's side in pixels; 0: one pixel per module; < 0: -scale pixels
    // per module.
    virtual QImage toImage(int scale) const = 0;

protected:
    ~QrCode() = default;
};

} // namespace Vistrel::Gui
