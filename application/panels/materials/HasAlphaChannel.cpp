#include "materials/HasAlphaChannel.h"

#include <QImage>
#include <QString>

namespace Vistrel::Gui {

bool HasAlphaChannel(QString const& path)
{
    QImage image(path);
    if (image.isNull() || !image.hasAlphaChannel()) {
        return false;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto const* row = reinterpret_cast<QRgb const*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            int const alpha = qAlpha(row[x]);
            if (alpha != 0 && alpha != 255) {
                return true;
            }
        }
    }
    return false;
}

} // namespace Vistrel::Gui
