#pragma once

// The QR code of one text, encoded by qrcodegen.

#include <qrcodegen/qrcodegen.hpp>

#include "QrCode.h"

namespace Vistrel::Gui {

class QrCodeImpl final : public QrCode {
public:
    explicit QrCodeImpl(String const& text);

    bool operator()(int x, int y) const override;
    int width() const override;
    QImage toImage(int scale) const override;

private:
    qrcodegen::QrCode m_symbol;
};

} // namespace Vistrel::Gui
