#include "QrCodeImpl.h"

#include <memory>

namespace Vistrel::Gui {

Ptr<QrCode> QrCode::Create(String const& text)
{
    return Ptr<QrCode>(std::make_shared<QrCodeImpl>(text));
}

QrCodeImpl::QrCodeImpl(String const& text)
    : m_symbol(qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::LOW))
{
}

bool QrCodeImpl::operator()(int x, int y) const
{
    return m_symbol.getModule(x, y);
}

int QrCodeImpl::width() const
{
    return m_symbol.getSize();
}

QImage QrCodeImpl::toImage(int scale) const
{
    int const n = width();
    int const side = n + 2;
    int const target = scale > 0 ? scale : scale == 0 ? side : side * -scale;
    QImage image(side, side, QImage::Format_Mono);
    image.setColorCount(2);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    image.fill(1);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            image.setPixel(x + 1, y + 1, (*this)(x, y) ? 0 : 1);
        }
    }
    return image.scaled(target, target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace Vistrel::Gui
